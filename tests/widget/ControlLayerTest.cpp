// The component layer's own rules, as its callers meet them: hexadecimal text, rounding,
// lifetime across owner and parent, anchoring, mouse routing to windowless children, the
// form's frame and client area, and what closing a form does.

#include "WidgetTestSupport.h"

#include "vcl/Form.h"
#include "vcl/GraphicControl.h"
#include "vcl/MainMenu.h"
#include "vcl/MenuItem.h"
#include "vcl/SysUtils.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <optional>
#include <string>
#include <vector>

namespace {

// ---- Hexadecimal text ----

struct HexReadCase {
    // Doubles as the test name suffix, so each case must have a name that is unique and valid as
    // an identifier.
    const char *name;
    const char16_t *text;
    // std::nullopt means TryReadHex must reject the whole text; a number means it must accept it
    // and give exactly that value.
    std::optional<uint32_t> value;
};

class HexRead : public testing::TestWithParam<HexReadCase> {};

// The optional is compared as a whole, so a rejected text must come back empty and not as zero: ""
// expects std::nullopt while "0" expects 0.
TEST_P(HexRead, AcceptsBareDigitsOnly) {
    EXPECT_EQ(TryReadHex(QString::fromUtf16(GetParam().text)), GetParam().value);
}

// Together the cases say that only bare ASCII hex digits in either case are read. Leading zeros do
// not count towards the eight-digit limit, so twenty digits can still give 0xFFFFFFFF. Any value
// above 32 bits, any blank or newline, sign, prefix, suffix or non-ASCII digit makes the whole
// text fail, even when the rest of it would parse.
INSTANTIATE_TEST_SUITE_P(
    Texts, HexRead,
    testing::Values(
        HexReadCase{"Zero", u"0", 0u}, HexReadCase{"UpperCase", u"2A8", 0x2A8u},
        HexReadCase{"LowerCase", u"2a8", 0x2A8u}, HexReadCase{"MixedCase", u"aBcDeF", 0xABCDEFu},
        HexReadCase{"Largest", u"FFFFFFFF", 0xFFFFFFFFu},
        HexReadCase{"LeadingZerosBeyondEightDigits", u"000000000000FFFFFFFF", 0xFFFFFFFFu},
        HexReadCase{"OneMoreThanFits", u"100000000", std::nullopt},
        HexReadCase{"ExtraDigitAfterLargest", u"FFFFFFFF0", std::nullopt},
        // 2^64 would wrap to zero in a 64-bit accumulator.
        HexReadCase{"SeventeenDigits", u"10000000000000000", std::nullopt},
        HexReadCase{"Empty", u"", std::nullopt}, HexReadCase{"OnlyBlank", u" ", std::nullopt},
        HexReadCase{"LeadingBlank", u" 2A8", std::nullopt},
        HexReadCase{"TrailingBlank", u"2A8 ", std::nullopt},
        HexReadCase{"InnerBlank", u"2 A8", std::nullopt},
        HexReadCase{"TrailingNewline", u"2A8\n", std::nullopt},
        HexReadCase{"CPrefix", u"0x2A8", std::nullopt},
        HexReadCase{"UpperCPrefix", u"0X2A8", std::nullopt},
        HexReadCase{"PrefixAlone", u"0x", std::nullopt},
        HexReadCase{"DollarPrefix", u"$2A8", std::nullopt},
        HexReadCase{"HashPrefix", u"#2A8", std::nullopt},
        HexReadCase{"AssemblerSuffix", u"2A8h", std::nullopt},
        HexReadCase{"Minus", u"-1", std::nullopt}, HexReadCase{"Plus", u"+1", std::nullopt},
        HexReadCase{"LetterAfterF", u"G", std::nullopt},
        HexReadCase{"FullWidthDigits", u"\uFF12\uFF21", std::nullopt},
        HexReadCase{"ArabicIndicDigit", u"\u0663", std::nullopt}),
    [](const testing::TestParamInfo<HexReadCase> &info) { return std::string(info.param.name); });

struct HexWriteCase {
    const char *name;
    uint32_t value;
    // A minimum width: shorter values are padded with zeros up to it, longer ones are written in
    // full, so 0x2A8 with width 1 gives "2A8".
    int digits;
    const char *text;
};

class HexWrite : public testing::TestWithParam<HexWriteCase> {};

// Each case checks both directions. HexText must give exactly the expected upper-case text, and
// TryReadHex must turn that text back into the same value. So a padded text such as "0000000300"
// (ten digits, wider than any 32-bit value) must also be accepted by the reader.
TEST_P(HexWrite, WritesUpperCasePaddedDigitsThatReadBack) {
    const HexWriteCase &c = GetParam();
    const String text = HexText(c.value, c.digits);
    EXPECT_EQ(text, QString::fromLatin1(c.text));
    EXPECT_EQ(TryReadHex(text), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Values, HexWrite,
    testing::Values(HexWriteCase{"ZeroWithoutPadding", 0, 0, "0"},
                    HexWriteCase{"ZeroPadded", 0, 4, "0000"},
                    HexWriteCase{"ExactWidth", 0x2A8, 3, "2A8"},
                    HexWriteCase{"NeverCut", 0x2A8, 1, "2A8"},
                    HexWriteCase{"PaddedUpperCase", 0xabcdef, 8, "00ABCDEF"},
                    HexWriteCase{"Largest", 0xFFFFFFFF, 2, "FFFFFFFF"},
                    HexWriteCase{"WiderThanAnyValue", 0x300, 10, "0000000300"}),
    [](const testing::TestParamInfo<HexWriteCase> &info) { return std::string(info.param.name); });

// ---- Rounding ----

struct RoundCase {
    double value;
    int rounded;
};

// Round sends exact halves to the even neighbour on both sides of zero: 2.5 gives 2, 3.5 gives 4,
// -2.5 gives -2. Every other value goes to the nearest integer.
TEST(Rounding, HalvesGoToTheEvenNeighbourOnBothSidesOfZero) {
    // The last two cases sit at the ends of the 32-bit int range. 2147483646.5 rounds down to the
    // even 2147483646. -2147483647.5 rounds to the even -2147483648, the int minimum, so that
    // result must come back without overflowing.
    const RoundCase cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {4.5, 4},
        {9.5, 10},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {-3.5, -4},
        {2.4999, 2},
        {2.5001, 3},
        {-2.4999, -2},
        {-2.5001, -3},
        {-2.6, -3},
        {-0.4, 0},
        // Just below a half: adding 0.5 and flooring would give 1.
        {0.49999999999999994, 0},
        {0.5000000000000001, 1},
        {-0.5000000000000001, -1},
        {7.0, 7},
        {-7.0, -7},
        {2147483646.5, 2147483646},
        {-2147483647.5, -2147483648},
    };
    // One test covers every case, so the streamed message names the input that failed.
    for (const RoundCase &c : cases)
        EXPECT_EQ(Round(c.value), c.rounded) << "Round(" << c.value << ")";
}

// ---- Lifetime across owner and parent ----

// Counts how often it is destroyed.
template <class Base> class Counted : public Base {
public:
    // Passes the owner on to Base, so the owner registers the object exactly as it would a plain
    // control.
    Counted(TComponent *owner, int &destroyed)
        : Base(owner)
        , FDestroyed(destroyed) {}
    // Runs before Base's destructor whichever path triggers the deletion, so the count shows how
    // many times the object was destroyed, whether through its owner or through its parent.
    ~Counted() override { ++FDestroyed; }

private:
    // A reference, so the counter must outlive the control; the tests keep their counters as
    // locals and delete the controls before returning.
    int &FDestroyed;
};

struct LifetimeCase {
    const char *name;
    // true builds a TWinControl, which has its own QWidget; false builds a windowless
    // TGraphicControl.
    bool windowed;
    // Chooses which of the two links, owner or parent, is deleted first.
    bool ownerGoesFirst;
};

class OwnerAndParent : public testing::TestWithParam<LifetimeCase> {};

// The child is listed by two objects: its owner's component list and its parent's control list.
// Whichever of them goes first must destroy the child exactly once and take it off the other's
// list. Otherwise the second deletion would destroy the child again.
TEST_P(OwnerAndParent, ControlIsDestroyedOnceWhicheverGoesFirst) {
    const LifetimeCase &c = GetParam();
    int destroyed = 0;
    // Neither the owner nor the parent has an owner of its own, so only the test's explicit
    // deletes end them.
    auto *owner = new TComponent(nullptr);
    auto *parent = new TWinControl(nullptr);
    // Calling Widget() before any child is parented means the windowed child's widget is created
    // inside this one, which the assertion on its parent widget then checks.
    parent->Widget(); // children shown on it get their widgets at once
    // The cast is needed because the two branches of the conditional yield different pointer
    // types.
    TControl *child = c.windowed
                          ? static_cast<TControl *>(new Counted<TWinControl>(owner, destroyed))
                          : new Counted<TGraphicControl>(owner, destroyed);
    child->SetBounds(5, 5, 20, 20);
    child->SetParent(parent);
    // A QPointer turns null when its QWidget is destroyed. For the windowless case it is never
    // assigned and stays null.
    QPointer<QWidget> widget;
    if (c.windowed) {
        widget = static_cast<TWinControl *>(child)->Widget();
        ASSERT_EQ(widget->parentWidget(), parent->Widget());
    }
    // Both lists hold the child before any deletion, so the zero counts checked later prove that
    // it was removed.
    ASSERT_EQ(owner->ComponentCount(), 1);
    ASSERT_EQ(parent->ControlCount(), 1);

    if (c.ownerGoesFirst) {
        delete owner;
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(parent->ControlCount(), 0) << "the parent still lists a destroyed child";
        // (10, 10) lies inside the child's bounds, which span 5..24 on both axes, so a null result
        // shows that hit testing no longer finds the destroyed child.
        EXPECT_EQ(parent->ControlAtPos(10, 10, true), nullptr);
        // The parent's widget keeps no QWidget child, so the windowed child's widget went with its
        // control.
        EXPECT_TRUE(parent->Widget()->findChildren<QWidget *>().isEmpty());
        delete parent;
    } else {
        delete parent;
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(owner->ComponentCount(), 0) << "the owner still lists a destroyed child";
        delete owner;
    }
    // Checked again after both deletions: the second delete must not destroy the child a second
    // time.
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(widget.isNull());
}

INSTANTIATE_TEST_SUITE_P(Orders, OwnerAndParent,
                         testing::Values(LifetimeCase{"WindowedOwnerFirst", true, true},
                                         LifetimeCase{"WindowedParentFirst", true, false},
                                         LifetimeCase{"WindowlessOwnerFirst", false, true},
                                         LifetimeCase{"WindowlessParentFirst", false, false}),
                         [](const testing::TestParamInfo<LifetimeCase> &info) {
                             return std::string(info.param.name);
                         });

// One owner for both: its teardown meets the child first or through the parent, depending
// on which was made last.
TEST(OwnerAndParent, OneOwnerOfParentAndChildDestroysEachOnce) {
    // Each pass builds fresh objects and counters. The child is given to the parent only after
    // both exist, so the sole difference between the passes is the order in which the owner holds
    // them.
    for (const bool childMadeFirst : {true, false}) {
        SCOPED_TRACE(childMadeFirst ? "child made first" : "parent made first");
        int childDestroyed = 0, parentDestroyed = 0;
        auto *owner = new TComponent(nullptr);
        Counted<TWinControl> *child = nullptr;
        if (childMadeFirst) child = new Counted<TWinControl>(owner, childDestroyed);
        auto *parent = new Counted<TWinControl>(owner, parentDestroyed);
        if (!childMadeFirst) child = new Counted<TWinControl>(owner, childDestroyed);
        parent->Widget();
        child->SetParent(parent);
        // Watches the child's widget, which the parent's widget holds once the parent is set.
        QPointer<QWidget> widget = child->Widget();

        // Only the owner is deleted; the parent and the child must both go through it.
        delete owner;

        EXPECT_EQ(childDestroyed, 1);
        EXPECT_EQ(parentDestroyed, 1);
        EXPECT_TRUE(widget.isNull());
    }
}

// A child that moves to another parent leaves the first one's list and widget.
TEST(OwnerAndParent, ReparentedChildLeavesItsFormerParent) {
    // Both are stack objects, and second is destroyed before first at the end of scope. The child,
    // owned by first but parented by second, goes through its parent link first, so first must by
    // then no longer list it, as the owner-and-parent tests require.
    TWinControl first(nullptr), second(nullptr);
    first.Widget();
    second.Widget();
    auto *child = new TWinControl(&first);
    child->SetParent(&first);
    QWidget *widget = child->Widget();

    // Both parents already have widgets, so the move must also carry the child's widget across.
    child->SetParent(&second);

    EXPECT_EQ(first.ControlCount(), 0);
    EXPECT_EQ(second.ControlCount(), 1);
    EXPECT_EQ(widget->parentWidget(), second.Widget());
    EXPECT_EQ(child->Widget(), widget) << "a control keeps its one widget for life";
}

// ---- Anchors ----

struct AnchorCase {
    const char *name;
    // akLeft, akTop, akRight and akBottom are combined with |; 0 means no anchors at all.
    TAnchors anchors;
    TRect grown; // bounds once the parent grows from 200x100 to 300x160
};

// Parent is declared before Child, so it is constructed first and Child's initializer can take its
// address as the owner. The child is not deleted by the fixture; Parent frees it as its owner.
class Anchoring : public testing::TestWithParam<AnchorCase> {
protected:
    // A 60x30 child at (20, 10) on a 200x100 parent.
    void SetUp() override {
        // The parent gets its size before the child's bounds and anchors are set, so the expected
        // results are measured from (20, 10, 60, 30) on 200x100.
        Parent.SetBounds(0, 0, 200, 100);
        Child->SetBounds(20, 10, 60, 30);
        Child->SetParent(&Parent);
        Child->SetAnchors(GetParam().anchors);
    }
    TWinControl Parent{nullptr};
    TGraphicControl *Child = new TGraphicControl(&Parent);
};

// The parent grows by 100x60. For RightTop, the gap to the right edge, 200 - 80 = 120, is kept, so
// the left edge moves to 300 - 120 - 60 = 120.
TEST_P(Anchoring, ChildFollowsTheParentGrowing) {
    Parent.SetBounds(0, 0, 300, 160);
    EXPECT_EQ(Child->BoundsRect(), GetParam().grown);
}

// Every size is measured from the placed bounds, so no rounding builds up over a drag.
TEST_P(Anchoring, ResizingStepByStepAndBackRestoresThePlacedBounds) {
    // 37 steps of +3 wide and +7 high take the parent out to 311x359.
    for (int step = 1; step <= 37; ++step)
        Parent.SetBounds(0, 0, 200 + 3 * step, 100 + 7 * step);
    // Counting back down includes step 0, so the loop ends at exactly 200x100 again.
    for (int step = 37; step >= 0; --step)
        Parent.SetBounds(0, 0, 200 + 3 * step, 100 + 7 * step);
    EXPECT_EQ(Child->BoundsRect(), Bounds(20, 10, 60, 30));
}

// AllFour keeps all four gaps: right 120 and bottom 60, so the width becomes 300 - 120 - 20 = 160
// and the height 160 - 60 - 10 = 90. LeftOnly keeps x and centres vertically: the centre at 25 of
// 100 becomes 40 of 160, so the top stays at 25. TopOnly centres horizontally: 50 of 200 becomes
// 75 of 300, so the left becomes 45.
INSTANTIATE_TEST_SUITE_P(
    Sets, Anchoring,
    testing::Values(AnchorCase{"LeftTop", akLeft | akTop, Bounds(20, 10, 60, 30)},
                    AnchorCase{"RightTop", akRight | akTop, Bounds(120, 10, 60, 30)},
                    AnchorCase{"RightBottom", akRight | akBottom, Bounds(120, 70, 60, 30)},
                    AnchorCase{"LeftRightTop", akLeft | akRight | akTop, Bounds(20, 10, 160, 30)},
                    AnchorCase{"LeftTopBottom", akLeft | akTop | akBottom, Bounds(20, 10, 60, 90)},
                    AnchorCase{"AllFour", akLeft | akTop | akRight | akBottom,
                               Bounds(20, 10, 160, 90)},
                    // Centre (50, 25) of 200x100 stays at a quarter: (75, 40) of 300x160.
                    AnchorCase{"None", 0, Bounds(45, 25, 60, 30)},
                    AnchorCase{"LeftOnly", akLeft, Bounds(20, 25, 60, 30)},
                    AnchorCase{"TopOnly", akTop, Bounds(45, 10, 60, 30)}),
    [](const testing::TestParamInfo<AnchorCase> &info) { return std::string(info.param.name); });

// Shrinking to 100x50 would give a width of 100 - 120 - 20 = -40 and a height of 50 - 60 - 10 =
// -20; both are clamped to 0. Growing back to 200x100 brings back 60x30, so clamping does not
// overwrite the placed bounds.
TEST(Anchors, StretchedChildNeverGetsANegativeSize) {
    TWinControl parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    auto *child = new TGraphicControl(&parent);
    child->SetBounds(20, 10, 60, 30);
    child->SetParent(&parent);
    child->SetAnchors(akLeft | akTop | akRight | akBottom);

    parent.SetBounds(0, 0, 100, 50);
    EXPECT_EQ(child->BoundsRect(), Bounds(20, 10, 0, 0));

    parent.SetBounds(0, 0, 200, 100);
    EXPECT_EQ(child->BoundsRect(), Bounds(20, 10, 60, 30));
}

// Bounds set by code while the parent has another size are what anchoring keeps from then.
TEST(Anchors, BoundsSetByCodeBecomeTheNewPlacement) {
    TWinControl parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    auto *child = new TGraphicControl(&parent);
    child->SetBounds(20, 10, 60, 30);
    child->SetParent(&parent);
    child->SetAnchors(akRight | akTop);
    parent.SetBounds(0, 0, 300, 100);

    child->SetBounds(200, 10, 60, 30); // 40 from the right edge instead of 120
    parent.SetBounds(0, 0, 400, 100);

    // The new gap of 300 - 260 = 40 is kept: 400 - 40 - 60 = 300.
    EXPECT_EQ(child->BoundsRect(), Bounds(300, 10, 60, 30));
}

// ---- Mouse routing to windowless children ----

class MouseRouting : public testing::Test {
public:
    // Logs the control's presses, clicks and double clicks under `name`.
    void Watch(TControl *control, const std::string &name) {
        // The second press of a double click carries ssDouble, which is logged as "down double" so
        // that the log tells it apart from a plain press.
        control->OnMouseDown = [this, name](TObject *, TMouseButton, TShiftState shift, int, int) {
            Log.push_back(name + (shift & ssDouble ? " down double" : " down"));
        };
        // The lambdas capture this, so they write into the fixture's own Log, in the order the
        // events arrive.
        control->OnClick = [this, name](TObject *) { Log.push_back(name + " click"); };
        control->OnDblClick = [this, name](TObject *) { Log.push_back(name + " dblclick"); };
    }

protected:
    void SetUp() override {
        // With no frame, the whole 200x100 is client area, so kOnWindow at (150, 80) lies inside
        // it.
        Window.SetBorderStyle(fbsNone);
        Window.SetBounds(0, 0, 200, 100);
        Watch(&Window, "Window");
        Child->SetBounds(20, 20, 40, 30);
        Child->SetParent(&Window);
        Watch(Child, "Child");
        // Shown so that the form has its widgets before QTest sends events to them.
        Window.Show();
    }

    // Events go to the form's client widget. The child is windowless and has no widget, so the
    // form must route each event to it by position.
    QWidget *Client() const { return Window.ClientWidget(); }

    TForm Window{nullptr};
    // Owned by the form, declared after Window for the same construction order as in Anchoring.
    TGraphicControl *Child = new TGraphicControl(&Window);
    std::vector<std::string> Log;
};

struct ClickCase {
    const char *name;
    // Adjusts the fixture before the click; nullptr keeps the plain setup.
    std::function<void(MouseRouting &, TGraphicControl *child)> prepare;
    Qt::MouseButton button;
    QPoint press;
    QPoint release;
    // The exact sequence expected in Log; empty means no handler may run.
    std::vector<std::string> log;
};

// Inside the child, which spans x 20..59 and y 20..49.
const QPoint kOnChild(40, 35);
// Outside the child but inside the 200x100 client area.
const QPoint kOnWindow(150, 80);

class ClickRouting : public MouseRouting, public testing::WithParamInterface<ClickCase> {};

// When the press and release points are the same, a single mouseClick is sent; otherwise the press
// and release go to different points.
TEST_P(ClickRouting, PressAndReleaseReachTheControlUnderThePointer) {
    const ClickCase &c = GetParam();
    if (c.prepare) c.prepare(*this, Child);

    if (c.press == c.release) {
        QTest::mouseClick(Client(), c.button, {}, c.press);
    } else {
        QTest::mousePress(Client(), c.button, {}, c.press);
        QTest::mouseRelease(Client(), c.button, {}, c.release);
    }

    EXPECT_EQ(Log, c.log);
}

// At x = 60 the pointer is just past the child, whose last column is 59. A disabled child still
// takes the hit and passes nothing on, while a hidden child is not hit at all. Without
// csClickEvents, or with the right button, only the press is reported. A release off the child
// gives no click.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClickRouting,
    testing::Values(
        ClickCase{"OverChild",
                  nullptr,
                  Qt::LeftButton,
                  kOnChild,
                  kOnChild,
                  {"Child down", "Child click"}},
        ClickCase{"OverParent",
                  nullptr,
                  Qt::LeftButton,
                  kOnWindow,
                  kOnWindow,
                  {"Window down", "Window click"}},
        ClickCase{"ChildsTopLeftPixel",
                  nullptr,
                  Qt::LeftButton,
                  QPoint(20, 20),
                  QPoint(20, 20),
                  {"Child down", "Child click"}},
        ClickCase{"JustPastChildsRightEdge",
                  nullptr,
                  Qt::LeftButton,
                  QPoint(60, 35),
                  QPoint(60, 35),
                  {"Window down", "Window click"}},
        ClickCase{"DisabledChildSwallowsIt",
                  [](MouseRouting &, TGraphicControl *child) { child->SetEnabled(false); },
                  Qt::LeftButton,
                  kOnChild,
                  kOnChild,
                  {}},
        ClickCase{"HiddenChildLetsItThrough",
                  [](MouseRouting &, TGraphicControl *child) { child->Hide(); },
                  Qt::LeftButton,
                  kOnChild,
                  kOnChild,
                  {"Window down", "Window click"}},
        ClickCase{
            "ChildWithoutClickEvents",
            [](MouseRouting &, TGraphicControl *child) { child->ControlStyle &= ~csClickEvents; },
            Qt::LeftButton,
            kOnChild,
            kOnChild,
            {"Child down"}},
        ClickCase{
            "ReleasedOffTheChild", nullptr, Qt::LeftButton, kOnChild, kOnWindow, {"Child down"}},
        // The parent holds the press, and the release is still in its client area.
        ClickCase{"PressedOnParentReleasedOverChild",
                  nullptr,
                  Qt::LeftButton,
                  kOnWindow,
                  kOnChild,
                  {"Window down", "Window click"}},
        ClickCase{"RightButton", nullptr, Qt::RightButton, kOnChild, kOnChild, {"Child down"}},
        ClickCase{"TopmostOfOverlapping",
                  [](MouseRouting &test, TGraphicControl *child) {
                      // Owned by the form, so the fixture frees it. Its bounds span x 30..69 and y
                      // 25..54, which covers kOnChild. Being added last puts it on top.
                      auto *above = new TGraphicControl(child->Owner());
                      above->SetBounds(30, 25, 40, 30);
                      above->SetParent(child->Parent());
                      test.Watch(above, "Above");
                  },
                  Qt::LeftButton,
                  kOnChild,
                  kOnChild,
                  {"Above down", "Above click"}},
        ClickCase{"BroughtToFront",
                  [](MouseRouting &test, TGraphicControl *child) {
                      auto *above = new TGraphicControl(child->Owner());
                      above->SetBounds(30, 25, 40, 30);
                      above->SetParent(child->Parent());
                      test.Watch(above, "Above");
                      // Lifts the first child back above the one added after it, so the child is
                      // hit again.
                      child->BringToFront();
                  },
                  Qt::LeftButton,
                  kOnChild,
                  kOnChild,
                  {"Child down", "Child click"}}),
    [](const testing::TestParamInfo<ClickCase> &info) { return std::string(info.param.name); });

struct DoubleClickCase {
    const char *name;
    bool childTakesDoubleClicks;
    bool childEnabled;
    QPoint at;
    std::vector<std::string> log;
};

class DoubleClickRouting : public MouseRouting,
                           public testing::WithParamInterface<DoubleClickCase> {};

// Qt reports a double click as press, release, double-click press, release.
TEST_P(DoubleClickRouting, SecondPressIsADoubleClickOnlyWhereItIsWanted) {
    const DoubleClickCase &c = GetParam();
    // Without csDoubleClicks, the second press arrives as an ordinary press and click.
    if (!c.childTakesDoubleClicks) Child->ControlStyle &= ~csDoubleClicks;
    Child->SetEnabled(c.childEnabled);

    // A full first click, then the second press; the explicit release after it completes that
    // press.
    QTest::mouseClick(Client(), Qt::LeftButton, {}, c.at);
    QTest::mouseDClick(Client(), Qt::LeftButton, {}, c.at);
    QTest::mouseRelease(Client(), Qt::LeftButton, {}, c.at);

    EXPECT_EQ(Log, c.log);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleClickRouting,
    testing::Values(
        DoubleClickCase{"ChildWithDoubleClicks",
                        true,
                        true,
                        kOnChild,
                        {"Child down", "Child click", "Child down double", "Child dblclick"}},
        DoubleClickCase{"ChildWithoutDoubleClicks",
                        false,
                        true,
                        kOnChild,
                        {"Child down", "Child click", "Child down", "Child click"}},
        DoubleClickCase{"DisabledChild", true, false, kOnChild, {}},
        DoubleClickCase{"Parent",
                        true,
                        true,
                        kOnWindow,
                        {"Window down", "Window click", "Window down double", "Window dblclick"}}),
    [](const testing::TestParamInfo<DoubleClickCase> &info) {
        return std::string(info.param.name);
    });

// ---- Frame metrics and client size ----

struct FrameCase {
    const char *name;
    TFormBorderStyle style;
    int frameWidth;  // left and right borders
    int frameHeight; // caption and top and bottom borders
};

// Combined with testing::Bool(), each border style runs with and without a main menu: 12
// instances.
class FrameAndClient
    : public testing::TestWithParam<std::tuple<FrameCase, bool /* with main menu */>> {};

TEST_P(FrameAndClient, ClientAreaIsTheOuterSizeLessFrameAndMenu) {
    const auto &[c, withMenu] = GetParam();
    TForm form(nullptr);
    form.SetBorderStyle(c.style);
    if (withMenu) {
        // The menu and its item are owned by the form. The item gives the bar some content before
        // it is attached.
        auto *menu = new TMainMenu(&form);
        auto *item = new TMenuItem(menu);
        item->SetCaption(QStringLiteral("&File"));
        menu->Items()->Add(item);
        form.SetMenu(menu);
    }
    // The bar's height comes out of the client height only when a menu is attached.
    const int menu = withMenu ? kMenuBarHeight : 0;

    // For Sizeable with a menu: client 400 - 8 = 392 wide and 300 - 27 - kMenuBarHeight high.
    form.SetBounds(0, 0, 400, 300);
    EXPECT_EQ(form.ClientWidth(), 400 - c.frameWidth);
    EXPECT_EQ(form.ClientHeight(), 300 - c.frameHeight - menu);
    EXPECT_EQ(form.ClientRect(), Rect(0, 0, form.ClientWidth(), form.ClientHeight()));

    // The reverse sum: for Sizeable, the outer size becomes 258 wide and 177 + menu high.
    form.SetClientSize(250, 150);
    EXPECT_EQ(form.Width(), 250 + c.frameWidth);
    EXPECT_EQ(form.Height(), 150 + c.frameHeight + menu);
    EXPECT_EQ(form.ClientWidth(), 250);
    EXPECT_EQ(form.ClientHeight(), 150);

    // What the user sees is the size the form reports, and showing it changes nothing.
    form.Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.ClientWidget()->size(), QSize(250, 150));
    EXPECT_EQ(form.Width(), 250 + c.frameWidth);
    EXPECT_EQ(form.Height(), 150 + c.frameHeight + menu);

    // Smaller than its frame: an empty client area, never a negative one.
    form.SetBounds(0, 0, 2, 2);
    // For Sizeable, 2 - 8 = -6, which is clamped to 0.
    EXPECT_EQ(form.ClientWidth(), std::max(2 - c.frameWidth, 0));
    EXPECT_EQ(form.ClientHeight(), std::max(2 - c.frameHeight - menu, 0));
}

// Changing the frame or adding a menu keeps the client area; the outer size follows.
TEST_P(FrameAndClient, FrameAndMenuChangesKeepTheClientSize) {
    const auto &[c, withMenu] = GetParam();
    TForm form(nullptr);
    // Every case starts from a sizeable frame; the switch to the case's style afterwards must keep
    // the client area.
    form.SetBorderStyle(fbsSizeable);
    form.SetClientSize(250, 150);

    form.SetBorderStyle(c.style);
    // Created in both branches but attached only when withMenu is true, so a menu that is merely
    // owned must not change any size.
    auto *menu = new TMainMenu(&form);
    if (withMenu) form.SetMenu(menu);

    EXPECT_EQ(form.ClientWidth(), 250);
    EXPECT_EQ(form.ClientHeight(), 150);
    EXPECT_EQ(form.Width(), 250 + c.frameWidth);
    EXPECT_EQ(form.Height(), 150 + c.frameHeight + (withMenu ? kMenuBarHeight : 0));

    // Detaching the menu gives its height back to the outer size, not to the client.
    form.SetMenu(nullptr);
    EXPECT_EQ(form.ClientHeight(), 150);
    EXPECT_EQ(form.Height(), 150 + c.frameHeight);
}

INSTANTIATE_TEST_SUITE_P(
    BorderStyles, FrameAndClient,
    testing::Combine(testing::Values(FrameCase{"None", fbsNone, 0, 0},
                                     FrameCase{"Single", fbsSingle, 6, 25},
                                     FrameCase{"Sizeable", fbsSizeable, 8, 27},
                                     FrameCase{"Dialog", fbsDialog, 6, 25},
                                     FrameCase{"ToolWindow", fbsToolWindow, 6, 21},
                                     FrameCase{"SizeToolWin", fbsSizeToolWin, 8, 23}),
                     testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<FrameCase, bool>> &info) {
        // Yields names such as "Sizeable" and "SizeableWithMenu".
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "WithMenu" : "");
    });

// ---- Fitting on the screen ----

// A window on screen is fitted with the frame the platform reports, which here is not the
// frame table's: it ends flush with the edge it crossed, or stays where it fits.
TEST(FullyVisible, AShownWindowIsFittedWithItsReportedFrame) {
    TForm form(nullptr);
    form.SetBorderStyle(fbsSizeToolWin);
    form.SetClientSize(200, 100);
    form.Show();
    QCoreApplication::processEvents();
    // frameMargins() comes from the platform window; with no frame, the reported frame and the
    // table would not differ and there would be nothing to test.
    if (form.Widget()->windowHandle()->frameMargins().isNull())
        GTEST_SKIP() << "the platform reports no frame";
    // The screen's available area excludes space the desktop reserves, and it is the area the
    // window must end up inside.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char *name;
        QPoint place;
        QPoint fitted; // of the frame's top-left corner; (-1, -1): flush bottom right
    };
    // One place that already fits, one that crosses the top-left corner and should land on the
    // area's corner, and one whose frame runs past the bottom-right corner and should end flush
    // with it.
    const Case cases[] = {
        {"fits", {40, 30}, {40, 30}},
        {"past the top left", {-30, -12}, area.topLeft()},
        {"past the bottom right", {area.right() - 50, area.bottom() - 20}, {-1, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the position changes; the outer size is kept from before.
        form.SetBounds(c.place.x(), c.place.y(), form.Width(), form.Height());
        // Lets the platform apply the move before MakeFullyVisible reads where the window actually
        // is.
        QCoreApplication::processEvents();

        form.MakeFullyVisible();
        QCoreApplication::processEvents();

        // frameGeometry() includes the platform's frame, unlike the widget's plain geometry.
        const QRect frame = form.Widget()->frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << frame.x() << ", " << frame.y();
        if (c.fitted == QPoint(-1, -1))
            EXPECT_EQ(frame.bottomRight(), area.bottomRight());
        else
            EXPECT_EQ(frame.topLeft(), c.fitted);
        // The form's Left and Top must report the top-left corner of the frame the platform drew.
        EXPECT_EQ(QPoint(form.Left(), form.Top()), frame.topLeft());
    }
}

// ---- Closing ----

struct CloseCase {
    const char *name;
    bool queryAllows;
    std::optional<TCloseAction> action; // what OnClose sets, if anything
    // Whether the window is still shown once the close is over.
    bool staysOnScreen;
    // Whether it is left minimized.
    bool minimized;
};

struct CloseRecord {
    std::vector<TCloseAction> offered; // the action each OnClose call was offered
};

// c and record are captured by reference, so the handlers read and write the caller's objects.
void HookClose(TForm &form, const CloseCase &c, CloseRecord &record) {
    // canClose is overwritten whatever value it came in with.
    form.OnCloseQuery = [&c](TObject *, bool &canClose) { canClose = c.queryAllows; };
    form.OnClose = [&c, &record](TObject *, TCloseAction &action) {
        // The offered action is recorded before any override, so the test sees the default.
        record.offered.push_back(action);
        // With no action in the case, the offered one stands.
        if (c.action) action = *c.action;
    };
}

// The bool chooses between a close() on the QWidget, as the window's close button would do, and
// the form's own Close().
class SecondaryFormClose
    : public testing::TestWithParam<std::tuple<CloseCase, bool /* by the window's button */>> {};

TEST_P(SecondaryFormClose, OnCloseDecidesWhatHappensToTheWindow) {
    const auto &[c, byWindowButton] = GetParam();
    TForm form(nullptr);
    // A main form's close ends the program, which MainFormClose covers, so this test must not use
    // one.
    ASSERT_NE(Application->MainForm(), &form);
    CloseRecord record;
    HookClose(form, c, record);
    form.Show();

    // QWidget::close() returns whether the widget was closed, which should be true exactly when
    // the form leaves the screen.
    if (byWindowButton)
        EXPECT_EQ(form.Widget()->close(), !c.staysOnScreen);
    else
        form.Close();

    // The form and its widget must agree on both visibility and minimized state.
    EXPECT_EQ(form.Widget()->isVisible(), c.staysOnScreen);
    EXPECT_EQ(form.Visible(), c.staysOnScreen);
    EXPECT_EQ(form.WindowState() == wsMinimized, c.minimized);
    EXPECT_EQ(form.Widget()->isMinimized(), c.minimized);
    EXPECT_EQ(record.offered,
              c.queryAllows ? std::vector<TCloseAction>{caHide} : std::vector<TCloseAction>{})
        << "a secondary form is offered caHide, and only once the query allows closing";
}

// A secondary form whose OnClose says caFree is gone once the event loop comes round,
// and a form its owner freed first is not freed again.
TEST(SecondaryFormFree, IsFreedAfterItsHandlerReturns) {
    TComponent owner(nullptr);
    auto *form = new TForm(&owner);
    form->OnClose = [](TObject *, TCloseAction &action) { action = caFree; };
    form->Show();
    const QPointer<QWidget> window = form->Widget();

    // caFree hides the window at once but frees it later, since the form is still inside its own
    // handler.
    form->Close();
    EXPECT_FALSE(window->isVisible());
    ASSERT_TRUE(window) << "still there while its handler runs";
    // Delivers the queued free.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(window);
    // Freeing the form also removes it from its owner's list.
    EXPECT_EQ(owner.ComponentCount(), 0);

    // The second form queues its free and is then deleted directly. Delivering the queue
    // afterwards must not touch it again, and the test passes by reaching its end.
    auto *freedByOwner = new TForm(&owner);
    freedByOwner->OnClose = [](TObject *, TCloseAction &action) { action = caFree; };
    freedByOwner->Show();
    freedByOwner->Close();
    delete freedByOwner;
    QCoreApplication::sendPostedEvents();
}

// For a secondary form, only Default and Hide take it off the screen. QueryRefuses never reaches
// OnClose, and Minimize stays on screen minimized.
INSTANTIATE_TEST_SUITE_P(
    Actions, SecondaryFormClose,
    testing::Combine(testing::Values(CloseCase{"Default", true, std::nullopt, false, false},
                                     CloseCase{"QueryRefuses", false, std::nullopt, true, false},
                                     CloseCase{"None", true, caNone, true, false},
                                     CloseCase{"Hide", true, caHide, false, false},
                                     CloseCase{"Minimize", true, caMinimize, true, true}),
                     testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<CloseCase, bool>> &info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "ByWindowButton" : "ByCode");
    });

class MainFormClose : public testing::TestWithParam<CloseCase> {
protected:
    // Deleting a null Form does nothing, so an early failed assertion leaves nothing to clean up.
    void TearDown() override { delete Form; }
    TForm *Form = nullptr;
};

// The program runs its event loop and the main form is closed from within it. Run starts
// afresh, so the outcome does not depend on earlier tests; a close that does not end the
// program is followed by a quit of the loop, so the test ends either way.
TEST_P(MainFormClose, AnyActionButNoneEndsTheProgram) {
    const CloseCase &c = GetParam();
    ASSERT_EQ(Application->MainForm(), nullptr);
    // Fills Form through its reference argument; the assertion that follows checks that the first
    // form created becomes the main form.
    Application->CreateForm(Form);
    ASSERT_EQ(Application->MainForm(), Form);
    CloseRecord record;
    HookClose(*Form, c, record);
    bool closed = false, terminatedByClose = false, visibleAfterClose = false;
    // Queued with a zero delay, it runs only once Run's event loop has started.
    QTimer::singleShot(0, qApp, [&] {
        closed = true;
        Form->Close();
        // Read right after Close, to tell whether the close itself ended the program.
        terminatedByClose = Application->Terminated();
        visibleAfterClose = Form->Widget()->isVisible();
        // Ends the loop so that Run returns even when the close left the program running.
        if (!terminatedByClose) QCoreApplication::exit(0);
    });

    Application->Run();

    ASSERT_TRUE(closed) << "Run returned before its event loop ran";
    // For the main form, only Default, Hide and Minimize end the program.
    const bool ends = !c.staysOnScreen;
    EXPECT_EQ(terminatedByClose, ends);
    EXPECT_EQ(Application->Terminated(), ends);
    EXPECT_EQ(visibleAfterClose, !ends);
    // A main form is offered caFree rather than caHide.
    EXPECT_EQ(record.offered,
              c.queryAllows ? std::vector<TCloseAction>{caFree} : std::vector<TCloseAction>{});
}

// Unlike a secondary form, a main form asked to minimize still ends the program and does not stay
// on screen.
INSTANTIATE_TEST_SUITE_P(
    Actions, MainFormClose,
    testing::Values(CloseCase{"Default", true, std::nullopt, false, false},
                    CloseCase{"QueryRefuses", false, std::nullopt, true, false},
                    CloseCase{"None", true, caNone, true, false},
                    CloseCase{"Hide", true, caHide, false, false},
                    CloseCase{"Minimize", true, caMinimize, false, false}),
    [](const testing::TestParamInfo<CloseCase> &info) { return std::string(info.param.name); });

} // namespace
