// TRadioPanel: its jumpers as a radio group, how it waits hidden and then settles into the
// popup of its highlight (anchors, text, activation events), and its design-mode paint.

#include "WidgetTestSupport.h"

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/TwoJumper.h"
#include "vcl/Edit.h"
#include "vcl/Form.h"
#include "vcl/Label.h"
#include "vcl/Memo.h"

#include <QImage>
#include <QWidget>

namespace {

using Log = std::vector<std::string>;

// A jumper of another class: the radio logic leaves it alone.
class OtherJumper : public TTwoJumper {
public:
    using TTwoJumper::TTwoJumper;
    String ClassName() const override { return QStringLiteral("TOtherJumper"); }
};

// Three jumpers, then a label, an edit and a jumper of a derived class on a visible
// panel of a window that is never shown.
class RadioTest : public testing::Test {
protected:
    RadioTest() {
        Panel->SetBounds(0, 0, 300, 100);
        Panel->SetParent(Window.get());
        Panel->SetVisible(true);
        Panel->OnRadioChange = [this](TObject *sender) {
            Events.push_back("OnRadioChange(" + NameOf(sender) + ")");
        };
        for (int i = 0; i < 3; ++i) {
            auto *jumper = new TTwoJumper(Window.get());
            jumper->SetName(QStringLiteral("J%1").arg(i + 1));
            jumper->SetBounds(10 + 50 * i, 10, 34, 18);
            jumper->SetParent(Panel);
            jumper->OnClick = [this](TObject *sender) {
                Events.push_back("OnClick(" + NameOf(sender) + ")");
            };
            Jumpers.push_back(jumper);
        }
        Label->SetCaption(QStringLiteral("A9"));
        Label->SetBounds(10, 50, 40, 17);
        Label->SetParent(Panel);
        Edit->SetText(QStringLiteral("300"));
        Edit->SetBounds(60, 50, 57, 21);
        Edit->SetParent(Panel);
        Derived->SetBounds(160, 10, 34, 18);
        Derived->SetClosed(true);
        Derived->SetParent(Panel);
    }

    static std::string NameOf(TObject *sender) {
        const auto *component = dynamic_cast<TComponent *>(sender);
        return component ? component->Name().toStdString() : "?";
    }
    // 'C' closed, 'o' open, J1 first.
    std::string Pattern() const {
        std::string pattern;
        for (const TTwoJumper *jumper : Jumpers)
            pattern += jumper->Closed() ? 'C' : 'o';
        return pattern;
    }
    void SetPattern(const std::string &pattern) {
        for (size_t i = 0; i < Jumpers.size(); ++i)
            Jumpers[i]->SetClosed(pattern[i] == 'C');
    }

    Log Events;
    std::unique_ptr<TForm> Window = std::make_unique<TForm>(nullptr);
    TRadioPanel *Panel = new TRadioPanel(Window.get());
    std::vector<TTwoJumper *> Jumpers;
    TLabel *Label = new TLabel(Window.get());
    TEdit *Edit = new TEdit(Window.get());
    OtherJumper *Derived = new OtherJumper(Window.get());
};

struct ClickCase {
    const char *name;
    bool radioEnabled;
    std::string before;
    int clicked; // 0 for J1
    std::string after;
    Log events;
};
void PrintTo(const ClickCase &c, std::ostream *os) {
    *os << c.name;
}

class RadioClickTest : public RadioTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(RadioClickTest, ClickedJumperEndsClosedAndTheOthersOpen) {
    const ClickCase &c = GetParam();
    Panel->SetRadioEnabled(c.radioEnabled);
    SetPattern(c.before);

    ClickCentre(Jumpers[c.clicked]);

    EXPECT_EQ(Pattern(), c.after);
    EXPECT_EQ(Events, c.events);
    // The rest of the panel is not the radio group's business.
    EXPECT_TRUE(Derived->Closed());
    EXPECT_EQ(Label->Caption(), "A9");
    EXPECT_EQ(Edit->Text(), "300");
    EXPECT_TRUE(Label->Visible());
    EXPECT_TRUE(Edit->Visible());
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, RadioClickTest,
    testing::Values(
        ClickCase{"RadioOffTogglesOnlyTheClicked", false, "Coo", 1, "CCo", {"OnClick(J2)"}},
        ClickCase{"RadioOffOpensAClosedJumper", false, "CoC", 0, "ooC", {"OnClick(J1)"}},
        // Nothing but the clicked jumper's own inversion changed.
        ClickCase{"AllOpen", true, "ooo", 1, "oCo", {"OnClick(J2)"}},
        ClickCase{"AnotherClosed", true, "Coo", 1, "oCo", {"OnRadioChange(J2)", "OnClick(J2)"}},
        // The inversion is undone, and that counts as a change.
        ClickCase{"TheClosedOne", true, "Coo", 0, "Coo", {"OnRadioChange(J1)", "OnClick(J1)"}},
        ClickCase{"TwoClosed", true, "CoC", 2, "ooC", {"OnRadioChange(J3)", "OnClick(J3)"}}),
    [](const testing::TestParamInfo<ClickCase> &info) { return std::string(info.param.name); });

// A new panel given nothing but a place on the window, below the fixture's panel; the
// window is orange so that the panel's button face stands out.
class NewPanelTest : public RadioTest {
protected:
    NewPanelTest() {
        Window->SetBounds(0, 0, 400, 400);
        Window->SetColor(kWindowColour);
        Fresh->SetLeft(20);
        Fresh->SetTop(130);
        Fresh->SetParent(Window.get());
    }

    // A circle on a board of the window that shows `panel` in its popup.
    TBoardHighlight *CircleShowing(TRadioPanel *panel) {
        auto *board = new TBoardImage(Window.get());
        board->SetAutoSize(false);
        board->SetBounds(0, 250, 200, 100);
        board->SetParent(Window.get());
        auto *circle = new TBoardHighlight(Window.get());
        circle->SetTitle(QStringLiteral("Spot"));
        circle->SetBounds(10, 10, 40, 40);
        circle->SetParent(board);
        circle->SetRadioPanel(panel);
        return circle;
    }
    static QRect BoundsOf(const TControl *control) {
        return {control->Left(), control->Top(), control->Width(), control->Height()};
    }

    static constexpr TColor kWindowColour = 0x00C0FF;
    TRadioPanel *Fresh = new TRadioPanel(Window.get());
};

// Hidden on its window, 194 x 100, where the layout put it: the window shows through, and
// neither the window growing nor the anchors meant for the popup move it.
TEST_F(NewPanelTest, WaitsHiddenWhereTheLayoutPutIt) {
    const QRect placed(20, 130, 194, 100);
    ASSERT_EQ(BoundsOf(Fresh), placed);
    const QImage window = PaintedClient(Window.get());
    for (const QPoint at : {placed.topLeft(), placed.center(), placed.bottomRight()})
        EXPECT_EQ(window.pixel(at), ToQColor(kWindowColour).rgb())
            << "at (" << at.x() << ", " << at.y() << ")";

    Window->SetBounds(0, 0, 600, 500);
    EXPECT_EQ(BoundsOf(Fresh), placed) << "held by its left and top";
    Fresh->SetFinalAnchors(akRight | akBottom);
    Window->SetBounds(0, 0, 700, 600);
    EXPECT_EQ(BoundsOf(Fresh), placed) << "not in its popup yet";
    EXPECT_EQ(Fresh->Parent(), Window.get());

    // Reports with no look of their own: no text box before a popup is built, and no
    // layout designer has hidden the panel.
    EXPECT_EQ(Fresh->StatusMemo(), nullptr);
    EXPECT_FALSE(Fresh->DesignHidden());
}

// In its circle's popup: a plain button-face area at the top left that keeps its size as the
// popup grows, above an empty text box 58 high; its jumpers are no radio group.
TEST_F(NewPanelTest, ShowsPlainAboveAnEmptyTextBoxInItsPopup) {
    TBoardHighlight *circle = CircleShowing(Fresh);
    circle->ShowPopup();
    TPopupForm *popup = circle->Popup();
    ASSERT_NE(popup, nullptr);

    ASSERT_EQ(Fresh->Parent(), popup);
    EXPECT_TRUE(Fresh->Visible());
    EXPECT_EQ(BoundsOf(Fresh), QRect(0, 0, 194, 100));
    // The panel, the text box and the popup's other rows (51) one above the other.
    EXPECT_EQ(QSize(popup->ClientWidth(), popup->ClientHeight()), QSize(194, 100 + 58 + 51));
    const TMemo *memo = Fresh->StatusMemo();
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Height(), 58);
    EXPECT_TRUE(memo->Text().isEmpty());

    const QImage painted = PaintedClient(Fresh);
    ASSERT_EQ(painted.size(), QSize(194, 100));
    const QRgb face = ToQColor(clBtnFace).rgb();
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            ASSERT_EQ(painted.pixel(x, y), face) << "no bevel, at (" << x << ", " << y << ")";

    popup->SetBounds(popup->Left(), popup->Top(), popup->Width() + 80, popup->Height() + 60);
    EXPECT_EQ(BoundsOf(Fresh), QRect(0, 0, 194, 100));

    auto *first = new TTwoJumper(Window.get());
    first->SetBounds(10, 10, 34, 18);
    first->SetParent(Fresh);
    first->SetClosed(true);
    auto *second = new TTwoJumper(Window.get());
    second->SetBounds(60, 10, 34, 18);
    second->SetParent(Fresh);
    ClickCentre(second);
    EXPECT_TRUE(second->Closed());
    EXPECT_TRUE(first->Closed()) << "the other jumper is left alone";
}

// Neither a caption nor a bevel: only the panel's colour.
TEST_F(RadioTest, PaintsOnlyItsColour) {
    auto *bare = new TRadioPanel(Window.get());
    bare->SetName(QStringLiteral("BarePanel"));
    bare->SetCaption(QStringLiteral("Caption"));
    bare->SetColor(0x00C0FF);
    bare->SetBounds(0, 0, 120, 40);
    bare->SetParent(Window.get());
    bare->SetVisible(true);

    const QImage painted = PaintedClient(bare);
    ASSERT_EQ(painted.size(), QSize(120, 40));
    const QRgb colour = ToQColor(0x00C0FF).rgb();
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            ASSERT_EQ(painted.pixel(x, y), colour) << "at (" << x << ", " << y << ")";
}

TEST_F(RadioTest, DesignModePaintHidesThePanelOnce) {
    Panel->SetDesigning(true);
    Panel->Widget()->grab();
    EXPECT_FALSE(Panel->Visible());
    EXPECT_TRUE(Panel->DesignHidden());

    Panel->SetVisible(true);
    Panel->Widget()->grab();
    EXPECT_TRUE(Panel->Visible()) << "only the first paint hides it";
}

TEST_F(RadioTest, RunTimePaintLeavesThePanelVisible) {
    Panel->Widget()->grab();
    EXPECT_TRUE(Panel->Visible());
    EXPECT_FALSE(Panel->DesignHidden());
}

TEST(RadioPanel, FinalAnchorsWaitUntilThePanelIsInItsPopup) {
    TForm popup(nullptr);
    TRadioPanel panel(nullptr);
    panel.SetFinalAnchors(akRight | akBottom);
    EXPECT_EQ(panel.FinalAnchors(), akRight | akBottom);
    EXPECT_EQ(panel.Anchors(), akLeft | akTop);

    panel.MoveIntoPopup(&popup);
    EXPECT_EQ(panel.Anchors(), akRight | akBottom);
    panel.SetFinalAnchors(akLeft | akRight);
    EXPECT_EQ(panel.Anchors(), akLeft | akRight);
}

// The popup copies the panel's text and activation events when it is built; what the
// panel is given afterwards stays with the panel.
TEST_F(RadioTest, PopupKeepsWhatItCopiedWhenItWasBuilt) {
    auto *board = new TBoardImage(Window.get());
    board->SetAutoSize(false);
    board->SetBounds(0, 120, 200, 100);
    board->SetParent(Window.get());
    auto *circle = new TBoardHighlight(Window.get());
    circle->SetTitle(QStringLiteral("Spot"));
    circle->SetBounds(10, 10, 40, 40);
    circle->SetParent(board);
    circle->SetRadioPanel(Panel);
    QStringList text{QStringLiteral("First line"), QStringLiteral("Second line")};
    Panel->SetLines(text);
    text[0] = QStringLiteral("changed by the caller");
    Log activations;
    Panel->OnActivate = [&activations](TObject *) { activations.push_back("activate, built"); };
    Panel->OnDeactivate = [&activations](TObject *) { activations.push_back("deactivate, built"); };

    circle->ShowPopup();
    TPopupForm *popup = circle->Popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(Panel->StatusMemo(), nullptr);
    const QStringList shown{QStringLiteral("First line"), QStringLiteral("Second line")};
    EXPECT_EQ(Panel->StatusMemo()->Lines(), shown);

    Panel->SetLines({QStringLiteral("later")});
    Panel->OnActivate = [&activations](TObject *) { activations.push_back("activate, later"); };
    Panel->OnDeactivate = [&activations](TObject *) { activations.push_back("deactivate, later"); };
    activations.clear();
    ASSERT_TRUE(popup->OnActivate);
    ASSERT_TRUE(popup->OnDeactivate);
    popup->OnActivate(popup);
    popup->OnDeactivate(popup);

    EXPECT_EQ(activations, (Log{"activate, built", "deactivate, built"}));
    EXPECT_EQ(Panel->StatusMemo()->Lines(), shown);
}

} // namespace
