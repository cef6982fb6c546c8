// The kind menus the highlight circles list themselves in, their check marks, and the
// tour: Previous and Next through a kind menu, and its start from the board picture.

#include "HighlightBoard.h"
#include "WidgetTestSupport.h"
#include "vcl/Button.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <array>
#include <string>

namespace {

// Action texts in menu order, ready to compare against a QStringList in one expectation.
QStringList Texts(const QList<QAction *> &actions) {
    QStringList texts;
    for (const QAction *action : actions)
        texts << action->text();
    return texts;
}

TRect CircleAt(int index) {
    // Index 0 is at (10, 20), index 5 at (160, 20); the 30-pixel step leaves 6 pixels between
    // 24-pixel circles, and the last one ends at 184, inside the 200-pixel picture.
    return Bounds(10 + 30 * index, 20, 24, 24);
}

// The program's own main window, shown and painted once.
class MainWindowHighlightsTest : public testing::Test {
protected:
    void SetUp() override {
        Application->CreateForm(Form);
        Form->ShowMain();
        QCoreApplication::processEvents();
        // The grab forces the first paint, after which the circles have placed themselves in the
        // menus.
        Form->Widget()->grab();
    }
    void TearDown() override { delete Form; }

    // Looks up a top-level menu by its caption, then returns its first item titled as asked, or
    // nullptr.
    TMenuItem *Entry(const char *kind, const char *title) const {
        const TMenuItem *root = Form->MainMenu1->Items();
        for (int i = 0; i < root->Count(); ++i)
            if (root->Items(i)->Caption() == QString::fromLatin1(kind))
                for (int j = 0; j < root->Items(i)->Count(); ++j)
                    if (root->Items(i)->Items(j)->Caption() == QString::fromLatin1(title))
                        return root->Items(i)->Items(j);
        return nullptr;
    }
    // The circles whose popups are on screen.
    std::vector<TBoardHighlight *> ShownPopups() const {
        // A circle counts only when its popup exists and its widget is visible on screen.
        std::vector<TBoardHighlight *> shown;
        for (TBoardHighlight *circle :
             {Form->BaseHighlight, Form->ClockHighlight, Form->COMBaseHighlight, Form->DFHighlight,
              Form->P2Highlight, Form->P3Highlight})
            if (circle->Popup() && circle->Popup()->Widget()->isVisible()) shown.push_back(circle);
        return shown;
    }
    // The one popup on screen belongs to `circle`, pinned, its entry alone checked.
    void ExpectOnlyOpen(TBoardHighlight *circle) const {
        // The vector comparison checks both that exactly one popup is showing and that it is this
        // circle's.
        EXPECT_EQ(ShownPopups(), std::vector<TBoardHighlight *>{circle});
        EXPECT_TRUE(circle->Pinned());
        for (const char *title :
             {"Control Base Address", "Baud Clock Rate", "Port Resources", "Port Disable"}) {
            const TMenuItem *entry = Entry("&Settings", title);
            ASSERT_NE(entry, nullptr) << title;
            // Each of the four Settings entries must be checked exactly when its title is this
            // circle's.
            EXPECT_EQ(entry->Checked(), circle->Title() == QString::fromLatin1(title)) << title;
        }
    }
    static void Press(const TBoardHighlight *circle, const char *button) {
        ASSERT_NE(circle->Popup(), nullptr);
        // Finds the button by object name inside the popup, so the click goes through the real
        // widget.
        const auto *control = PopupChild<TButton>(circle->Popup(), button);
        ASSERT_NE(control, nullptr);
        QTest::mouseClick(control->Widget(), Qt::LeftButton);
    }

    ScopedCardSession Card{PresentCard()};
    TMainForm *Form = nullptr;
};

TEST_F(MainWindowHighlightsTest, MenuBarListsTheCirclesByKindAfterTheFirstPaint) {
    const QMenuBar *bar = Form->MenuBar();
    ASSERT_NE(bar, nullptr);
    const QList<QAction *> menus = bar->actions();
    // The menus follow the window layout's order; the checks below rely on Settings and Options
    // being at indexes 1 and 2.
    ASSERT_EQ(Texts(menus), QStringList({"&File", "&Settings", "&Options", "&Help"}));
    ASSERT_TRUE(menus[1]->menu() && menus[2]->menu());
    EXPECT_EQ(
        Texts(menus[1]->menu()->actions()),
        QStringList({"Control Base Address", "Baud Clock Rate", "Port Resources", "Port Disable"}));
    EXPECT_EQ(Texts(menus[2]->menu()->actions()), QStringList({"P2 Highlight", "P3 Highlight"}));
    // Menu and entry names come from the captions without "&" and spaces, numbered from 1.
    EXPECT_EQ(menus[1]->objectName(), "Settings1");
    EXPECT_EQ(menus[2]->objectName(), "Options1");
    EXPECT_EQ(menus[1]->menu()->actions().value(0)->objectName(), "ControlBaseAddress1");
}

TEST_F(MainWindowHighlightsTest, StartFromTheBoardPictureOpensFirstPinnedCheckedAndFocused) {
    // The message goes straight to the board picture, and processEvents lets activation and focus
    // settle before the checks.
    Form->BoardImage1->Perform(WM_STARTTOUR, 0, 0);
    QCoreApplication::processEvents();

    TPopupForm *popup = Form->BaseHighlight->Popup();
    ASSERT_NE(popup, nullptr);
    ExpectOnlyOpen(Form->BaseHighlight);
    EXPECT_EQ(popup->Caption(), "Control Base Address");
    EXPECT_TRUE(popup->Active());
    EXPECT_EQ(QApplication::activeWindow(), popup->Widget());
    EXPECT_TRUE(Form->BaseHighlight->PopupActive()) << "the circle glows with its popup active";
    // A popup opened by the tour does not close when the pointer leaves.
    EXPECT_FALSE(popup->ClosesWhenPointerLeaves()) << "stays until the user closes it";
}

// Next goes Base, Clock, COM base, Port Disable, then wraps to Base; Previous from Base wraps back
// to Port Disable, and Done closes it and clears its check.
TEST_F(MainWindowHighlightsTest, NextWalksTheKindMenuAndWrapsPreviousWrapsBack) {
    Form->BoardImage1->Perform(WM_STARTTOUR, 0, 0);
    TBoardHighlight *current = Form->BaseHighlight;
    for (TBoardHighlight *next :
         {Form->ClockHighlight, Form->COMBaseHighlight, Form->DFHighlight, Form->BaseHighlight}) {
        SCOPED_TRACE(next->Title().toStdString());
        Press(current, "NextButton");
        ExpectOnlyOpen(next);
        current = next;
    }
    Press(current, "PreviousButton");
    ExpectOnlyOpen(Form->DFHighlight);
    Press(Form->DFHighlight, "DoneButton");
    EXPECT_TRUE(ShownPopups().empty());
    EXPECT_FALSE(Entry("&Settings", "Port Disable")->Checked());
}

TEST(KindMenus, StandInTheirOrderBeforeHelpWhateverOrderTheyAreMadeIn) {
    // kindNames is indexed by the kind value itself, not by position in kinds, so the trace names
    // each kind correctly.
    const std::array<THighlightType, 3> kinds = {htOptions, htCalibration, htSettings};
    const std::array<const char *, 3> kindNames = {"Options", "Settings", "Calibration"};
    for (const bool withHelp : {true, false}) {
        // Starting from the sorted order 0, 1, 2, next_permutation goes through all six orders and
        // then returns false, so with the two Help settings 12 boards are built.
        std::array<int, 3> order = {0, 1, 2};
        do {
            std::string name = withHelp ? "with Help:" : "without Help:";
            for (int i : order)
                name += std::string(" ") + kindNames[kinds[i]];
            SCOPED_TRACE(name);
            HighlightBoard board;
            board.AddTopMenu(QStringLiteral("&File"), QStringLiteral("File1"));
            if (withHelp) board.AddTopMenu(QStringLiteral("&Help"), QStringLiteral("Help1"));
            for (int i = 0; i < 3; ++i)
                board.AddCircle(QStringLiteral("Circle%1").arg(i), QStringLiteral("Spot"),
                                kinds[order[i]], CircleAt(i));
            board.ShowAndPaint();

            // Settings, Calibration and Options always appear in this order after File and, when
            // it exists, before Help.
            QStringList expected = {"&File", "&Settings", "&Calibration", "&Options"};
            if (withHelp) expected << "&Help";
            EXPECT_EQ(board.BarCaptions(), expected);
            // Checks the Qt menu bar as well as the menu items.
            EXPECT_EQ(Texts(board.Menu->Bar()->actions()), expected) << "the bar shows it too";
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

TEST(KindMenus, EntriesAppearInDrawingOrderOnePerGroup) {
    // Shows the entry rules: order is the order the circles were added, not where they sit; a
    // repeated title is listed once; titles differ by letter case; an empty title or a hidden
    // circle adds no entry.
    HighlightBoard board;
    board.AddTopMenu(QStringLiteral("&Help"), QStringLiteral("Help1"));
    board.AddCircle(QStringLiteral("A"), QStringLiteral("Second"), htSettings, CircleAt(1));
    // B sits left of A but was added after it, and it is listed after it.
    board.AddCircle(QStringLiteral("B"), QStringLiteral("First"), htSettings, CircleAt(0));
    board.AddCircle(QStringLiteral("C"), QStringLiteral("Second"), htSettings, CircleAt(2));
    board.AddCircle(QStringLiteral("D"), QStringLiteral("second"), htSettings, CircleAt(3));
    board.AddCircle(QStringLiteral("E"), QString(), htSettings, CircleAt(4));
    TBoardHighlight *hidden =
        board.AddCircle(QStringLiteral("F"), QStringLiteral("Hidden"), htSettings, CircleAt(5));
    hidden->SetVisible(false);
    board.ShowAndPaint();

    EXPECT_EQ(HighlightBoard::Captions(board.TopMenu(QStringLiteral("&Settings"))),
              QStringList({"Second", "First", "second"}));
}

TEST(KindMenus, NamesTakeTheFirstNumberFreeInTheOwner) {
    // Each case gives names already held by other components of the host, and the names the two
    // kind menus and their entries should get.
    struct Case {
        const char *name;
        std::vector<const char *> taken;
        const char *settingsMenu, *optionsMenu, *settingsEntry, *optionsEntry;
    };
    const Case cases[] = {
        // Both entries start from the identifier form "JumperBlock".
        {"nothing taken", {}, "Settings1", "Options1", "JumperBlock1", "JumperBlock2"},
        {"names taken in another letter case",
         {"SETTINGS1", "jumperblock1", "JumperBlock3"},
         "Settings2",
         "Options1",
         "JumperBlock2",
         "JumperBlock4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HighlightBoard board;
        for (const char *taken : c.taken)
            (new TComponent(board.Host))->SetName(QString::fromLatin1(taken));
        board.AddCircle(QStringLiteral("A"), QStringLiteral("Jumper Block"), htSettings,
                        CircleAt(0));
        board.AddCircle(QStringLiteral("B"), QStringLiteral("Jumper Block"), htOptions,
                        CircleAt(1));
        board.ShowAndPaint();

        const TMenuItem *settings = board.TopMenu(QStringLiteral("&Settings"));
        const TMenuItem *options = board.TopMenu(QStringLiteral("&Options"));
        ASSERT_TRUE(settings && options);
        // In the second case SETTINGS1 blocks Settings1, since names are compared without regard
        // to case; jumperblock1 and JumperBlock3 push the entries to 2 and 4.
        EXPECT_EQ(settings->Name(), c.settingsMenu);
        EXPECT_EQ(options->Name(), c.optionsMenu);
        ASSERT_EQ(settings->Count(), 1);
        ASSERT_EQ(options->Count(), 1);
        EXPECT_EQ(settings->Items(0)->Name(), c.settingsEntry);
        EXPECT_EQ(options->Items(0)->Name(), c.optionsEntry);
        EXPECT_EQ(settings->Items(0)->Owner(), board.Host);
        EXPECT_EQ(settings->Owner(), board.Host);
    }
}

// A kind menu that is already in the layout is kept with its items and its place; the circle's
// entry is added after its existing items.
TEST(KindMenus, AKindMenuAlreadyInTheLayoutIsUsedAsItIs) {
    HighlightBoard board;
    board.AddTopMenu(QStringLiteral("&File"), QStringLiteral("File1"));
    TMenuItem *options = board.AddTopMenu(QStringLiteral("&Options"), QStringLiteral("Options1"));
    auto *about = new TMenuItem(board.Host);
    about->SetCaption(QStringLiteral("&About"));
    options->Add(about);
    board.AddTopMenu(QStringLiteral("&Help"), QStringLiteral("Help1"));
    board.AddCircle(QStringLiteral("P2Highlight"), QStringLiteral("P2 Highlight"), htOptions,
                    CircleAt(0));
    board.ShowAndPaint();

    EXPECT_EQ(board.BarCaptions(), QStringList({"&File", "&Options", "&Help"}));
    EXPECT_EQ(board.TopMenu(QStringLiteral("&Options")), options);
    EXPECT_EQ(HighlightBoard::Captions(options), QStringList({"&About", "P2 Highlight"}));
    EXPECT_EQ(Texts(options->Action()->menu()->actions()), QStringList({"&About", "P2 Highlight"}));
}

// A circle with a panel whose popup opens right of the window.
class EntryTest : public testing::Test {
public:
    void SetUp() override {
        // 330 lies past the host's 300-pixel client width, so the popup opens right of the window
        // and off the circle.
        TRadioPanel *panel = Board.AddPanel(QStringLiteral("Panel"), 330, 30, 185, 60);
        Circle = Board.AddCircle(QStringLiteral("Circle"), QStringLiteral("Jumper Block"),
                                 htSettings, CircleAt(0), panel);
        Board.ShowAndPaint();
        EntryItem = Board.Entry(QStringLiteral("&Settings"), QStringLiteral("Jumper Block"));
        ASSERT_NE(EntryItem, nullptr);
        // Starts each test with the pointer away from the picture, so no popup is open from
        // hovering.
        MovePointer(Board.ScreenSpotOffBoard());
    }
    bool Shown() const { return Circle->Popup() && Circle->Popup()->Widget()->isVisible(); }
    // Triggers the menu's QAction as a click on the entry would.
    void Choose() { EntryItem->Action()->trigger(); }

    HighlightBoard Board;
    TBoardHighlight *Circle = nullptr;
    TMenuItem *EntryItem = nullptr;
};

TEST_F(EntryTest, CheckMarkFollowsThePin) {
    struct Step {
        const char *name;
        void (*act)(EntryTest &);
        bool shown, checked;
    };
    // Each step runs in order on the same circle; after each, popup visibility and the lighting
    // must match the expected shown flag, and the model's and Qt's check marks the checked flag:
    // hovering shows without pinning, and choosing a checked entry closes it.
    const Step steps[] = {
        {"hover", [](EntryTest &t) { MovePointer(ScreenCentre(t.Circle)); }, true, false},
        {"click the circle", [](EntryTest &t) { ClickCentre(t.Circle); }, true, true},
        {"leave the circle", [](EntryTest &t) { MovePointer(t.Board.ScreenSpotOffBoard()); }, true,
         true},
        {"Done", [](EntryTest &t) { t.Circle->DoneClick(nullptr); }, false, false},
        {"choose the entry", [](EntryTest &t) { t.Choose(); }, true, true},
        {"choose the checked entry", [](EntryTest &t) { t.Choose(); }, false, false},
        {"choose it again", [](EntryTest &t) { t.Choose(); }, true, true},
        {"close box", [](EntryTest &t) { t.Circle->Popup()->Widget()->close(); }, false, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act(*this);
        EXPECT_EQ(Shown(), step.shown);
        EXPECT_EQ(EntryItem->Checked(), step.checked);
        EXPECT_EQ(EntryItem->Action()->isChecked(), step.checked) << "as the menu shows it";
        EXPECT_EQ(Circle->Lit(), step.shown);
    }
}

TEST_F(EntryTest, ChoosingTheEntryOfAnOpenUnpinnedPopupPinsItWithoutASecondPopup) {
    MovePointer(ScreenCentre(Circle));
    TPopupForm *popup = Circle->Popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_FALSE(Circle->Pinned());
    // The form count before and after shows that choosing the entry built no second popup.
    const int forms = Application->FormCount();

    Choose();

    EXPECT_EQ(Circle->Popup(), popup);
    EXPECT_EQ(Application->FormCount(), forms);
    EXPECT_TRUE(popup->Widget()->isVisible());
    EXPECT_TRUE(Circle->Pinned());
    EXPECT_TRUE(EntryItem->Checked());
    // With the pin set, the popup stays open after the pointer leaves.
    MovePointer(Board.ScreenSpotOffBoard());
    EXPECT_TRUE(popup->Widget()->isVisible()) << "pinned";
}

TEST_F(EntryTest, NextOrPreviousOnTheOnlyEntryReopensItsOwnPopupPinned) {
    // With only one entry, Next and Previous both come back to this same circle.
    for (const char *button : {"NextButton", "PreviousButton"}) {
        SCOPED_TRACE(button);
        MovePointer(ScreenCentre(Circle));
        TPopupForm *popup = Circle->Popup();
        ASSERT_NE(popup, nullptr);
        ASSERT_FALSE(Circle->Pinned());

        QTest::mouseClick(PopupChild<TButton>(popup, button)->Widget(), Qt::LeftButton);

        EXPECT_EQ(Circle->Popup(), popup);
        EXPECT_TRUE(popup->Widget()->isVisible());
        EXPECT_TRUE(Circle->Pinned());
        EXPECT_TRUE(EntryItem->Checked());
        // Closing the popup and moving the pointer away reset the state for the second pass.
        popup->Close();
        MovePointer(Board.ScreenSpotOffBoard());
    }
}

TEST(GroupEntry, CheckedEntryClosesThePopupThatAnotherMemberBuilt) {
    HighlightBoard board;
    TRadioPanel *panel = board.AddPanel(QStringLiteral("Panel"), 330, 30, 185, 60);
    // Both list the same entry; it was made, and is bound to, the first one drawn.
    TBoardHighlight *first = board.AddCircle(QStringLiteral("Left"), QStringLiteral("Connector"),
                                             htOptions, CircleAt(0), panel);
    // Both circles share the panel and the title, so Options has one entry.
    TBoardHighlight *second = board.AddCircle(QStringLiteral("Right"), QStringLiteral("Connector"),
                                              htOptions, CircleAt(2), panel);
    board.ShowAndPaint();
    const TMenuItem *options = board.TopMenu(QStringLiteral("&Options"));
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->Count(), 1);
    TMenuItem *entry = options->Items(0);
    MovePointer(board.ScreenSpotOffBoard());

    MovePointer(ScreenCentre(second));
    ClickCentre(second);
    // The second circle built the popup, and the first still reports none; both are lit because
    // they belong to the same group.
    ASSERT_EQ(first->Popup(), nullptr) << "the group shares the popup the second one built";
    ASSERT_NE(second->Popup(), nullptr);
    ASSERT_TRUE(entry->Checked());
    ASSERT_TRUE(first->Lit());

    // Choosing the checked entry closes the popup even though the entry belongs to the first
    // circle.
    entry->Action()->trigger();

    EXPECT_FALSE(second->Popup()->Widget()->isVisible());
    EXPECT_FALSE(entry->Checked());
    EXPECT_FALSE(first->Lit());
    EXPECT_FALSE(second->Lit());

    // Chosen again, it opens the group's one popup.
    const int forms = Application->FormCount();
    entry->Action()->trigger();
    // Choosing it again opens the same popup and creates no new window.
    EXPECT_EQ(Application->FormCount(), forms);
    EXPECT_EQ(first->Popup(), nullptr);
    EXPECT_TRUE(second->Popup()->Widget()->isVisible());
    EXPECT_TRUE(entry->Checked());
}

TEST(TourStart, WithoutAFirstCircleDoesNothing) {
    HighlightBoard board;
    TBoardHighlight *circle =
        board.AddCircle(QStringLiteral("Circle"), QStringLiteral("Spot"), htSettings, CircleAt(0));
    board.ShowAndPaint();
    // No circle was made the picture's first stop, so starting the tour has nothing to open.
    ASSERT_EQ(board.Board->First, nullptr);
    const int forms = Application->FormCount();

    board.Board->Perform(WM_STARTTOUR, 0, 0);

    EXPECT_EQ(Application->FormCount(), forms);
    EXPECT_EQ(circle->Popup(), nullptr);
    EXPECT_FALSE(circle->Lit());
    EXPECT_FALSE(board.Entry(QStringLiteral("&Settings"), QStringLiteral("Spot"))->Checked());
}

} // namespace
