// TTwoJumper as its parent paints it and routes clicks to it: body, shunt, pins, outline,
// the four orientations, and the hand-over to an information panel.

#include "WidgetTestSupport.h"

#include "SetupCtrls/JumperHost.h"
#include "SetupCtrls/TwoJumper.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Form.h"

#include <QImage>
#include <QTransform>
#include <QWidget>

namespace {

std::string PixelName(QRgb rgb) {
    return QColor(rgb).name().toStdString();
}
std::string ColorName(TColor color) {
    return ToQColor(color).name().toStdString();
}

// A parent that offers the radio hook under a class name of the test's choosing; only
// "TRadioPanel" exactly counts as an information panel.
class RecordingHost : public TCustomPanel, public TJumperHost {
public:
    RecordingHost(TComponent *owner, String className, bool radioEnabled)
        : TCustomPanel(owner)
        , FClassName(std::move(className))
        , FRadioEnabled(radioEnabled) {}
    String ClassName() const override { return FClassName; }
    bool RadioEnabled() const override { return FRadioEnabled; }
    void JumperClicked(TTwoJumper *jumper) override {
        Calls.push_back(jumper->Closed() ? "JumperClicked(closed)" : "JumperClicked(open)");
    }

    std::vector<std::string> Calls;

private:
    String FClassName;
    bool FRadioEnabled;
};

// Jumpers on a white panel of a window that is never shown; painting goes through the
// panel's widget as it would on screen.
class JumperTest : public testing::Test {
protected:
    // Panel's bounds are set here, in the body, because members are initialised before the
    // constructor body runs, so Window and Panel both exist by then.
    JumperTest() { Place(Panel, 0, 0, 200, 100); }

    // Bounds are set before the control is parented, so it joins the window already at its final
    // place and size.
    void Place(TWinControl *control, int left, int top, int width, int height) {
        control->SetBounds(left, top, width, height);
        control->SetParent(Window.get());
    }
    // Each jumper is owned by Window, so tests need not delete it. The orientation is applied
    // before parenting, and the parent defaults to the fixture's white Panel.
    TTwoJumper *AddJumper(int left, int top, int width, int height,
                          TOrientationType orientation = otUp, TWinControl *parent = nullptr) {
        auto *jumper = new TTwoJumper(Window.get());
        jumper->SetBounds(left, top, width, height);
        jumper->SetOrientation(orientation);
        jumper->SetParent(parent ? parent : Panel);
        return jumper;
    }
    // Paints the jumper's parent and returns the jumper's pixels.
    static QImage Painted(const TTwoJumper *jumper) {
        // The picture includes whatever the parent paints behind the jumper, and its coordinates
        // are relative to the jumper's top-left corner rather than the panel's.
        return PaintedClient(jumper->Parent())
            .copy(jumper->Left(), jumper->Top(), jumper->Width(), jumper->Height());
    }

    // Window must stay declared before Panel, because Panel's initialiser passes Window.get() as
    // the owner.
    std::unique_ptr<TForm> Window = std::make_unique<TForm>(nullptr);
    // This lambda runs immediately. With no outer bevel there is no border, so every panel pixel
    // around a jumper reads plain white.
    TPanel *Panel = [this] {
        auto *panel = new TPanel(Window.get());
        panel->SetBevelOuter(bvNone);
        panel->SetColor(clWhite);
        return panel;
    }();
};

// A probe is one pixel in the coordinates of the image being checked, its expected colour and a
// label for the failure trace.
struct Probe {
    int x;
    int y;
    TColor color;
    const char *what;
};

// Cases that list no colours set gray, maroon and yellow, the same colours a jumper given nothing
// shows in the test further down.
struct PictureCase {
    const char *name;
    bool closed;
    TBorderStyle border;
    std::vector<Probe> probes;
    TColor baseColor = clGray;
    TColor jumperColor = clMaroon;
    TColor pinColor = clYellow;
};
// Makes gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const PictureCase &c, std::ostream *os) {
    *os << c.name;
}

class JumperPictureTest : public JumperTest, public testing::WithParamInterface<PictureCase> {};

// At 34 x 18 the pins are the ellipses (8, 6, 14, 12) and (20, 6, 26, 12); the open body is
// the rounded rectangle (1, 1, 33, 17), the shunt the whole control.
TEST_P(JumperPictureTest, DrawsBodyOrShuntPinsAndOutline) {
    const PictureCase &c = GetParam();
    // The jumper is placed at (10, 20), so Painted must crop at a non-zero offset for probes
    // written in jumper coordinates to hit.
    TTwoJumper *jumper = AddJumper(10, 20, 34, 18);
    jumper->SetBaseColor(c.baseColor);
    jumper->SetJumperColor(c.jumperColor);
    jumper->SetPinColor(c.pinColor);
    jumper->SetBorderStyle(c.border);
    jumper->SetClosed(c.closed);

    const QImage picture = Painted(jumper);

    for (const Probe &p : c.probes) {
        // Each failed pixel reports which part of the picture it was meant to hit.
        SCOPED_TRACE(testing::Message() << p.what << " at (" << p.x << ", " << p.y << ")");
        EXPECT_EQ(PixelName(picture.pixel(p.x, p.y)), ColorName(p.color));
    }
}

// The pin centres follow from the comment above: (8 + 14) / 2 = 11 and (20 + 26) / 2 = 23, both at
// row (6 + 12) / 2 = 9. Column 33 reads button face when open, because the body ends there. When
// closed, the outline reaches the control's corners (0, 0) and (33, 17). The name generator turns
// each case name into a test-name suffix, so names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Looks, JumperPictureTest,
    testing::Values(PictureCase{"OpenWithOutline",
                                false,
                                bsSingle,
                                {{0, 0, clBtnFace, "background outside the rounded corner"},
                                 {0, 9, clBtnFace, "background left of the body"},
                                 {33, 9, clBtnFace, "background right of the body"},
                                 {17, 1, clBlack, "top outline"},
                                 {1, 9, clBlack, "left outline"},
                                 {17, 16, clBlack, "bottom outline"},
                                 {17, 9, clGray, "body between the pins"},
                                 {4, 9, clGray, "body left of the first pin"},
                                 {11, 9, clYellow, "first pin centre"},
                                 {23, 9, clYellow, "second pin centre"}}},
                    PictureCase{"OpenWithoutOutline",
                                false,
                                bsNone,
                                {{17, 1, clGray, "top edge"},
                                 {1, 9, clGray, "left edge"},
                                 {0, 9, clBtnFace, "background"},
                                 {11, 9, clYellow, "first pin centre"}}},
                    PictureCase{"ClosedWithOutline",
                                true,
                                bsSingle,
                                {{0, 0, clBlack, "corner of the outline"},
                                 {17, 0, clBlack, "top outline"},
                                 {33, 17, clBlack, "far corner of the outline"},
                                 {17, 1, clMaroon, "shunt inside the outline"},
                                 {17, 9, clMaroon, "shunt between the pins"},
                                 {11, 9, clYellow, "first pin on the shunt"},
                                 {23, 9, clYellow, "second pin on the shunt"}}},
                    PictureCase{"ClosedWithoutOutline",
                                true,
                                bsNone,
                                {{0, 0, clMaroon, "corner"},
                                 {17, 0, clMaroon, "top edge"},
                                 {17, 9, clMaroon, "between the pins"}}},
                    PictureCase{"OwnColours",
                                false,
                                bsSingle,
                                {{17, 9, 0x00FF00, "body"}, {11, 9, clRed, "pin"}},
                                0x00FF00,
                                clBlue,
                                clRed},
                    PictureCase{"OwnShuntColour",
                                true,
                                bsSingle,
                                {{17, 9, clBlue, "shunt"}, {11, 9, clRed, "pin"}},
                                0x00FF00,
                                clBlue,
                                clRed}),
    [](const testing::TestParamInfo<PictureCase> &info) { return std::string(info.param.name); });

// A jumper given nothing but a place at (10, 20) on the white panel: an open header 34 x 18
// on the button face, outlined in black, grey between two yellow pins side by side; a click
// closes it onto a dark-red shunt.
TEST_F(JumperTest, NewJumperPaintsOpenAndUprightAndAClickShowsItsShunt) {
    // Only the position is given, so the 34 x 18 size, the open state, the upright orientation and
    // the colours all come from the jumper's own defaults.
    auto *jumper = new TTwoJumper(Window.get());
    jumper->SetLeft(10);
    jumper->SetTop(20);
    jumper->SetParent(Panel);
    // This paints the whole panel instead of cropping, so probes can also check the white pixels
    // just outside the jumper.
    const auto expectLooks = [this](const std::vector<Probe> &probes) {
        const QImage panel = PaintedClient(Panel);
        for (const Probe &p : probes) {
            SCOPED_TRACE(testing::Message() << p.what << " at (" << p.x << ", " << p.y << ")");
            EXPECT_EQ(PixelName(panel.pixel(p.x, p.y)), ColorName(p.color));
        }
    };

    // Panel coordinates are jumper coordinates shifted by (10, 20). For example, the first pin
    // centre (11, 9) lands at (21, 29), and the last column 33 lands at 43, with white at 44.
    expectLooks({{9, 29, clWhite, "panel left of the jumper"},
                 {10, 29, clBtnFace, "jumper's first column"},
                 {43, 29, clBtnFace, "jumper's last column"},
                 {44, 29, clWhite, "panel right of the jumper"},
                 {27, 19, clWhite, "panel above the jumper"},
                 {27, 20, clBtnFace, "jumper's first row"},
                 {27, 37, clBtnFace, "jumper's last row"},
                 {27, 38, clWhite, "panel below the jumper"},
                 {27, 21, clBlack, "top outline"},
                 {11, 29, clBlack, "left outline"},
                 {27, 36, clBlack, "bottom outline"},
                 {27, 29, clGray, "body between the pins"},
                 {21, 29, clYellow, "first pin centre"},
                 {33, 29, clYellow, "second pin centre"}});

    ClickCentre(jumper);
    EXPECT_TRUE(jumper->Closed());
    // (10, 20) is the jumper's own (0, 0), which is background while open but outline once closed.
    expectLooks({{10, 20, clBlack, "corner of the outline"},
                 {27, 21, clMaroon, "shunt inside the outline"},
                 {27, 29, clMaroon, "shunt between the pins"},
                 {21, 29, clYellow, "first pin on the shunt"},
                 {33, 29, clYellow, "second pin on the shunt"}});
}

// At an odd height the upright picture differs from its half turn: turning a new jumper
// upside down turns what it shows.
TEST_F(JumperTest, NewJumperStandsUprightUntilTurned) {
    auto *jumper = new TTwoJumper(Window.get());
    // A height of 19 is odd, so the pins cannot sit exactly on the middle row.
    jumper->SetBounds(10, 20, 34, 19);
    jumper->SetParent(Panel);
    const QImage shown = Painted(jumper);
    const QImage halfTurn = shown.transformed(QTransform().rotate(180));
    // If the picture looked the same after a half turn, the comparison below could not tell
    // upright from upside down.
    ASSERT_NE(shown, halfTurn);

    // otDown keeps the horizontal axis, so the size stays 34 x 19 and the result can be compared
    // pixel for pixel with the rotated image.
    jumper->SetOrientation(otDown);
    EXPECT_EQ(Painted(jumper), halfTurn);
}

// An odd height puts the pins one row off the middle, so every turn of the picture is
// told apart from the others.
TEST_F(JumperTest, EachOrientationTurnsTheUprightPicture) {
    const QImage upright = Painted(AddJumper(0, 0, 34, 19));
    // Mirroring both ways equals a 180-degree rotation. A symmetric picture would let a wrong half
    // turn pass.
    ASSERT_NE(upright, upright.mirrored(true, true)) << "the picture must show a half turn";

    struct Turn {
        const char *name;
        TOrientationType orientation;
        qreal degrees; // clockwise on screen
    };
    for (const Turn &turn :
         {Turn{"otDown", otDown, 180}, Turn{"otLeft", otLeft, -90}, Turn{"otRight", otRight, 90}}) {
        SCOPED_TRACE(turn.name);
        // For the quarter turns, rotating 34 x 19 yields a 19 x 34 image, and the jumper is
        // created at that size.
        const QImage expected = upright.transformed(QTransform().rotate(turn.degrees));
        // Stored the way the layout stores it: already at its turned size.
        TTwoJumper *jumper =
            AddJumper(50, 0, expected.width(), expected.height(), turn.orientation);
        // The first paint is where an axis change would resize the control. The size is therefore
        // checked after a paint, to show that an already-turned size is left alone.
        Painted(jumper);
        EXPECT_EQ(jumper->Width(), expected.width());
        EXPECT_EQ(jumper->Height(), expected.height());
        EXPECT_EQ(Painted(jumper), expected);
        // Each turned jumper is deleted before the next one is placed at the same spot (50, 0).
        delete jumper;
    }
}

TEST_F(JumperTest, ChangeOfAxisOnAPaintedJumperSwapsItsSizeAtTheNextPaint) {
    // A separate upright jumper supplies the reference picture that each turn of the second jumper
    // is compared against.
    const QImage upright = Painted(AddJumper(0, 0, 34, 19));
    TTwoJumper *jumper = AddJumper(50, 0, 34, 19);
    Painted(jumper);

    jumper->SetOrientation(otDown);
    Painted(jumper);
    // Up to down stays on the same axis, so painting leaves 34 x 19 unchanged.
    EXPECT_EQ(QSize(jumper->Width(), jumper->Height()), QSize(34, 19));

    jumper->SetOrientation(otLeft);
    // An axis change alone does not resize. The swap to 19 x 34 waits for the next paint.
    EXPECT_EQ(QSize(jumper->Width(), jumper->Height()), QSize(34, 19)) << "not before the paint";
    Painted(jumper);
    EXPECT_EQ(QSize(jumper->Width(), jumper->Height()), QSize(19, 34));
    EXPECT_EQ(Painted(jumper), upright.transformed(QTransform().rotate(-90)));

    // Left to right stays vertical, so the size remains 19 x 34 and only the picture turns.
    jumper->SetOrientation(otRight);
    Painted(jumper);
    EXPECT_EQ(QSize(jumper->Width(), jumper->Height()), QSize(19, 34));
    EXPECT_EQ(Painted(jumper), upright.transformed(QTransform().rotate(90)));
}

TEST_F(JumperTest, DisabledJumperLooksTheSameAndIgnoresClicks) {
    TTwoJumper *enabled = AddJumper(0, 0, 34, 18);
    TTwoJumper *disabled = AddJumper(50, 0, 34, 18);
    // Both jumpers are the same size, so their pictures can be compared whole.
    disabled->SetEnabled(false);
    int clicks = 0;
    disabled->OnClick = [&clicks](TObject *) { ++clicks; };

    EXPECT_EQ(Painted(disabled), Painted(enabled));
    // A click on a disabled jumper neither toggles it nor raises OnClick.
    ClickCentre(disabled);
    EXPECT_FALSE(disabled->Closed());
    EXPECT_EQ(clicks, 0);
}

struct HostCase {
    const char *name;
    const char *className; // null: a plain panel without the radio hook
    bool radioEnabled;
    bool expectHook;
    bool expectPanelBackground;
};
void PrintTo(const HostCase &c, std::ostream *os) {
    *os << c.name;
}

class JumperHostTest : public JumperTest, public testing::WithParamInterface<HostCase> {};

TEST_P(JumperHostTest, OnlyAnInformationPanelWithRadioEnabledHearsOfTheClick) {
    const HostCase &c = GetParam();
    const TColor panelColor = 0x00C0FF; // orange, unlike the button face
    RecordingHost *host = nullptr;
    TCustomPanel *parent = Panel;
    // A null class name leaves the jumper on the fixture's plain Panel, which has no radio hook.
    if (c.className) {
        host = new RecordingHost(Window.get(), c.className, c.radioEnabled);
        // The host covers the same rectangle as Panel.
        Place(host, 0, 0, 200, 100);
        parent = host;
    }
    // Both the orange background and the log are applied to whichever parent is in use. The colour
    // makes it visible whether the jumper's background takes the parent's colour.
    parent->SetColor(panelColor);
    TTwoJumper *jumper = AddJumper(20, 20, 34, 18, otUp, parent);
    std::vector<std::string> plainCalls;
    // Binding to the host's own log puts the hook's entries and the OnClick entries in one list,
    // in call order.
    std::vector<std::string> &calls = host ? host->Calls : plainCalls;
    // Recording Closed() at call time shows the jumper has already toggled before its handlers
    // run.
    jumper->OnClick = [&](TObject *sender) {
        EXPECT_EQ(sender, jumper);
        calls.push_back(jumper->Closed() ? "OnClick(closed)" : "OnClick(open)");
    };

    // Pixel (0, 0) lies outside the open body's rounded corner. It shows the parent's colour only
    // for a class named exactly "TRadioPanel", whether or not radio is enabled, and button face
    // otherwise.
    EXPECT_EQ(PixelName(Painted(jumper).pixel(0, 0)),
              ColorName(c.expectPanelBackground ? panelColor : clBtnFace));

    ClickCentre(jumper);

    // When the hook runs, it comes before OnClick, and both see the jumper already closed.
    std::vector<std::string> expected;
    if (c.expectHook) expected.push_back("JumperClicked(closed)");
    expected.push_back("OnClick(closed)");
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(jumper->Closed());
}

// A longer class name gets neither the hook nor the background. With radio disabled, the real
// information panel keeps its background but hears nothing.
INSTANTIATE_TEST_SUITE_P(
    Parents, JumperHostTest,
    testing::Values(HostCase{"InformationPanel", "TRadioPanel", true, true, true},
                    HostCase{"InformationPanelRadioOff", "TRadioPanel", false, false, true},
                    HostCase{"OtherClassName", "TRadioPanelEx", true, false, false},
                    HostCase{"PlainPanel", nullptr, false, false, false}),
    [](const testing::TestParamInfo<HostCase> &info) { return std::string(info.param.name); });

} // namespace
