// TBoardHighlight on a board picture: the three looks taken from what lies beneath at the
// first draw, the look each state shows, the group rules for the pointer and activation,
// and the one-panel-per-group rule of RadioPanel.

#include "WidgetTestSupport.h"

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/RadioPanel.h"
#include "vcl/Bitmap.h"
#include "vcl/Form.h"

#include <QImage>
#include <QWidget>

namespace {

using Log = std::vector<std::string>;

// A circle that writes down the pointer notifications it receives. It keeps the class
// name "TBoardHighlight", so it is a full member of its group.
class RecordingHighlight : public TBoardHighlight {
public:
    // Keeps a reference to the fixture's log, which must outlive the circle.
    RecordingHighlight(TComponent *owner, Log &log)
        : TBoardHighlight(owner)
        , FLog(log) {}

protected:
    // Logs the enter or leave with WParam before passing it on. This shows both the direct notice
    // (0) and the ones relayed to the group (1).
    void WndProc(TMessage &message) override {
        if (message.Msg == CM_MOUSEENTER || message.Msg == CM_MOUSELEAVE)
            FLog.push_back(Name().toStdString() +
                           (message.Msg == CM_MOUSEENTER ? " enter " : " leave ") +
                           std::to_string(message.WParam));
        TBoardHighlight::WndProc(message);
    }

private:
    Log &FLog;
};

// A picture whose every pixel differs from its neighbours.
std::unique_ptr<TBitmap> PatternPicture(int width, int height) {
    // Three of each pixel's four bytes are set from x and y so that every step along a row or
    // column changes them. A look copied from the wrong place therefore shows as a difference; the
    // fourth byte is left as it is.
    auto bitmap = std::make_unique<TBitmap>(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t *pixel = bitmap->ScanLine(y);
        for (int x = 0; x < width; ++x, pixel += 4) {
            pixel[0] = uint8_t(x + y);
            pixel[1] = uint8_t(y * 5);
            pixel[2] = uint8_t(x * 7);
        }
    }
    return bitmap;
}

std::unique_ptr<TBitmap> SolidPicture(int width, int height, TColor color) {
    auto bitmap = std::make_unique<TBitmap>(width, height);
    bitmap->Canvas().Brush.Color = color;
    bitmap->Canvas().FillRect(Rect(0, 0, width, height));
    return bitmap;
}

// The background shaded as a look of this kind and strength.
QImage Shaded(const QImage &beneath, TColor color, float strength, bool glow) {
    // Builds the expected look on its own copy of the pixels, by running ShadeEllipse on the raw
    // bits with the image's stride.
    QImage look = beneath.convertToFormat(QImage::Format_RGB32);
    ShadeEllipse(look.bits(), look.width(), look.height(), look.bytesPerLine(), color, strength,
                 glow);
    return look;
}

// Same size and the same red, green and blue everywhere (the fourth byte is not shown).
testing::AssertionResult SameColours(const QImage &actual, const QImage &expected) {
    if (actual.size() != expected.size())
        return testing::AssertionFailure()
               << "size " << actual.width() << "x" << actual.height() << ", expected "
               << expected.width() << "x" << expected.height();
    // The 0xFFFFFF mask leaves out the fourth byte. Only the first difference is reported, which
    // keeps failure messages short.
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if ((actual.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF))
                return testing::AssertionFailure()
                       << "first difference at (" << x << ", " << y
                       << "): " << QColor(actual.pixel(x, y)).name().toStdString() << " instead of "
                       << QColor(expected.pixel(x, y)).name().toStdString();
    return testing::AssertionSuccess();
}

// Circles on a 300 x 200 board picture drawn one to one, on a window shown at the
// screen's top-left corner; the pointer starts outside every window.
class HighlightTest : public testing::Test {
protected:
    HighlightTest() {
        // No border, a fixed board of 300 by 200 at 10,10, no auto size and no centring. Together
        // they make board coordinates equal picture coordinates one to one.
        Window->SetBorderStyle(fbsNone);
        Window->SetBounds(0, 0, 340, 240);
        Board->SetAutoSize(false);
        Board->SetCenterOnForm(false);
        Board->SetBounds(10, 10, 300, 200);
        Board->SetParent(Window.get());
        Board->Picture().SetGraphic(PatternPicture(300, 200));
        Window->Show();
        // No circle may start lit because the pointer happened to rest on it.
        MovePointerAway();
    }
    ~HighlightTest() override { MovePointerAway(); }

    RecordingHighlight *AddCircle(const char *name, int left, int top, int width, int height,
                                  const char *title, THighlightType kind = htSettings) {
        // Owned by Window and placed on Board. The popup is turned off so that pointer tests see
        // only lighting unless a test turns it back on.
        auto *circle = new RecordingHighlight(Window.get(), Notifications);
        circle->SetName(QString::fromLatin1(name));
        circle->SetBounds(left, top, width, height);
        circle->SetTitle(QString::fromLatin1(title));
        circle->SetHighlightType(kind);
        circle->SetCreatePopup(false);
        circle->SetParent(Board);
        return circle;
    }
    TRadioPanel *AddPanel(const char *name) {
        auto *panel = new TRadioPanel(Window.get());
        panel->SetName(QString::fromLatin1(name));
        panel->SetParent(Window.get());
        return panel;
    }

    const QImage &Paint() {
        // grab forces a paint; BackBuffer then holds what the board drew.
        Board->Widget()->grab();
        return Board->BackBuffer();
    }
    QImage PaintedUnder(const TControl *circle) {
        return Paint().copy(circle->Left(), circle->Top(), circle->Width(), circle->Height());
    }

    void PointAt(const TControl *circle) {
        // The circle's centre on the board is mapped to the screen, and the real pointer is moved
        // there.
        MovePointer(Board->ClientWidget()->mapToGlobal(CentreOnParent(circle)));
    }
    static void MovePointerAway() { MovePointer(QPoint(-5000, -5000)); }

    std::vector<const TBoardHighlight *> CirclesInChildOrder() const {
        std::vector<const TBoardHighlight *> order;
        // A child that is no highlight shows up as null.
        for (int i = 0; i < Board->ControlCount(); ++i)
            order.push_back(dynamic_cast<const TBoardHighlight *>(Board->Controls(i)));
        return order;
    }

    // Declared before Window, so the log is destroyed after the circles that write to it.
    Log Notifications;
    std::unique_ptr<TForm> Window = std::make_unique<TForm>(nullptr);
    TBoardImage *Board = new TBoardImage(Window.get());
};

TEST_F(HighlightTest, LooksAreTheShadedBackgroundOfTheFirstDrawAndNeverChangeAfter) {
    RecordingHighlight *earlier = AddCircle("Earlier", 40, 40, 65, 65, "Below", htOptions);
    RecordingHighlight *circle = AddCircle("Circle", 70, 50, 65, 65, "Above");
    circle->Hide();
    // The bare picture under the circle, to compare with what is really painted there.
    const QImage picture = Board->Picture().Graphic()->Image().copy(70, 50, 65, 65);
    const QImage beneath = PaintedUnder(circle);
    // The earlier circle overlaps, so the background differs from the picture. This proves the
    // looks come from what was drawn beneath and not from the picture.
    ASSERT_FALSE(SameColours(beneath, picture)) << "the earlier circle must show beneath";

    circle->Show();
    const QImage shown = PaintedUnder(circle);

    // The rest look is half strength, the lit look 0.75 and the glow look full strength with the
    // glow flag, all in yellow for htSettings.
    const QImage rest = Shaded(beneath, clYellow, 0.5f, false);
    EXPECT_TRUE(SameColours(circle->RestBitmap().Image(), rest));
    EXPECT_TRUE(SameColours(circle->LitBitmap().Image(), Shaded(beneath, clYellow, 0.75f, false)));
    EXPECT_TRUE(SameColours(circle->GlowBitmap().Image(), Shaded(beneath, clYellow, 1.0f, true)));
    EXPECT_TRUE(SameColours(shown, rest)) << "the rest look is copied as it is";

    // A new picture and another kind later on change nothing the circle shows.
    const QImage lit = circle->LitBitmap().Image().copy();
    const QImage glow = circle->GlowBitmap().Image().copy();
    Board->Picture().SetGraphic(SolidPicture(300, 200, clWhite));
    circle->SetHighlightType(htCalibration);
    // Hiding the overlapping circle changes what lies beneath as well, yet the looks stay as
    // built.
    earlier->Hide();
    const QImage repainted = PaintedUnder(circle);
    EXPECT_TRUE(SameColours(repainted, rest));
    EXPECT_TRUE(SameColours(circle->RestBitmap().Image(), rest));
    EXPECT_TRUE(SameColours(circle->LitBitmap().Image(), lit));
    EXPECT_TRUE(SameColours(circle->GlowBitmap().Image(), glow));
}

TEST_F(HighlightTest, DesignModeRebuildsTheLooksAtEveryPaint) {
    RecordingHighlight *circle = AddCircle("Circle", 70, 50, 65, 65, "Above");
    // In design mode the looks follow the current picture and kind: red for htCalibration on
    // white, at rest strength.
    Window->SetDesigning(true);
    Paint();
    Board->Picture().SetGraphic(SolidPicture(300, 200, clWhite));
    circle->SetHighlightType(htCalibration);

    const QImage shown = PaintedUnder(circle);

    const QImage white = SolidPicture(65, 65, clWhite)->Image();
    EXPECT_TRUE(SameColours(shown, Shaded(white, clRed, 0.5f, false)));
}

struct LookCase {
    const char *name;
    bool lit;
    bool active;
    const TBitmap &(TBoardHighlight::*look)() const;
};
void PrintTo(const LookCase &c, std::ostream *os) {
    *os << c.name;
}

class LookChoiceTest : public HighlightTest, public testing::WithParamInterface<LookCase> {};

TEST_P(LookChoiceTest, LitAndActiveChooseTheLook) {
    const LookCase &c = GetParam();
    RecordingHighlight *circle = AddCircle("Circle", 100, 60, 65, 65, "Spot");
    Paint();
    // The looks must differ, or the comparison below could not tell which one was painted.
    ASSERT_FALSE(SameColours(circle->RestBitmap().Image(), circle->LitBitmap().Image()));
    ASSERT_FALSE(SameColours(circle->LitBitmap().Image(), circle->GlowBitmap().Image()));

    // Lights the circle directly with a WParam of 0, without moving the pointer.
    if (c.lit) circle->HandleMouseEnter(0);
    circle->SetGroupActive(c.active);
    ASSERT_EQ(circle->Lit(), c.lit);

    EXPECT_TRUE(SameColours(PaintedUnder(circle), ((*circle).*c.look)().Image()));
}

INSTANTIATE_TEST_SUITE_P(
    States, LookChoiceTest,
    testing::Values(LookCase{"Resting", false, false, &TBoardHighlight::RestBitmap},
                    LookCase{"LitOnly", true, false, &TBoardHighlight::LitBitmap},
                    LookCase{"ActiveOnly", false, true, &TBoardHighlight::LitBitmap},
                    LookCase{"LitAndActive", true, true, &TBoardHighlight::GlowBitmap}),
    [](const testing::TestParamInfo<LookCase> &info) { return std::string(info.param.name); });

// Members share the exact title and the kind; the pointer rests on one circle after another.
TEST_F(HighlightTest, PointerLightsTheWholeGroupAndRelaysOnlyOnce) {
    RecordingHighlight *a = AddCircle("A", 10, 10, 40, 40, "Port");
    RecordingHighlight *b = AddCircle("B", 60, 10, 40, 40, "port");
    RecordingHighlight *c = AddCircle("C", 110, 10, 40, 40, "Port", htOptions);
    RecordingHighlight *d = AddCircle("D", 160, 10, 40, 40, "Port");
    RecordingHighlight *e = AddCircle("E", 210, 10, 40, 40, "Other");
    const std::vector<RecordingHighlight *> all = {a, b, c, d, e};
    Paint();
    // One character per circle: its name when lit, "-" when not.
    auto lit = [&all] {
        std::string pattern;
        for (const RecordingHighlight *circle : all)
            pattern += circle->Lit() ? circle->Name().toStdString() : "-";
        return pattern;
    };

    struct Step {
        const char *what;
        std::function<void()> act;
        Log notifications;
        std::string lit;
    };
    const Step steps[] = {
        {"enter A: the group lights, relayed with 1 in child order",
         [&] { PointAt(a); },
         {"A enter 0", "A enter 1", "D enter 1"},
         "A--D-"},
        // Without a popup nothing puts a lit circle out.
        {"A to D: leaving A relays, entering the lit D does nothing",
         [&] { PointAt(d); },
         {"A leave 0", "A leave 1", "D leave 1", "D enter 0"},
         "A--D-"},
        {"D to B: a group of its own, differing only in case",
         [&] { PointAt(b); },
         {"D leave 0", "A leave 1", "D leave 1", "B enter 0", "B enter 1"},
         "AB-D-"},
        {"B to C: another kind is another group",
         [&] { PointAt(c); },
         {"B leave 0", "B leave 1", "C enter 0", "C enter 1"},
         "ABCD-"},
        {"leaving E, which is not lit, does nothing",
         [&] { e->Perform(CM_MOUSELEAVE, 0, 0); },
         {"E leave 0"},
         "ABCD-"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // Each step is checked only against the notifications it caused itself.
        Notifications.clear();
        step.act();
        EXPECT_EQ(Notifications, step.notifications);
        EXPECT_EQ(lit(), step.lit);
    }
}

TEST_F(HighlightTest, GroupActivationVisitsEachMemberOnceAndBringsItToTheFront) {
    RecordingHighlight *m1 = AddCircle("M1", 10, 10, 40, 40, "Spot");
    RecordingHighlight *x = AddCircle("X", 60, 10, 40, 40, "Elsewhere");
    RecordingHighlight *m2 = AddCircle("M2", 110, 10, 40, 40, "Spot");
    RecordingHighlight *y = AddCircle("Y", 160, 10, 40, 40, "Spot", htOptions);
    RecordingHighlight *m3 = AddCircle("M3", 210, 10, 40, 40, "Spot");

    // The called member goes to the end of the child list, and the other members follow in their
    // earlier order: m2, m1, m3 and later m3, m2, m1. Non-members stay ahead of them and are not
    // touched.
    m2->SetGroupActive(true);
    EXPECT_EQ(CirclesInChildOrder(), (std::vector<const TBoardHighlight *>{x, y, m2, m1, m3}));
    for (const RecordingHighlight *circle : {m1, m2, m3})
        EXPECT_TRUE(circle->PopupActive()) << circle->Name().toStdString();
    EXPECT_FALSE(x->PopupActive());
    EXPECT_FALSE(y->PopupActive());

    m3->SetGroupActive(false);
    EXPECT_EQ(CirclesInChildOrder(), (std::vector<const TBoardHighlight *>{x, y, m3, m2, m1}));
    for (const RecordingHighlight *circle : {m1, m2, m3})
        EXPECT_FALSE(circle->PopupActive()) << circle->Name().toStdString();
}

TEST_F(HighlightTest, GroupSharesThePopupThatItsFirstMemberBuilds) {
    RecordingHighlight *a = AddCircle("A", 10, 10, 40, 40, "Port");
    RecordingHighlight *d = AddCircle("D", 160, 10, 40, 40, "Port");
    a->SetCreatePopup(true);
    d->SetCreatePopup(true);
    Paint();

    // Pointing at D opens D's popup. A, in the same group, builds none, and only one form carries
    // the group's title.
    PointAt(d);

    ASSERT_NE(d->Popup(), nullptr);
    EXPECT_TRUE(d->Popup()->Visible());
    EXPECT_EQ(a->Popup(), nullptr) << "the group's popup exists already";
    int popups = 0;
    // Counts forms by caption, so a second popup built anywhere is caught.
    for (int i = 0; i < Application->FormCount(); ++i)
        popups += Application->Forms(i)->Caption() == "Port";
    EXPECT_EQ(popups, 1);
    EXPECT_TRUE(a->Lit());

    // Leaving for bare picture, not the popup, closes it and puts the group out.
    MovePointer(Board->ClientWidget()->mapToGlobal(QPoint(120, 150)));
    EXPECT_FALSE(d->Popup()->Visible());
    EXPECT_FALSE(a->Lit());
    EXPECT_FALSE(d->Lit());
}

// A form of that caption and tag already counts as the group's popup.
TEST_F(HighlightTest, OptionsCircleNamedLikeAnotherFormWithTagZeroBuildsNoPopup) {
    TForm other(nullptr);
    other.SetCaption(QStringLiteral("Overview"));
    // The ampersand in the title does not stop it matching the form's caption. other keeps the tag
    // it was constructed with.
    RecordingHighlight *circle = AddCircle("Circle", 10, 10, 40, 40, "&Overview", htOptions);
    circle->SetCreatePopup(true);
    Paint();

    PointAt(circle);

    EXPECT_TRUE(circle->Lit());
    EXPECT_EQ(circle->Popup(), nullptr);
}

struct RefusalCase {
    const char *name;
    const char *title;
    THighlightType kind;
    bool accepted;
};
void PrintTo(const RefusalCase &c, std::ostream *os) {
    *os << c.name;
}

class PanelLinkTest : public HighlightTest, public testing::WithParamInterface<RefusalCase> {};

// The panel belongs to the group of "Owner" (title "Port", htSettings).
TEST_P(PanelLinkTest, OnePanelBelongsToOneGroupAndRunTimeRefusalIsSilent) {
    const RefusalCase &c = GetParam();
    TRadioPanel *shared = AddPanel("SharedPanel");
    TRadioPanel *own = AddPanel("OwnPanel");
    // Owner claims the shared panel first, so it belongs to Owner's group.
    AddCircle("Owner", 10, 10, 40, 40, "Port")->SetRadioPanel(shared);
    RecordingHighlight *other = AddCircle("Other", 60, 10, 40, 40, c.title, c.kind);
    // Other starts with a panel of its own, so a refusal is seen as keeping it and not as null.
    other->SetRadioPanel(own);
    // Records every message box shown while it lives. At run time a refusal must show none.
    MessageBoxLog boxes;

    other->SetRadioPanel(shared);

    EXPECT_EQ(other->RadioPanel(), c.accepted ? shared : own);
    EXPECT_TRUE(boxes.Boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Titles, PanelLinkTest,
    testing::Values(RefusalCase{"SameGroupShares", "Port", htSettings, true},
                    RefusalCase{"OtherTitleRefused", "Ports", htSettings, false},
                    RefusalCase{"TitleInOtherCaseRefused", "PORT", htSettings, false},
                    RefusalCase{"OtherKindRefused", "Port", htOptions, false}),
    [](const testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

TEST_F(HighlightTest, DesignModeSaysWhyAPanelIsRefused) {
    TRadioPanel *shared = AddPanel("SharedPanel");
    AddCircle("Owner", 10, 10, 40, 40, "Port")->SetRadioPanel(shared);
    RecordingHighlight *other = AddCircle("Other", 60, 10, 40, 40, "Elsewhere");
    Window->SetDesigning(true);
    MessageBoxLog boxes;

    // In design mode the refusal names the panel and the circle that holds it.
    other->SetRadioPanel(shared);

    EXPECT_EQ(other->RadioPanel(), nullptr);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Caption, "Error");
    EXPECT_EQ(boxes.Boxes[0].Text, "SharedPanel has already been assigned to Owner.");
    EXPECT_EQ(boxes.Boxes[0].Flags, MB_OK | MB_ICONERROR);
}

class SynchroniseTest : public HighlightTest, public testing::WithParamInterface<int> {};

// Members linking another panel are asked about in child order; one already linking the
// new panel and circles of other groups are not.
TEST_P(SynchroniseTest, DesignModeOffersToSynchroniseTheGroup) {
    const int answer = GetParam();
    TRadioPanel *oldPanel = AddPanel("OldPanel");
    TRadioPanel *newPanel = AddPanel("NewPanel");
    RecordingHighlight *changed = AddCircle("Changed", 10, 10, 40, 40, "Port");
    RecordingHighlight *first = AddCircle("First", 60, 10, 40, 40, "Port");
    RecordingHighlight *already = AddCircle("Already", 110, 10, 40, 40, "Port");
    RecordingHighlight *stranger = AddCircle("Stranger", 160, 10, 40, 40, "Port", htOptions);
    RecordingHighlight *second = AddCircle("Second", 210, 10, 40, 40, "Port");
    for (RecordingHighlight *circle : {changed, first, second})
        circle->SetRadioPanel(oldPanel);
    already->SetRadioPanel(newPanel);
    Window->SetDesigning(true);
    // Every question asked is answered with the parameter, IDYES or IDNO.
    MessageBoxLog boxes(answer);

    // Only First and Second are asked about, in child order. Already holds the new panel, and
    // Stranger is of another kind.
    changed->SetRadioPanel(newPanel);

    EXPECT_EQ(changed->RadioPanel(), newPanel);
    ASSERT_EQ(boxes.Boxes.size(), 2u);
    for (const auto &[box, member] :
         {std::pair{&boxes.Boxes[0], "First"}, std::pair{&boxes.Boxes[1], "Second"}}) {
        EXPECT_EQ(box->Caption, "Confirm");
        EXPECT_EQ(box->Text, QStringLiteral("Changed's RadioPanel property changed. "
                                            "Synchronize linked component ") +
                                 member + "?");
        EXPECT_EQ(box->Flags, MB_YESNO | MB_ICONQUESTION);
    }
    // The answer decides for both members at once, since each question gets the same answer.
    TRadioPanel *expected = answer == IDYES ? newPanel : oldPanel;
    EXPECT_EQ(first->RadioPanel(), expected);
    EXPECT_EQ(second->RadioPanel(), expected);
    EXPECT_EQ(already->RadioPanel(), newPanel);
    EXPECT_EQ(stranger->RadioPanel(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Answers, SynchroniseTest, testing::Values(IDYES, IDNO),
                         [](const testing::TestParamInfo<int> &info) {
                             return std::string(info.param == IDYES ? "Yes" : "No");
                         });

TEST_F(HighlightTest, NoSynchroniseQuestionWhileTheLayoutLoads) {
    TRadioPanel *oldPanel = AddPanel("OldPanel");
    TRadioPanel *newPanel = AddPanel("NewPanel");
    RecordingHighlight *changed = AddCircle("Changed", 10, 10, 40, 40, "Port");
    RecordingHighlight *member = AddCircle("Member", 60, 10, 40, 40, "Port");
    member->SetRadioPanel(oldPanel);
    Window->SetDesigning(true);
    // While loading, the change is taken without a question and the other members keep their
    // panel.
    Window->BeginLoading();
    MessageBoxLog boxes;

    changed->SetRadioPanel(newPanel);

    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_EQ(changed->RadioPanel(), newPanel);
    EXPECT_EQ(member->RadioPanel(), oldPanel);
    // Ends loading so the window is left in its usual state before it is destroyed.
    Window->EndLoading();
}

} // namespace
