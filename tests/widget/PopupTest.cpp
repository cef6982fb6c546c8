// The popup window of a highlight circle: how hovering opens and closes it, how it is
// built and laid out, where it lands on the screen, and what becomes of the information
// panel moved into it.

#include "HighlightBoard.h"
#include "WidgetTestSupport.h"
#include "vcl/Button.h"
#include "vcl/Memo.h"
#include "vcl/Screen.h"
#include "vcl/StatusBar.h"

#include <QCoreApplication>
#include <QWindow>
#include <algorithm>
#include <string>

namespace {

// The circle's rectangle on the picture, shared by every test here; its screen centre is where
// hovering and clicking aim.
constexpr TRect kCircle = {40, 40, 90, 80};
// The panel's designed place: right of the host window, so the popup covers nothing.
constexpr int kPanelLeft = 330, kPanelTop = 30;

// Fixture for hover behaviour: one panel and one circle that holds it, both shown, with the
// pointer parked off the board so the first move onto the circle counts as entering it.
class PopupHoverTest : public testing::Test {
protected:
    void SetUp() override {
        // The panel is made before the circle because AddCircle is handed the panel pointer as the
        // contents of the circle's popup.
        Panel = Board.AddPanel(QStringLiteral("BasePanel"), kPanelLeft, kPanelTop, 185, 145);
        Circle = Board.AddCircle(QStringLiteral("BaseHighlight"), QStringLiteral("Base Address"),
                                 htSettings, kCircle, Panel);
        Board.ShowAndPaint();
        MovePointer(Board.ScreenSpotOffBoard());
    }

    // Opens the popup only by hovering and returns whatever the circle holds afterwards, which is
    // null if hovering opened nothing.
    TPopupForm *OpenByHover() {
        MovePointer(ScreenCentre(Circle));
        return Circle->Popup();
    }
    // Reads the check mark of the circle's entry, found by the circle's title under the &Settings
    // menu; a missing entry counts as unchecked. The tests use it to see the menu follow the
    // pinned state.
    bool Checked() const {
        const TMenuItem *entry = Board.Entry(QStringLiteral("&Settings"), Circle->Title());
        return entry && entry->Checked();
    }

    HighlightBoard Board;
    TRadioPanel *Panel = nullptr;
    TBoardHighlight *Circle = nullptr;
};

TEST_F(PopupHoverTest, HoverOpensThePopupAndLeavingElsewhereClosesItUnlessPinned) {
    struct Case {
        const char *name;
        bool clickFirst;
    };
    // Both cases run on one fixture: the first ends with its popup closed and the pointer off the
    // board, which is the state the second case starts from.
    for (const Case &c : {Case{"unpinned", false}, Case{"pinned by a click", true}}) {
        SCOPED_TRACE(c.name);
        TPopupForm *popup = OpenByHover();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->Widget()->isVisible());
        EXPECT_TRUE(Circle->Lit());
        EXPECT_FALSE(Circle->Pinned());
        // A click on the lit circle pins its popup and checks the menu entry; hovering alone does
        // neither.
        if (c.clickFirst) ClickCentre(Circle);
        EXPECT_EQ(Checked(), c.clickFirst);

        MovePointer(Board.ScreenSpotOffBoard());

        // Leaving for a spot off the board closes only the unpinned popup; a pinned one stays
        // shown, lit and checked.
        EXPECT_EQ(popup->Widget()->isVisible(), c.clickFirst);
        EXPECT_EQ(Circle->Lit(), c.clickFirst);
        EXPECT_EQ(Checked(), c.clickFirst);
        // Close() ends both cases the same way, unlit and unchecked, whether the popup was still
        // showing or not.
        popup->Close();
        EXPECT_FALSE(Circle->Lit());
        EXPECT_FALSE(Checked());
    }
}

TEST_F(PopupHoverTest, PointerMovedOntoThePopupPinsItUntilItLeavesThePopup) {
    TPopupForm *popup = OpenByHover();
    ASSERT_NE(popup, nullptr);
    auto *memo = PopupChild<TMemo>(popup, "StatusMemo");
    auto *done = PopupChild<TButton>(popup, "DoneButton");
    ASSERT_TRUE(memo && done);

    // Moving from the circle onto a child of the popup pins it, but unlike a click this pin sets
    // ClosesWhenPointerLeaves, so leaving the popup later still closes it.
    MovePointer(ScreenCentre(memo));
    EXPECT_TRUE(popup->Widget()->isVisible());
    EXPECT_TRUE(Circle->Pinned());
    EXPECT_TRUE(popup->ClosesWhenPointerLeaves());
    EXPECT_TRUE(Checked());

    // Between the popup's own children, and onto its panel, the pointer stays inside.
    for (const TControl *inside :
         {static_cast<const TControl *>(done), static_cast<const TControl *>(Panel),
          static_cast<const TControl *>(memo)}) {
        SCOPED_TRACE(inside->Name().toStdString());
        MovePointer(ScreenCentre(inside));
        EXPECT_TRUE(popup->Widget()->isVisible());
    }

    // Leaving the popup altogether closes it, drops the leave-to-close flag and clears both the
    // light and the check.
    MovePointer(Board.ScreenSpotOffBoard());
    EXPECT_FALSE(popup->Widget()->isVisible());
    EXPECT_FALSE(popup->ClosesWhenPointerLeaves());
    EXPECT_FALSE(Circle->Lit());
    EXPECT_FALSE(Checked());
}

TEST_F(PopupHoverTest, PopupPinnedByAClickStaysWhenThePointerLeavesIt) {
    TPopupForm *popup = OpenByHover();
    ASSERT_NE(popup, nullptr);
    ClickCentre(Circle);
    auto *memo = PopupChild<TMemo>(popup, "StatusMemo");
    ASSERT_NE(memo, nullptr);

    // Passing over the memo and then away must not turn the click's pin into a leave-to-close pin.
    MovePointer(ScreenCentre(memo));
    MovePointer(Board.ScreenSpotOffBoard());

    EXPECT_TRUE(popup->Widget()->isVisible());
    EXPECT_FALSE(popup->ClosesWhenPointerLeaves());
}

TEST_F(PopupHoverTest, ClosedPopupComesBackAsTheSameWindowWhereTheUserLeftIt) {
    TPopupForm *popup = OpenByHover();
    ASSERT_NE(popup, nullptr);
    ClickCentre(Circle);
    // The user drags and enlarges the window; the window manager reports it.
    popup->Widget()->move(350, 60);
    popup->Widget()->resize(popup->Widget()->width() + 40, popup->Widget()->height() + 30);
    // Lets the move and resize events reach the form, so BoundsRect reports the new place before
    // it is recorded.
    QCoreApplication::processEvents();
    const TRect left = popup->BoundsRect();
    ASSERT_EQ(left.Left, 350);
    // Taken now so that, after showing again, an unchanged count proves no second form was
    // created.
    const int forms = Application->FormCount();

    popup->Widget()->close(); // the close box
    ASSERT_FALSE(popup->Widget()->isVisible());
    EXPECT_FALSE(Circle->Lit());
    // The pointer leaves first so that the next move onto the circle is a fresh hover.
    MovePointer(Board.ScreenSpotOffBoard());
    MovePointer(ScreenCentre(Circle));

    EXPECT_EQ(Circle->Popup(), popup);
    EXPECT_EQ(Application->FormCount(), forms);
    EXPECT_TRUE(popup->Widget()->isVisible());
    EXPECT_EQ(popup->BoundsRect(), left);
    EXPECT_EQ(popup->Widget()->pos(), QPoint(350, 60));
    EXPECT_FALSE(Circle->Pinned()) << "shown again by hovering, not pinned";
}

// The client-area layout for panels of several shapes. CW and CH are the client size the
// children are placed in: at least 194 x 122 outer, the frame being 8 wide and 23 high.
struct LayoutCase {
    const char *name;
    // memoHeight goes to the panel through SetMemoHeight; clientWidth and clientHeight are the
    // expected client size. The height follows panelHeight + 1 + memoHeight + 6 + 25 + 19, for
    // example 145 + 1 + 58 + 6 + 25 + 19 = 254.
    int panelWidth, panelHeight, memoHeight;
    int clientWidth, clientHeight;
};
// Gives gtest the case's name for its failure output.
void PrintTo(const LayoutCase &c, std::ostream *os) {
    *os << c.name;
}

class PopupLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(PopupLayoutTest, PanelMemoButtonsAndStatusBarStackFromTheTop) {
    const LayoutCase &c = GetParam();
    HighlightBoard board;
    TRadioPanel *panel =
        board.AddPanel(QStringLiteral("Panel"), kPanelLeft, kPanelTop, c.panelWidth, c.panelHeight);
    panel->SetMemoHeight(c.memoHeight);
    TBoardHighlight *circle = board.AddCircle(QStringLiteral("Circle"), QStringLiteral("Spot"),
                                              htSettings, kCircle, panel);
    board.ShowAndPaint();

    // ShowPopup opens the popup directly, with no pointer movement at all.
    circle->ShowPopup();
    TPopupForm *popup = circle->Popup();
    ASSERT_NE(popup, nullptr);

    const int cw = c.clientWidth, ch = c.clientHeight;
    EXPECT_EQ(popup->ClientWidth(), cw);
    EXPECT_EQ(popup->ClientHeight(), ch);
    EXPECT_EQ(popup->Width(), cw + 8);
    EXPECT_EQ(popup->Height(), ch + 23);
    // The minimum size equals the built size, so the user can enlarge the popup but never shrink
    // it below its layout.
    EXPECT_EQ(popup->MinWidth(), popup->Width());
    EXPECT_EQ(popup->MinHeight(), popup->Height());
    // The Qt widget is sized to the client area alone, while Width and Height include the 8 and 23
    // of the frame.
    EXPECT_EQ(popup->Widget()->size(), QSize(cw, ch)) << "the window shows the client area";

    struct Child {
        const char *name;
        TRect bounds;
        TAnchors anchors;
    };
    // Built from the bottom up: status bar in the last 19 rows, buttons 25 high directly above it,
    // memo 6 rows above the buttons and 6 in from each side. Next is centred, so a 186-wide client
    // puts it at (186 - 58) / 2 = 64.
    const Child children[] = {
        {"PopupStatus", Bounds(0, ch - 19, cw, 19), akLeft | akRight | akBottom},
        {"PreviousButton", Bounds(6, ch - 44, 58, 25), akLeft | akBottom},
        {"NextButton", Bounds((cw - 58) / 2, ch - 44, 58, 25), akBottom},
        {"DoneButton", Bounds(cw - 64, ch - 44, 58, 25), akRight | akBottom},
        {"StatusMemo", Bounds(6, ch - 44 - 6 - c.memoHeight, cw - 12, c.memoHeight),
         akLeft | akTop | akRight | akBottom},
    };
    for (const Child &child : children) {
        SCOPED_TRACE(child.name);
        auto *control = dynamic_cast<TControl *>(popup->FindComponent(child.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->Parent(), popup);
        EXPECT_EQ(control->BoundsRect(), child.bounds);
        EXPECT_EQ(control->Anchors(), child.anchors);
    }
    // The panel sits at the client's top-left corner at its own designed size, even when the
    // client is wider, as with 177 in 186.
    EXPECT_EQ(panel->BoundsRect(), Bounds(0, 0, c.panelWidth, c.panelHeight));
    EXPECT_LE(c.panelHeight, PopupChild<TMemo>(popup, "StatusMemo")->Top() - 1)
        << "any extra height lies between the panel and the memo";
}

// WideGrid: 265 + 8 = 273 is above the 194 minimum, so the client keeps the panel's width, and 161
// + 124 + 51 = 336 rows. TextOnly9High: 9 + 58 + 51 = 118 rows, 141 outer, already above the 122
// minimum.
INSTANTIATE_TEST_SUITE_P(
    Panels, PopupLayoutTest,
    testing::Values(
        // 185 + 8 is below the minimum width, so the client is 186 wide; the memo takes
        // rows 146-203, the buttons 210-234 and the status bar 235-253.
        LayoutCase{"Base145High", 185, 145, 58, 186, 254},
        LayoutCase{"WideGrid", 265, 161, 124, 265, 336},
        LayoutCase{"TextOnly9High", 177, 9, 58, 186, 118},
        // 1 + 20 + 51 = 72 rows make 95 outer, raised to 122.
        LayoutCase{"RaisedToMinimumHeight", 300, 1, 20, 300, 99}),
    [](const testing::TestParamInfo<LayoutCase> &info) { return std::string(info.param.name); });

// A popup is as wide as its panel whatever its title: a title that does not fit is the
// window manager's to shorten. It opens where its panel was designed, on either side of
// the picture.
TEST(PopupBuild, IsAsWideAsItsPanelWhateverItsTitle) {
    // The picture is moved to x = 300 and the host widened to fit it, so a panel at 150 lies left
    // of the picture and one at 480 lies right of it.
    constexpr int kPictureLeft = 300;
    const QString longTitle = QStringLiteral("A Title Far Longer Than Any Panel Is Wide");
    struct Case {
        const char *name;
        QString title;
        int panelLeft;
    };
    const Case cases[] = {
        {"short title", QStringLiteral("Spot"), 480},
        {"long title, right of the picture", longTitle, 480},
        {"long title, left of the picture", longTitle, 150},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own board, so nothing carries over between titles.
        HighlightBoard board;
        board.Host->SetClientSize(kPictureLeft + 400, HighlightBoard::kHostHeight);
        board.Board->SetBounds(kPictureLeft, HighlightBoard::kBoardTop, HighlightBoard::kBoardSize,
                               HighlightBoard::kBoardSize);
        TRadioPanel *panel = board.AddPanel(QStringLiteral("Panel"), c.panelLeft, 30, 185, 145);
        TBoardHighlight *circle =
            board.AddCircle(QStringLiteral("Circle"), c.title, htSettings, kCircle, panel);
        board.ShowAndPaint();
        circle->ShowPopup();
        const TPopupForm *popup = circle->Popup();
        ASSERT_NE(popup, nullptr);

        // 185 + 8 is below the minimum outer width of 194.
        EXPECT_EQ(popup->Width(), 194);
        EXPECT_EQ(popup->MinWidth(), popup->Width());
        // The left edge is the panel's designed left on both sides of the picture, with no shift
        // for the length of the title.
        EXPECT_EQ(popup->Left(), c.panelLeft);
    }
}

TEST(PopupBuild, TakesItsCaptionWithoutAmpersandsAndItsKindAsTag) {
    struct Case {
        const char *name;
        THighlightType kind;
        const char *title;
        const char *caption;
    };
    // Every ampersand is dropped, a doubled one included, so "Clock && Rate" keeps the spaces on
    // either side as "Clock  Rate".
    for (const Case &c : {Case{"options", htOptions, "&Connector P2", "Connector P2"},
                          Case{"settings", htSettings, "Clock && Rate", "Clock  Rate"},
                          Case{"calibration", htCalibration, "Gain", "Gain"}}) {
        SCOPED_TRACE(c.name);
        HighlightBoard board;
        TBoardHighlight *circle =
            board.AddCircle(QStringLiteral("Circle"), QString::fromUtf8(c.title), c.kind, kCircle);
        board.ShowAndPaint();
        circle->ShowPopup();
        const TPopupForm *popup = circle->Popup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->Caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(popup->Widget()->windowTitle(), QString::fromUtf8(c.caption));
        // The kind is stored in Tag as its enum value.
        EXPECT_EQ(popup->Tag, c.kind);
        EXPECT_EQ(popup->Owner(), circle);
        EXPECT_EQ(popup->Highlight(), circle);
        EXPECT_EQ(popup->BorderStyle(), fbsSizeToolWin);
        EXPECT_EQ(popup->FormStyle(), fsStayOnTop);
        // Transient for the circle's window, and above every other window.
        EXPECT_TRUE(popup->Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
        // The window handle has to exist before its transient parent can be compared; the parent
        // is the host's window, not the board's.
        ASSERT_NE(popup->Widget()->windowHandle(), nullptr);
        EXPECT_EQ(popup->Widget()->windowHandle()->transientParent(),
                  board.Host->Widget()->windowHandle());
        // PopupStatus is the same control that is found by name, with a single flat panel that
        // starts empty.
        EXPECT_EQ(popup->PopupStatus, PopupChild<TStatusBar>(popup, "PopupStatus"));
        ASSERT_EQ(popup->PopupStatus->PanelCount(), 1);
        EXPECT_EQ(popup->PopupStatus->Panels(0).Bevel, pbNone);
        EXPECT_EQ(popup->PopupStatus->Panels(0).Text, "");
    }
}

TEST(PopupBuild, CircleWithoutPanelGetsABarePopupBelowThePictureWithDoneFocused) {
    HighlightBoard board;
    TBoardHighlight *circle =
        board.AddCircle(QStringLiteral("Circle"), QStringLiteral("Bare"), htOptions, kCircle);
    board.ShowAndPaint();

    circle->ShowPopup();
    // Lets the pending focus change arrive before focusWidget is read.
    QCoreApplication::processEvents();
    const TPopupForm *popup = circle->Popup();
    ASSERT_NE(popup, nullptr);

    // Without a panel the popup still takes the minimum width of 194; its 141 outer rows are 118
    // client rows plus the 23 of the frame.
    EXPECT_EQ(popup->Width(), 194);
    EXPECT_EQ(popup->Height(), 141);
    const int pictureBottom = HighlightBoard::kBoardTop + HighlightBoard::kBoardSize;
    // With no panel to place it, the popup goes under the picture, aligned with its left edge and
    // 38 rows below its bottom.
    EXPECT_EQ(popup->Left(), HighlightBoard::kBoardLeft);
    EXPECT_EQ(popup->Top(), pictureBottom + 38);
    const auto *memo = PopupChild<TMemo>(popup, "StatusMemo");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Height(), 58);
    EXPECT_EQ(memo->Text(), "");
    EXPECT_TRUE(memo->ReadOnly());
    EXPECT_EQ(memo->ScrollBars(), ssVertical);
    const auto *done = PopupChild<TButton>(popup, "DoneButton");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(popup->Widget()->focusWidget(), done->Widget());
}

// Where a popup lands: the panel's designed place, pushed back onto the screen.
TEST(PopupBuild, StaysOnTheScreenAtBothEdges) {
    const int screenWidth = Screen.Width(), screenHeight = Screen.Height();
    // The screen has to be larger than the popup for the clamping cases to mean anything.
    ASSERT_GT(screenWidth, 400);
    ASSERT_GT(screenHeight, 300);
    // A 185 x 145 panel gives a 194 x 277 popup.
    const int width = 194, height = 277;
    struct Case {
        const char *name;
        int panelLeft, panelTop;
        int left, top;
    };
    // Left is clamped to 0 .. screenWidth - 194 and top to 0 .. screenHeight - 277; at screenWidth
    // - 100 the right edge would be 94 columns past the screen, so the popup moves flush with it.
    const Case cases[] = {
        {"as designed", 320, 20, 320, 20},
        {"negative left and top go to 0", -70, -5, 0, 0},
        {"past the right edge goes flush", screenWidth - 100, 20, screenWidth - width, 20},
        {"past the bottom edge goes flush", 320, screenHeight - 50, 320, screenHeight - height},
        {"past both far edges", screenWidth, screenHeight, screenWidth - width,
         screenHeight - height},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HighlightBoard board;
        TRadioPanel *panel =
            board.AddPanel(QStringLiteral("Panel"), c.panelLeft, c.panelTop, 185, 145);
        TBoardHighlight *circle = board.AddCircle(QStringLiteral("Circle"), QStringLiteral("Spot"),
                                                  htSettings, kCircle, panel);
        board.ShowAndPaint();
        circle->ShowPopup();
        ASSERT_NE(circle->Popup(), nullptr);
        EXPECT_EQ(circle->Popup()->BoundsRect(), Bounds(c.left, c.top, width, height));
        // The widget's position agrees with BoundsRect, so the clamp reaches the real window and
        // not only the form's record.
        EXPECT_EQ(circle->Popup()->Widget()->pos(), QPoint(c.left, c.top));
    }
}

TEST(PopupBuild, WiderThanTheScreenEndsFlushRightWithItsLeftEdgeOff) {
    HighlightBoard board;
    // A panel 100 wider than the screen gives a popup Screen.Width() + 108 wide; pushed flush
    // right, its left edge lands at -108, so the right edge takes precedence over the left one.
    TRadioPanel *panel = board.AddPanel(QStringLiteral("Panel"), 40, 20, Screen.Width() + 100, 9);
    TBoardHighlight *circle = board.AddCircle(QStringLiteral("Circle"), QStringLiteral("Spot"),
                                              htSettings, kCircle, panel);
    board.ShowAndPaint();
    circle->ShowPopup();
    ASSERT_NE(circle->Popup(), nullptr);
    EXPECT_EQ(circle->Popup()->Left(), Screen.Width() - (Screen.Width() + 108));
    EXPECT_EQ(circle->Popup()->Left() + circle->Popup()->Width(), Screen.Width());
}

// Centring the picture on its window moves the popups with it.
TEST(PopupBuild, FollowsThePictureWhenItCentresItself) {
    HighlightBoard board;
    // With centring on, the board's Left and Top move away from the designed place while
    // DesignedLeft keeps it.
    board.Board->SetCenterOnForm(true);
    TRadioPanel *panel = board.AddPanel(QStringLiteral("Panel"), 320, 30, 185, 145);
    TBoardHighlight *circle = board.AddCircle(QStringLiteral("Circle"), QStringLiteral("Spot"),
                                              htSettings, kCircle, panel);
    board.ShowAndPaint();
    ASSERT_EQ(board.Board->DesignedLeft(), HighlightBoard::kBoardLeft);
    const int shiftX = board.Board->Left() - HighlightBoard::kBoardLeft;
    const int shiftY = board.Board->Top() - HighlightBoard::kBoardTop;
    // A zero shift would prove nothing, so the test needs centring to actually move the picture.
    ASSERT_NE(shiftX, 0);

    circle->ShowPopup();
    ASSERT_NE(circle->Popup(), nullptr);
    // The popup keeps its panel's designed place plus the same shift as the picture.
    EXPECT_EQ(circle->Popup()->Left(), 320 + shiftX);
    EXPECT_EQ(circle->Popup()->Top(), 30 + shiftY);
}

// A panel that counts its destruction.
class CountedPanel : public TRadioPanel {
public:
    // destroyed is held by reference, so the count outlives the panel and can still be read after
    // the board is gone.
    CountedPanel(TComponent *owner, int &destroyed)
        : TRadioPanel(owner)
        , FDestroyed(destroyed) {}
    ~CountedPanel() override { ++FDestroyed; }

private:
    int &FDestroyed;
};

TEST(PopupPanel, MovesIntoThePopupForGood) {
    HighlightBoard board;
    int destroyed = 0;
    // The host is the panel's owner from construction; AddPanel is handed this counted panel to
    // use.
    TRadioPanel *panel = board.AddPanel(QStringLiteral("Panel"), 320, 30, 185, 145,
                                        new CountedPanel(board.Host, destroyed));
    // The anchors the panel is to have inside the popup, checked once it has moved there.
    panel->SetFinalAnchors(akLeft | akTop | akRight);
    panel->SetLines({QStringLiteral("First line"), QString(), QStringLiteral("Third line")});
    bool activated = false;
    // Records whether activating the popup reaches the panel's own handler.
    panel->OnActivate = [&activated](TObject *) { activated = true; };
    TBoardHighlight *circle = board.AddCircle(QStringLiteral("Circle"), QStringLiteral("Spot"),
                                              htSettings, kCircle, panel);
    board.ShowAndPaint();
    ASSERT_FALSE(panel->Visible()) << "waits hidden on the window";

    circle->ShowPopup();
    TPopupForm *popup = circle->Popup();
    ASSERT_NE(popup, nullptr);

    // Showing the popup reparents the panel, but ownership stays with the host.
    EXPECT_EQ(panel->Parent(), popup);
    EXPECT_EQ(panel->Owner(), board.Host) << "the window still owns it";
    EXPECT_TRUE(panel->Visible());
    EXPECT_TRUE(panel->InPopup());
    EXPECT_EQ(panel->Anchors(), akLeft | akTop | akRight);
    auto *memo = PopupChild<TMemo>(popup, "StatusMemo");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(panel->StatusMemo(), memo);
    EXPECT_EQ(memo->Lines(), panel->Lines());
    panel->SetLines({QStringLiteral("Changed later")});
    EXPECT_EQ(memo->Lines().value(0), "First line") << "the memo holds a copy";
    ASSERT_TRUE(popup->OnActivate);
    // Calling the popup's OnActivate directly runs the panel's handler and moves the focus onto
    // the panel.
    popup->OnActivate(popup);
    EXPECT_TRUE(activated);
    EXPECT_EQ(popup->Widget()->focusWidget(), panel->Widget());

    // Closing and showing again keeps it there.
    popup->Close();
    circle->ShowPopup();
    EXPECT_EQ(panel->Parent(), popup);
    // Closing only hides the popup; the panel is not freed and stays its child.
    EXPECT_EQ(destroyed, 0);
}

// The panel is the window's component but the popup's child; teardown, whichever path
// reaches it first, frees it once.
TEST(PopupPanel, IsDestroyedExactlyOnce) {
    struct Case {
        const char *name;
        bool circleFirst;
    };
    // Two teardown orders: the whole board at the end of the block, or the circle deleted first
    // and the board afterwards.
    for (const Case &c : {Case{"with the window", false}, Case{"circle before window", true}}) {
        SCOPED_TRACE(c.name);
        int destroyed = 0;
        {
            HighlightBoard board;
            TRadioPanel *panel = board.AddPanel(QStringLiteral("Panel"), 320, 30, 185, 145,
                                                new CountedPanel(board.Host, destroyed));
            TBoardHighlight *circle = board.AddCircle(
                QStringLiteral("Circle"), QStringLiteral("Spot"), htSettings, kCircle, panel);
            board.ShowAndPaint();
            circle->ShowPopup();
            ASSERT_EQ(panel->Parent(), circle->Popup());
            if (c.circleFirst) {
                // Deleting the circle frees the panel at once and takes it out of the host's
                // components, so the board's teardown later does not free it a second time.
                delete circle;
                EXPECT_EQ(destroyed, 1);
                EXPECT_EQ(board.Host->FindComponent(QStringLiteral("Panel")), nullptr);
            }
        }
        // Once the board's scope has ended the count must be exactly one for both orders.
        EXPECT_EQ(destroyed, 1);
    }
}

} // namespace
