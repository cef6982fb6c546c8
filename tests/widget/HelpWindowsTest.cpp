// The help, technical-support and card-list windows: their geometry after fitting and
// scaling, their anchors, their keys and buttons, and the main window's Help commands.

#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/PCIForm.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/SupportTexts.h"
#include "SetupCtrls/TechForm.h"
#include "WidgetTestSupport.h"
#include "vcl/Button.h"
#include "vcl/Memo.h"
#include "vcl/RichEdit.h"
#include "vcl/Screen.h"

#include <QApplication>
#include <QCoreApplication>
#include <cmath>
#include <cstdlib>

namespace {

// Four plain integers compared member by member through the defaulted ==, so one geometry
// expectation checks position and size together and a failure shows all four values.
struct Box {
    int Left, Top, Width, Height;
    bool operator==(const Box &) const = default;
};
// googletest finds this overload by argument type and prints a failing Box as "(left, top) WxH"
// instead of raw bytes.
void PrintTo(const Box &b, std::ostream *os) {
    *os << "(" << b.Left << ", " << b.Top << ") " << b.Width << "x" << b.Height;
}
// Left and Top are as the control reports them, relative to its parent, not to the screen.
Box BoxOf(const TControl *c) {
    return {c->Left(), c->Top(), c->Width(), c->Height()};
}
// The origin is always 0, 0, so comparing two of these compares only the client width and height.
Box ClientOf(const TForm *f) {
    return {0, 0, f->ClientWidth(), f->ClientHeight()};
}

// One screen size, the scale the help window should take on it, and the client size expected from
// scaling the 305 x 138 design.
struct ScreenCase {
    int Width, Height;
    double Scale;
    int ClientWidth, ClientHeight;
};

// Prints only the screen size, the same text the name generator below uses for the test.
void PrintTo(const ScreenCase &c, std::ostream *os) {
    *os << c.Width << "x" << c.Height;
}

class HelpWindowScaling : public testing::TestWithParam<ScreenCase> {};

TEST_P(HelpWindowScaling, ClientAreaFollowsTheScreen) {
    const ScreenCase &c = GetParam();
    // In the cases below the expected scale is the screen width divided by 800, floored at 1.0:
    // 1024 gives 1.28 and 1600 gives 2.0.
    const double s = HelpWindowScale(c.Width, c.Height);
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so 1.28 need not come out bit-exact.
    EXPECT_DOUBLE_EQ(s, c.Scale);
    // Halves round to even, as the window does.
    EXPECT_EQ(std::lrint(305 * s), c.ClientWidth);
    // Worked for 1024 x 768: 138 * 1.28 = 176.64 rounds to 177, and 305 * 1.28 = 390.4 rounds to
    // 390 on the line above.
    EXPECT_EQ(std::lrint(138 * s), c.ClientHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, HelpWindowScaling,
    testing::Values(ScreenCase{640, 480, 1.0, 305, 138}, ScreenCase{800, 600, 1.0, 305, 138},
                    ScreenCase{1024, 768, 1.28, 390, 177}, ScreenCase{1280, 1024, 1.6, 488, 221},
                    ScreenCase{1600, 1200, 2.0, 610, 276},
                    // Tall and narrow: the width decides.
                    ScreenCase{1024, 1280, 1.28, 390, 177}),
    [](const auto &info) {
        // googletest needs unique parameter names; the two 1024-wide cases differ in height, so
        // "1024x768" and "1024x1280" stay distinct.
        return std::to_string(info.param.Width) + "x" + std::to_string(info.param.Height);
    });

// The three windows as the supporter builds them on a plain main window without a board
// picture.
class SupportWindowsTest : public testing::Test {
protected:
    void SetUp() override {
        // CreateForm allocates the window into Main; TearDown deletes it.
        Application->CreateForm(Main);
        Main->SetBounds(0, 0, 640, 480);
        // The supporter is constructed with Main as its owner argument and is never deleted on its
        // own.
        Sup = new TSetupSupporter(Main);
        Sup->CompanyName = "ORVANT";
        Sup->CardNameA = "KX-OCTAVE";
        Sup->CallHow = "at 555-0100";
        Sup->MultiPort = true;
        // Any card index gets the same text, so no card needs to be read.
        Sup->OnGetCardString = [](TObject *, int32_t) { return String("card"); };
        Main->Show();
        // DeferredSetup runs only after the main window has been shown; the ASSERT then ends SetUp
        // with a fatal failure, and googletest skips the test body, when any of the three windows
        // is missing.
        Sup->DeferredSetup();
        ASSERT_TRUE(Sup->HelpForm && Sup->TechForm && Sup->PCIForm);
    }
    void TearDown() override { delete Main; }

    TForm *Main = nullptr;
    TSetupSupporter *Sup = nullptr;
};

// Checks the help window's fixed properties on whatever screen the test runs on, then its designed
// layout where no scaling applies.
TEST_F(SupportWindowsTest, HelpWindowGeometryOnThisScreen) {
    THelpForm *help = Sup->HelpForm;
    EXPECT_EQ(help->Name(), "HelpForm");
    EXPECT_EQ(help->Caption(), "Instructions for Settings utility");
    EXPECT_EQ(help->FormStyle(), fsStayOnTop);
    EXPECT_EQ(help->HelpRich->Color(), 0xDDDDDDu);
    EXPECT_TRUE(help->HelpRich->ReadOnly());
    EXPECT_EQ(help->StartButton->Caption(), "Start");
    EXPECT_TRUE(help->StartButton->Default);
    EXPECT_TRUE(help->StartButton->Cancel);

    const double s = HelpWindowScale(Screen.Width(), Screen.Height());
    // The client size is checked before the skip, so it is tested at every scale.
    EXPECT_EQ(ClientOf(help), (Box{0, 0, int(std::lrint(305 * s)), int(std::lrint(138 * s))}));
    if (s != 1.0) GTEST_SKIP() << "the unscaled layout shows only on 800 x 600 or smaller";
    EXPECT_EQ(BoxOf(help->HelpLabel).Top, 0);
    EXPECT_EQ(BoxOf(help->HelpLabel).Width, 305);
    EXPECT_EQ(BoxOf(help->HelpRich), (Box{0, 24, 305, 73}));
    // Designed numbers: Start is centred, since 66 + 173 / 2 = 152.5 = 305 / 2, and it sits 8
    // pixels above the bottom, since 138 - (105 + 25) = 8; the text box ends at 97, also 8 above
    // Start.
    EXPECT_EQ(BoxOf(help->StartButton), (Box{66, 105, 173, 25}));
}

TEST_F(SupportWindowsTest, HelpWindowScaledOnALargerScreen) {
    // The variable is read only to choose the case; without the exact value the test skips instead
    // of failing on another desktop.
    const char *screen = std::getenv("ORVANT_SUPPORTER_CASE");
    if (!screen || std::string(screen) != "screen-1024x768")
        GTEST_SKIP() << "runs only from ctest, on a 1024 x 768 offscreen desktop";
    ASSERT_EQ(Screen.Width(), 1024);
    ASSERT_EQ(Screen.Height(), 768);
    THelpForm *help = Sup->HelpForm;
    EXPECT_EQ(ClientOf(help), (Box{0, 0, 390, 177}));
    // The text box took all the growth; Start kept its distance from the bottom, centred.
    EXPECT_EQ(BoxOf(help->HelpRich), (Box{0, 24, 390, 73 + 39}));
    const Box start = BoxOf(help->StartButton);
    // Start keeps the 8-pixel bottom margin: 177 - 8 - 25 = 144.
    EXPECT_EQ(start.Top, 177 - 8 - 25);
    EXPECT_EQ(start.Width, 173);
    // Half of 390 is 195, so Left is 108 or 109; the one-pixel tolerance takes either rounding.
    EXPECT_NEAR(start.Left + start.Width / 2.0, 390 / 2.0, 1.0);
}

TEST_F(SupportWindowsTest, HelpWindowResizeGrowsTheTextAndKeepsStartCentredAtTheBottom) {
    THelpForm *help = Sup->HelpForm;
    const Box client = ClientOf(help), rich = BoxOf(help->HelpRich),
              start = BoxOf(help->StartButton);
    // One growth and one shrink; each is applied to the original client size, not to the previous
    // step's.
    for (const auto &[dw, dh] : {std::pair{100, 60}, std::pair{-40, -20}}) {
        // Labels each failure with 100 or -40 to tell the two passes apart.
        SCOPED_TRACE(dw);
        help->SetClientSize(client.Width + dw, client.Height + dh);
        EXPECT_EQ(BoxOf(help->HelpRich),
                  (Box{rich.Left, rich.Top, rich.Width + dw, rich.Height + dh}));
        const Box now = BoxOf(help->StartButton);
        EXPECT_EQ(now.Width, 173);
        EXPECT_EQ(now.Height, 25);
        // The space below Start stays the same before and after the resize.
        EXPECT_EQ(client.Height + dh - (now.Top + now.Height),
                  client.Height - (start.Top + start.Height));
        // Tolerance of one pixel because an odd leftover width cannot be split evenly.
        EXPECT_NEAR(now.Left + now.Width / 2.0, (client.Width + dw) / 2.0, 1.0);
    }
}

TEST_F(SupportWindowsTest, TechnicalSupportWindowGeometryAndText) {
    TTechForm *tech = Sup->TechForm;
    EXPECT_EQ(tech->Caption(), "Technical Support");
    EXPECT_EQ(tech->FormStyle(), fsStayOnTop);
    // The technical-support window exists after set-up but is not shown until asked for.
    EXPECT_FALSE(tech->Visible());
    EXPECT_EQ(ClientOf(tech), (Box{0, 0, 305, 122}));
    EXPECT_EQ(BoxOf(tech->TechMemo), (Box{0, 0, 305, 89}));
    // 116 + 73 / 2 = 152.5 centres Close in the 305 width, and 97 + 25 = 122 puts its bottom on
    // the client edge.
    EXPECT_EQ(BoxOf(tech->CloseButton), (Box{116, 97, 73, 25}));
    EXPECT_TRUE(tech->CloseButton->Cancel);
    EXPECT_TRUE(tech->TechMemo->ReadOnly());
    // The memo shows CR LF as one line break.
    EXPECT_EQ(tech->TechMemo->Text().toStdString(),
              ComposeSupportText("ORVANT", "at 555-0100").replace("\r\n", "\n").toStdString());
}

TEST_F(SupportWindowsTest, CardListWindowCloseSitsOnePixelLeftOfCentre) {
    TPCIForm *list = Sup->PCIForm;
    // The caption is the supporter's CardNameA followed by " Cards installed".
    EXPECT_EQ(list->Caption(), "KX-OCTAVE Cards installed");
    EXPECT_TRUE(list->Visible());
    EXPECT_EQ(ClientOf(list), (Box{0, 0, 305, 122}));
    EXPECT_EQ(BoxOf(list->PCIMemo), (Box{0, 0, 305, 89}));
    // Here Left is 115, so the centre is 151.5, one pixel left of the technical window's 152.5.
    EXPECT_EQ(BoxOf(list->CloseButton), (Box{115, 97, 73, 25}));
    EXPECT_EQ(list->CloseButton->Caption(), "Close");
}

TEST_F(SupportWindowsTest, CloseButtonsHideTheirWindowOnly) {
    // Runs the same checks on both windows that have a CloseButton.
    for (TForm *window : std::initializer_list<TForm *>{Sup->TechForm, Sup->PCIForm}) {
        SCOPED_TRACE(window->Name().toStdString());
        window->Show();
        // The help window is shown as well, so the test can show that a click hides nothing but
        // its own window.
        Sup->HelpForm->Show();
        const Box before = ClientOf(window);
        auto *close = dynamic_cast<TButton *>(window->FindComponent("CloseButton"));
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close->Widget(), Qt::LeftButton);
        EXPECT_FALSE(window->Visible());
        EXPECT_TRUE(Sup->HelpForm->Visible());
        EXPECT_TRUE(Main->Visible());
        window->Show();
        // Showing the window again brings back the client size it had before it was hidden.
        EXPECT_EQ(ClientOf(window), before);
        // Close has the focus; Enter and Esc press it.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            window->Show();
            QApplication::setActiveWindow(window->Widget());
            // Focus follows activation through queued events, later on a busy machine.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return QApplication::focusWidget() == close->Widget();
            })) << "the focus is on "
                << QApplication::focusWidget();
            QTest::keyClick(close->Widget(), key);
            // Streams the key's enum value so a failure tells Return from Escape.
            EXPECT_FALSE(window->Visible()) << key;
        }
    }
}

TEST_F(SupportWindowsTest, StartWithoutBoardPictureOnlyHidesTheHelpWindow) {
    // The tick is what brings the help window up; the ASSERT stops the test if it does not.
    Sup->TimerTick();
    ASSERT_TRUE(Sup->HelpForm->Visible());
    const int forms = Main->ComponentCount();
    Sup->HelpForm->StartButton->Click();
    EXPECT_FALSE(Sup->HelpForm->Visible());
    // Start adds no component to the main window when there is no board picture.
    EXPECT_EQ(Main->ComponentCount(), forms);
    // And again after showing it once more.
    Sup->HelpForm->Show();
    Sup->HelpForm->StartButton->Click();
    EXPECT_FALSE(Sup->HelpForm->Visible());
}

// ---- On the program's main window ------------------------------------------------------

class HelpOnMainWindowTest : public testing::Test {
protected:
    // Creates the program's own main window; the supporter is not run until StartUp.
    void SetUp() override { Application->CreateForm(Form); }
    void TearDown() override { delete Form; }

    // Shows the window, paints it (the circles list themselves) and runs the supporter's
    // set-up and its first tick.
    void StartUp() {
        Form->ShowMain();
        // Lets the show events run before the grab forces a paint.
        QCoreApplication::processEvents();
        Form->Widget()->grab();
        if (Application->OnIdle) {
            bool done = true;
            const TIdleEvent idle = Application->OnIdle;
            // Calls the idle handler once by hand, with done set to true, instead of waiting for
            // the application to go idle.
            idle(Application, done);
        }
        ASSERT_NE(Form->SetSup->HelpForm, nullptr);
        // The tick shows the help window; making it active lets Start take the focus that HelpKeys
        // checks.
        Form->SetSup->TimerTick();
        Help = Form->SetSup->HelpForm;
        ASSERT_TRUE(Help->Visible());
        QApplication::setActiveWindow(Help->Widget());
        QCoreApplication::processEvents();
    }
    // Looks in the first top-level menu captioned "&Settings" and returns the first item with the
    // given caption, or nullptr.
    TMenuItem *SettingsEntry(const char *title) const {
        const TMenuItem *root = Form->MainMenu1->Items();
        for (int i = 0; i < root->Count(); ++i)
            if (root->Items(i)->Caption() == "&Settings")
                for (int j = 0; j < root->Items(i)->Count(); ++j)
                    if (root->Items(i)->Items(j)->Caption() == title)
                        return root->Items(i)->Items(j);
        return nullptr;
    }
    // After Start the help window is hidden and the tour's first stop, the base-address circle,
    // has its popup open, pinned, and its Settings entry checked.
    void ExpectTourStarted() {
        EXPECT_FALSE(Help->Visible());
        TPopupForm *popup = Form->BaseHighlight->Popup();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->Visible());
        EXPECT_EQ(popup->Caption(), "Control Base Address");
        EXPECT_TRUE(Form->BaseHighlight->Pinned());
        const TMenuItem *entry = SettingsEntry("Control Base Address");
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->Checked());
    }
    // Looks only at these six circles and counts a popup only when it exists and is visible.
    bool AnyPopupOpen() const {
        for (TBoardHighlight *circle :
             {Form->BaseHighlight, Form->ClockHighlight, Form->COMBaseHighlight, Form->DFHighlight,
              Form->P2Highlight, Form->P3Highlight})
            if (circle->Popup() && circle->Popup()->Visible()) return true;
        return false;
    }

    // Declared before Form, so the card session is built when the fixture is constructed, before
    // SetUp, and ends only after TearDown.
    ScopedCardSession Card{PresentCard()};
    TMainForm *Form = nullptr;
    THelpForm *Help = nullptr;
};

TEST_F(HelpOnMainWindowTest, HelpCommandsBeforeTheSupporterRanDoNothing) {
    // Without StartUp the supporter has not built its windows yet.
    ASSERT_EQ(Form->SetSup->HelpForm, nullptr);
    Form->Howtousethisprogram1->Click();
    Form->TechnicalSupport1->Click();
    EXPECT_EQ(Form->SetSup->HelpForm, nullptr);
    // The menu commands create neither window on their own.
    EXPECT_EQ(Form->SetSup->TechForm, nullptr);
}

// Runs the same fixture once for Enter and once for Esc.
class HelpKeys : public HelpOnMainWindowTest, public testing::WithParamInterface<Qt::Key> {};

TEST_P(HelpKeys, PressStartFromTheStartButton) {
    StartUp();
    // Start is both Default and Cancel, so either key presses it while it has the focus.
    EXPECT_EQ(QApplication::focusWidget(), Help->StartButton->Widget())
        << "Start has the focus when the window is shown";
    QTest::keyClick(Help->StartButton->Widget(), GetParam());
    ExpectTourStarted();
}

TEST_P(HelpKeys, AreKeptByTheTextBox) {
    StartUp();
    // Moving the focus into the read-only text box means Enter and Esc no longer reach Start.
    Help->HelpRich->SetFocus();
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    ASSERT_NE(focused, Help->StartButton->Widget());
    QTest::keyClick(focused, GetParam());
    EXPECT_TRUE(Help->Visible());
    EXPECT_FALSE(AnyPopupOpen());
}

INSTANTIATE_TEST_SUITE_P(EnterAndEsc, HelpKeys, testing::Values(Qt::Key_Return, Qt::Key_Escape),
                         [](const auto &info) {
                             // Gives the two instances readable names: "Enter" and "Esc".
                             return info.param == Qt::Key_Return ? std::string("Enter")
                                                                 : std::string("Esc");
                         });

TEST_F(HelpOnMainWindowTest, HelpCommandsShowTheSameWindowsAgain) {
    StartUp();
    // Size and text are recorded before the tour starts, then compared after the menu command
    // shows the window again.
    const Box helpSize = ClientOf(Help);
    const String helpText = Help->HelpRich->Text();
    Help->StartButton->Click();
    ExpectTourStarted();

    Form->Howtousethisprogram1->Click();
    EXPECT_TRUE(Help->Visible());
    EXPECT_EQ(ClientOf(Help), helpSize);
    EXPECT_EQ(Help->HelpRich->Text(), helpText);
    Help->StartButton->Click();
    EXPECT_FALSE(Help->Visible());

    TTechForm *tech = Form->SetSup->TechForm;
    const Box techSize = ClientOf(tech);
    // The technical-support command shows the window that set-up already built; it stays the same
    // object each time, with the same size.
    Form->TechnicalSupport1->Click();
    EXPECT_TRUE(tech->Visible());
    tech->CloseButton->Click();
    EXPECT_FALSE(tech->Visible());
    Form->TechnicalSupport1->Click();
    EXPECT_TRUE(tech->Visible());
    EXPECT_EQ(ClientOf(tech), techSize);
}

} // namespace
