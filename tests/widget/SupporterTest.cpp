// The setup supporter on a plain main window: the header line, the card-list command, the
// one-time idle hook, the help window's first tick and the calibration poll. Ticks are
// driven by calling TimerTick() directly.
//
// The card-search cases bind the stand-in card library by its path. Only the program's own
// file name, looked up on LD_LIBRARY_PATH, needs a process of its own (see
// tests/widget/CMakeLists.txt).

#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/PCIForm.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/TechForm.h"
#include "WidgetTestSupport.h"
#include "drivers/DriverLibrary.h"
#include "vcl/Memo.h"
#include "vcl/RichEdit.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <string_view>

namespace {

// Each test gets a shown main window whose menu lists "&Options" before "&File", with "E&xit"
// under "&File", and a supporter owned by that window. Tests call the set-up directly instead of
// waiting for an idle moment.
class SupporterTest : public testing::Test {
protected:
    void SetUp() override {
        // CreateForm fills Main. Every later step dereferences it, so it must not be left null.
        Application->CreateForm(Main);
        Main->SetBounds(0, 0, 640, 480);
        // Menu and every entry AddEntry makes are owned by Main, directly or through Menu, so
        // deleting Main in TearDown releases them.
        Menu = new TMainMenu(Main);
        Main->SetMenu(Menu);
        // "&File" is not the first entry: the search walks the entries.
        Options = AddEntry(Menu->Items(), "&Options");
        File = AddEntry(Menu->Items(), "&File");
        Exit = AddEntry(File, "E&xit");
        // Owned by Main. DestroyingBeforeIdleRemovesTheHook deletes it early and nulls Sup, so the
        // fixture never touches the freed object.
        Sup = new TSetupSupporter(Main);
        Sup->CompanyName = "ORVANT";
        // Both names are equal, so the default cases give the same header whichever name
        // UseCardNameB selects.
        Sup->CardNameA = "KX-OCTAVE";
        Sup->CardNameB = "KX-OCTAVE";
        Sup->CallHow = "between 8 am and 5 pm Pacific Time at 555-0100";
        Sup->MultiPort = true;
        Sup->ChangeButtons = true;
        // Shown before the set-up runs, as it would be when an idle moment first arrives.
        Main->Show();
    }
    void TearDown() override {
        // Deleting the window also frees what it owns: the supporter, the menu and the help and
        // technical windows, whose owner the tests check is Main.
        delete Main;
        Main = nullptr;
    }

    // Appends at the end of `parent`, so the order of calls fixes the order of the entries.
    TMenuItem *AddEntry(TMenuItem *parent, const char *caption) {
        auto *item = new TMenuItem(Menu);
        item->SetCaption(caption);
        parent->Add(item);
        return item;
    }
    // Looks only at direct children and matches by component name, not by caption. Returns nullptr
    // when nothing matches.
    TMenuItem *FindByName(TMenuItem *parent, const char *name) const {
        for (int i = 0; i < parent->Count(); ++i)
            if (parent->Items(i)->Name() == name) return parent->Items(i);
        return nullptr;
    }
    // Valid only after DeferredSetup has created HeaderLabel.
    std::string Header() const { return Sup->HeaderLabel->Caption().toStdString(); }

    TForm *Main = nullptr;
    TMainMenu *Menu = nullptr;
    TMenuItem *Options = nullptr, *File = nullptr, *Exit = nullptr;
    TSetupSupporter *Sup = nullptr;
};

// ---- Without a card-text event: this program's settings -------------------------------

TEST_F(SupporterTest, WithoutCardEventTheCardsCountAsFound) {
    // The same set-up ApplicationIdle runs once. The tests call it directly.
    Sup->DeferredSetup();
    ASSERT_NE(Sup->HeaderLabel, nullptr);
    EXPECT_EQ(Header(), "KX-OCTAVE Series Settings Program");
    EXPECT_EQ(Sup->HeaderLabel->Name(), "HeaderLabel");
    EXPECT_EQ(Sup->HeaderLabel->Parent(), Main);
    EXPECT_EQ(Sup->HeaderLabel->Align(), alTop);
    // alTop stretches the label across the client area, so its width follows the window's.
    EXPECT_EQ(Sup->HeaderLabel->Width(), Main->ClientWidth());
    // With no OnGetCardString assigned, no card-list window and no command are made, and "&File"
    // still holds only Exit.
    EXPECT_EQ(Sup->PCIForm, nullptr);
    EXPECT_EQ(FindByName(File, "DisplayPCI"), nullptr);
    EXPECT_EQ(File->Count(), 1);
    ASSERT_NE(Sup->HelpForm, nullptr);
    ASSERT_NE(Sup->TechForm, nullptr);
    EXPECT_EQ(Sup->HelpForm->Owner(), Main);
    EXPECT_EQ(Sup->TechForm->Owner(), Main);
    // Nothing is shown before the first tick; the tick is armed.
    EXPECT_FALSE(Sup->HelpForm->Visible());
    EXPECT_FALSE(Sup->TechForm->Visible());
    EXPECT_FALSE(Sup->HelpForm->Widget()->isVisible());
    // The help window waits for the first TimerTick, which the set-up has armed.
    EXPECT_TRUE(Sup->HelpPending());
    EXPECT_TRUE(Sup->TimerRunning());
}

// One header case: the card name chosen by UseB and the series flag decide the expected caption.
struct HeaderCase {
    const char *Name;
    bool Series;
    bool UseB;
    const char *Header;
};

// Lets gtest print the case name instead of the raw bytes of the struct.
void PrintTo(const HeaderCase &c, std::ostream *os) {
    *os << c.Name;
}

class SupporterHeader : public SupporterTest, public testing::WithParamInterface<HeaderCase> {};

TEST_P(SupporterHeader, FollowsCardNameAndSeries) {
    const HeaderCase &c = GetParam();
    // The two names differ here, so the header shows which one UseCardNameB picked.
    Sup->CardNameA = "KX-ALPHA";
    Sup->CardNameB = "KX-OCTAVE";
    Sup->UseCardNameB = c.UseB;
    Sup->bSeries = c.Series;
    Sup->DeferredSetup();
    EXPECT_EQ(Header(), c.Header);
    // The help heading uses the same card name.
    const std::string card = c.UseB ? "KX-OCTAVE" : "KX-ALPHA";
    // find returning 0 means the help text begins with the company name followed by the chosen
    // card name.
    EXPECT_TRUE(Sup->HelpForm->HelpRich->Text().toStdString().find("ORVANT " + card) == 0)
        << Sup->HelpForm->HelpRich->Text().toStdString();
}

// The generator turns each Name into the test name, so names must be unique and valid as
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Names, SupporterHeader,
    testing::Values(HeaderCase{"SeriesA", true, false, "KX-ALPHA Series Settings Program"},
                    HeaderCase{"SeriesB", true, true, "KX-OCTAVE Series Settings Program"},
                    HeaderCase{"NoSeriesB", false, true, "KX-OCTAVE Settings Program"}),
    [](const auto &info) { return std::string(info.param.Name); });

// ---- The card-list command ---------------------------------------------------------------

TEST_F(SupporterTest, CardEventInsertsDisplayCommandFirstUnderFile) {
    // Assigning this event is what makes the set-up build the card-list window and its menu
    // command.
    Sup->OnGetCardString = [](TObject *, int32_t) { return String("card"); };
    Sup->CardNameA = "KX-ALPHA";
    Sup->UseCardNameB = true;
    Sup->DeferredSetup();
    TMenuItem *command = FindByName(File, "DisplayPCI");
    ASSERT_NE(command, nullptr);
    // The command goes in at index 0, which pushes Exit from 0 to 1.
    EXPECT_EQ(File->IndexOf(command), 0);
    EXPECT_EQ(File->IndexOf(Exit), 1);
    EXPECT_EQ(command->Owner(), File);
    // UseCardNameB is true and name A differs, so this caption proves that name B was used.
    EXPECT_EQ(command->Caption(), "Display KX-OCTAVE Cards Installed");
    // "&Options" comes first but stays empty, so the search skipped it to reach "&File".
    EXPECT_EQ(Options->Count(), 0);
    ASSERT_NE(Sup->PCIForm, nullptr);
    EXPECT_EQ(Sup->PCIForm->Caption(), "KX-OCTAVE Cards installed");
    EXPECT_TRUE(Sup->PCIForm->Visible());

    // Closed, then brought back by the command with its content.
    const String memo = Sup->PCIForm->PCIMemo->Text();
    Sup->PCIForm->CloseButton->Click();
    EXPECT_FALSE(Sup->PCIForm->Visible());
    command->Click();
    EXPECT_TRUE(Sup->PCIForm->Visible());
    EXPECT_EQ(Sup->PCIForm->PCIMemo->Text(), memo);
}

TEST_F(SupporterTest, NoCommandWithoutAnAmpersandFileEntryOrWithoutMenu) {
    // The caption loses its ampersand, and the added "&file" differs only in case. Neither entry
    // counts as the file entry.
    File->SetCaption("File");
    AddEntry(Menu->Items(), "&file");
    Sup->OnGetCardString = [](TObject *, int32_t) { return String("card"); };
    Sup->DeferredSetup();
    // Every top-level entry is searched, so a command placed under any of them would fail here.
    for (int i = 0; i < Menu->Items()->Count(); ++i)
        EXPECT_EQ(FindByName(Menu->Items()->Items(i), "DisplayPCI"), nullptr) << i;
    EXPECT_EQ(File->Count(), 1);
    // The card-list window is built all the same.
    ASSERT_NE(Sup->PCIForm, nullptr);
    EXPECT_TRUE(Sup->PCIForm->Visible());
}

TEST_F(SupporterTest, NoMainMenuStillBuildsTheCardList) {
    // Deleting the menu leaves Main with no menu, as the assert confirms. Nulling Menu keeps the
    // fixture from using the freed pointer.
    delete Menu;
    Menu = nullptr;
    ASSERT_EQ(Main->Menu(), nullptr);
    Sup->OnGetCardString = [](TObject *, int32_t) { return String("card"); };
    Sup->DeferredSetup();
    ASSERT_NE(Sup->PCIForm, nullptr);
    ASSERT_NE(Sup->HeaderLabel, nullptr);
}

// ---- The idle hook and the help window's tick -------------------------------------------

TEST_F(SupporterTest, ApplicationIdleUnhooksItselfAndSetsUpOnce) {
    // Method binds the supporter's member function as the application's idle event.
    Application->OnIdle = Method(Sup, &TSetupSupporter::ApplicationIdle);
    bool done = false;
    // The hook is copied because the handler clears Application->OnIdle while it runs. Calling
    // through the copy keeps the callable alive during the call.
    const TIdleEvent hook = Application->OnIdle;
    hook(Application, done);
    EXPECT_FALSE(Application->OnIdle);
    // `done` goes in by reference and comes back false, the value it had.
    EXPECT_FALSE(done); // left as it came
    ASSERT_NE(Sup->HeaderLabel, nullptr);
    TLabel *header = Sup->HeaderLabel;
    THelpForm *help = Sup->HelpForm;

    // Later idle moments do not build anything again.
    Application->ProcessMessages();
    Application->WaitForMessages(0);
    EXPECT_EQ(Sup->HeaderLabel, header);
    EXPECT_EQ(Sup->HelpForm, help);
    // A second set-up would add another component named HeaderLabel to Main, so the count must
    // stay at 1.
    int headers = 0;
    for (int i = 0; i < Main->ComponentCount(); ++i)
        if (Main->Components(i)->Name() == "HeaderLabel") ++headers;
    EXPECT_EQ(headers, 1);
}

TEST_F(SupporterTest, FirstTickShowsTheHelpWindowOnceAndStopsTheTimer) {
    Sup->DeferredSetup();
    ASSERT_TRUE(Sup->TimerRunning());
    // The first tick shows the help window, clears the pending flag and stops the timer, because
    // nothing else is running.
    Sup->TimerTick();
    EXPECT_TRUE(Sup->HelpForm->Visible());
    EXPECT_TRUE(Sup->HelpForm->Widget()->isVisible());
    EXPECT_FALSE(Sup->HelpPending());
    EXPECT_FALSE(Sup->TimerRunning());
    EXPECT_FALSE(Sup->TechForm->Visible());
}

TEST_F(SupporterTest, AssigningBeginCalibKeepsThePendingTickArmed) {
    Sup->DeferredSetup();
    // Assigning the calibration event while the help tick is pending leaves the timer running.
    Sup->SetOnBeginCalib([](TObject *) {});
    EXPECT_TRUE(Sup->TimerRunning());
    EXPECT_TRUE(Sup->HelpPending());
    Sup->TimerTick();
    EXPECT_FALSE(Sup->TimerRunning());
    // With nothing pending, assigning it does not start the timer.
    Sup->SetOnBeginCalib(nullptr);
    EXPECT_FALSE(Sup->TimerRunning());
}

TEST_F(SupporterTest, DestroyingBeforeIdleRemovesTheHook) {
    Application->OnIdle = Method(Sup, &TSetupSupporter::ApplicationIdle);
    // The destructor clears OnIdle. Otherwise the application would call a member of a freed
    // supporter.
    delete Sup;
    Sup = nullptr;
    EXPECT_FALSE(Application->OnIdle);
}

// ---- Calibration poll ---------------------------------------------------------------------

class CalibrationTest : public SupporterTest {
protected:
    // After the set-up and the help window's first tick the timer is stopped, so every tick in
    // these tests is a calibration tick.
    void SetUp() override {
        SupporterTest::SetUp();
        Sup->DeferredSetup();
        Sup->TimerTick(); // the help window's tick
        for (int i = 0; i < 2; ++i) {
            Combo[i] = new TComboBox(Main);
            Combo[i]->SetParent(Main);
            // Eight items, one for each channel 0 to 7 that the tick is expected to poll.
            Combo[i]->SetItems({"0", "1", "2", "3", "4", "5", "6", "7"});
            Run[i] = new TButton(Main);
            Run[i]->SetCaption("Start");
            Run[i]->SetParent(Main);
            Hidden[i] = new TLabel(Main);
            Hidden[i]->SetParent(Main);
            // Registers a combo, its start/stop button and a label as one calibration entry. There
            // are two entries.
            Sup->AddCalibEntry(Combo[i], Run[i], Hidden[i]);
        }
        // Counters let the tests check which handler a button click reached and how often the
        // calibration begin event fired.
        Sup->OnStartButtonClick = [this](TObject *) { ++StartClicks; };
        Sup->OnStopButtonClick = [this](TObject *) { ++StopClicks; };
        Sup->SetOnBeginCalib([this](TObject *sender) {
            EXPECT_EQ(sender, Sup);
            ++BeginCalls;
        });
    }

    // Channel 3 reads well with `text`; the others are bad.
    void ChannelThreeReads(const char *text) {
        // Records every channel asked for. Only channel 3 sets `bad` to false; the other channels
        // return without touching it.
        Sup->OnGetCalibString = [this, text](TObject *, uint8_t channel, bool &bad) {
            Polled.push_back(channel);
            if (channel != 3) return String("bad");
            bad = false;
            return String(text);
        };
    }
    void NothingReads() {
        // Never clears `bad`, so no channel reads well, which the tests treat as total failure.
        Sup->OnGetCalibString = [this](TObject *, uint8_t channel, bool &) {
            Polled.push_back(channel);
            return String("bad");
        };
    }
    // A finished run stops the timer and turns every button back to "Start". A click on any button
    // then reaches the start handler, not the stop handler.
    void ExpectRunEnded() {
        EXPECT_FALSE(Sup->Calibrating());
        EXPECT_FALSE(Sup->TimerRunning());
        for (TButton *button : Run) {
            EXPECT_EQ(button->Caption(), "Start");
            const int before = StartClicks;
            button->Click();
            EXPECT_EQ(StartClicks, before + 1);
        }
    }

    // Zero-initialised here and filled in SetUp, two of each.
    TComboBox *Combo[2] = {};
    TButton *Run[2] = {};
    TLabel *Hidden[2] = {};
    int StartClicks = 0, StopClicks = 0, BeginCalls = 0;
    std::vector<int> Polled;
};

TEST_F(CalibrationTest, TickFillsEveryComboAndHidesTheControls) {
    ChannelThreeReads("2.5000 V");
    // Starting a run starts the timer and switches both buttons to "Stop".
    Sup->StartCalibration();
    EXPECT_TRUE(Sup->Calibrating());
    EXPECT_TRUE(Sup->TimerRunning());
    for (TButton *button : Run)
        EXPECT_EQ(button->Caption(), "Stop");
    // A selection made before the tick shows whether refilling the items keeps ItemIndex, which
    // stays 5 below.
    Combo[0]->SetItemIndex(5);

    Sup->TimerTick();
    EXPECT_EQ(BeginCalls, 1);
    // A single tick polls every channel once, in order from 0 to 7.
    EXPECT_EQ(Polled, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QStringList items = Combo[i]->Items();
        ASSERT_EQ(items.size(), 8);
        // Each item reads "Channel", the channel number, a tab, then the returned text. Channel 3
        // shows its reading and the others show "bad".
        EXPECT_EQ(items[3].toStdString(), "Channel 3\t2.5000 V");
        EXPECT_EQ(items[0].toStdString(), "Channel 0\tbad");
        EXPECT_EQ(items[7].toStdString(), "Channel 7\tbad");
        EXPECT_FALSE(Hidden[i]->Visible());
    }
    EXPECT_EQ(Combo[0]->ItemIndex(), 5);
    // The run goes on.
    EXPECT_TRUE(Sup->Calibrating());
    EXPECT_TRUE(Sup->TimerRunning());
    Sup->TimerTick();
    // The begin event fires on every tick of a run, not only on the first.
    EXPECT_EQ(BeginCalls, 2);
}

TEST_F(CalibrationTest, TotalFailureRetryKeepsCalibrating) {
    NothingReads();
    Sup->StartCalibration();
    bool timerStoppedInBox = false;
    std::vector<MessageBoxRecord> boxes;
    // Answers Retry and records whether the run was paused while the box was open. The previous
    // responder is put back right after the tick so later tests are unaffected.
    const MessageBoxResponder previous = SetMessageBoxResponder([&](const MessageBoxRecord &box) {
        boxes.push_back(box);
        // No tick may run while the box is open.
        timerStoppedInBox = !Sup->TimerRunning() && !Sup->Calibrating();
        return IDRETRY;
    });
    Sup->TimerTick();
    SetMessageBoxResponder(previous);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "Total A/D failure");
    EXPECT_EQ(boxes[0].Text, "Total A/D failure. The card may not be installed, or it may be "
                             "installed at a different base address.");
    // The exact flags word passed to the box is pinned.
    EXPECT_EQ(boxes[0].Flags, 0x50135u);
    EXPECT_TRUE(timerStoppedInBox);
    // Retry resumes the run: the timer and "Stop" captions return after the box closes.
    EXPECT_TRUE(Sup->Calibrating());
    EXPECT_TRUE(Sup->TimerRunning());
    for (TButton *button : Run)
        EXPECT_EQ(button->Caption(), "Stop");
}

TEST_F(CalibrationTest, TotalFailureCancelEndsTheRun) {
    NothingReads();
    Sup->StartCalibration();
    // Answers each box with IDCANCEL and keeps a record of it.
    MessageBoxLog boxes(IDCANCEL);
    Sup->TimerTick();
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Caption, "Total A/D failure");
    ExpectRunEnded();
    // Cancel ends the run without calling the stop-button handler.
    EXPECT_EQ(StopClicks, 0);
}

TEST_F(SupporterTest, RunWithoutEntriesStillPollsAndReportsTotalFailure) {
    // With three channels and no calibration entries, the poll still asks for channels 0, 1 and 2.
    Sup->Channels = 3;
    Sup->DeferredSetup();
    Sup->TimerTick();
    int begins = 0;
    std::vector<int> polled;
    Sup->SetOnBeginCalib([&](TObject *) { ++begins; });
    Sup->OnGetCalibString = [&](TObject *, uint8_t channel, bool &) {
        polled.push_back(channel);
        return String("bad");
    };
    Sup->StartCalibration();
    MessageBoxLog boxes(IDCANCEL);
    Sup->TimerTick();
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(polled, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Caption, "Total A/D failure");
    EXPECT_FALSE(Sup->Calibrating());
    EXPECT_FALSE(Sup->TimerRunning());
}

// This fixture assigns no OnGetCalibString here, so the first tick reports that it is missing and
// ends the run.
TEST_F(CalibrationTest, MissingCalibHandlerEndsTheRun) {
    Sup->StartCalibration();
    bool timerStoppedInBox = false;
    std::vector<MessageBoxRecord> boxes;
    const MessageBoxResponder previous = SetMessageBoxResponder([&](const MessageBoxRecord &box) {
        boxes.push_back(box);
        timerStoppedInBox = !Sup->TimerRunning();
        return IDOK;
    });
    Sup->TimerTick();
    SetMessageBoxResponder(previous);
    EXPECT_EQ(BeginCalls, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "OnGetCalibString Not Assigned");
    EXPECT_EQ(boxes[0].Text, "Error: calibration begun, but OnGetCalibString isn't assigned.");
    EXPECT_EQ(boxes[0].Flags, 0x50030u);
    EXPECT_TRUE(timerStoppedInBox);
    ExpectRunEnded();
}

TEST_F(CalibrationTest, ThrowingHandlerLeavesTheRunGoing) {
    // Channel 2 throws. Called directly, the tick lets the exception escape and leaves the run
    // going.
    Sup->OnGetCalibString = [](TObject *, uint8_t channel, bool &) -> String {
        if (channel == 2) throw Exception("channel 2 unreadable");
        return "x";
    };
    Sup->StartCalibration();
    EXPECT_THROW(Sup->TimerTick(), Exception);
    EXPECT_TRUE(Sup->Calibrating());
    EXPECT_TRUE(Sup->TimerRunning());

    // Through the timer itself the error is reported and the ticks continue.
    MessageBoxLog boxes;
    // Up to 500 waits of 50 ms each, stopping at two boxes. A second box shows that ticks go on
    // after the first error is reported.
    for (int i = 0; i < 500 && boxes.Boxes.size() < 2; ++i)
        Application->WaitForMessages(50);
    ASSERT_GE(boxes.Boxes.size(), 2u);
    EXPECT_EQ(boxes.Boxes[0].Text, "channel 2 unreadable");
    // Masking with 0xF0 keeps only the icon bits of the flags, which must equal MB_ICONERROR.
    EXPECT_EQ(boxes.Boxes[0].Flags & 0xF0u, uint32_t(MB_ICONERROR));
    EXPECT_TRUE(Sup->Calibrating());
    EXPECT_TRUE(Sup->TimerRunning());
}

TEST_F(CalibrationTest, ShortComboIsReportedNotWrittenPast) {
    // Only two items, while eight channels are polled. The tick throws EListError instead of
    // growing or writing past the list.
    Combo[1]->SetItems({"0", "1"});
    ChannelThreeReads("ok");
    Sup->StartCalibration();
    EXPECT_THROW(Sup->TimerTick(), EListError);
    EXPECT_EQ(Combo[1]->Items().size(), 2);
    EXPECT_TRUE(Sup->Calibrating());
}

// ---- Card search, against the stand-in library -------------------------------------------

// The stand-in's own control of its card count. Loaded by the name the supporter binds, it
// is the one instance the binding finds; it stays loaded, as the binding keeps it.
void SetCardCount(const std::string &library, int32_t count) {
    // The handle is never closed, so the library stays loaded and the supporter's later binding
    // finds this same instance with the count set.
    void *handle = dlopen(library.c_str(), RTLD_NOW);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto set = reinterpret_cast<void (*)(int32_t)>(dlsym(handle, "FakeSetNumCards"));
    ASSERT_NE(set, nullptr);
    set(count);
}

// A folder of the test's own: a library path in it is one the loader has not seen in this
// process, so no library an earlier test loaded answers for it.
struct LibraryFolder {
    // QTemporaryDir deletes the folder and its contents when the struct is destroyed.
    QTemporaryDir Folder;
    std::string Library() const { return Folder.filePath(kDriverLibraryFileName).toStdString(); }
    // QFile::copy returns false if the copy fails or the target already exists.
    bool Install() const {
        return QFile::copy(QStringLiteral(FAKE_FULL_DRIVER_LIBRARY),
                           QString::fromStdString(Library()));
    }
};

// Texts[i] is returned for index i. Any index past the end gets an empty string.
struct CardCase {
    const char *Name;
    int32_t Count;
    std::vector<const char *> Texts; // returned for index 0, 1, ...
    bool Series;
    const char *Header;
    const char *Memo;
};

void PrintTo(const CardCase &c, std::ostream *os) {
    *os << c.Name;
}

class SupporterCards : public SupporterTest, public testing::WithParamInterface<CardCase> {};

TEST_P(SupporterCards, SearchDecidesHeaderAndMemo) {
    const CardCase &c = GetParam();
    Sup->DriverLibraryFile = FAKE_FULL_DRIVER_LIBRARY;
    SetCardCount(Sup->DriverLibraryFile, c.Count);
    std::vector<int32_t> asked;
    Sup->bSeries = c.Series;
    Sup->OnGetCardString = [&](TObject *sender, int32_t index) {
        EXPECT_EQ(sender, Sup);
        asked.push_back(index);
        // Indexes past Texts get an empty string, so a missing text counts like an empty one.
        return index < int32_t(c.Texts.size()) ? String(c.Texts[size_t(index)]) : String();
    };
    Sup->DeferredSetup();
    EXPECT_TRUE(Sup->DriverLibraryBound());
    EXPECT_EQ(Header(), c.Header);
    ASSERT_NE(Sup->PCIForm, nullptr);
    // Only one line is shown, that of the last card. When the last text is empty, no card counts
    // as found.
    EXPECT_EQ(Sup->PCIForm->PCIMemo->Text().trimmed().toStdString(), c.Memo);
    EXPECT_EQ(Sup->PCIForm->PCIMemo->Lines().size(), 1);
    std::vector<int32_t> expected;
    // The event is asked for indexes 0 to Count-1 in order. A zero or negative count asks for
    // nothing.
    for (int32_t i = 0; i < c.Count; ++i)
        expected.push_back(i);
    EXPECT_EQ(asked, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, SupporterCards,
    testing::Values(
        CardCase{"NoCards", 0, {}, true, "No KX-OCTAVE Series Card Found", "No Card Found"},
        CardCase{"NegativeCount", -2, {}, true, "No KX-OCTAVE Series Card Found", "No Card Found"},
        CardCase{"LastTextEmpty",
                 3,
                 {"one", "two", ""},
                 true,
                 "No KX-OCTAVE Series Card Found",
                 "No Card Found"},
        CardCase{"ThreeCardsOnlyLastShown",
                 3,
                 {"one", "two", "three"},
                 true,
                 "KX-OCTAVE Series Settings Program",
                 "three"},
        CardCase{"NoSeriesFound", 1, {"one"}, false, "KX-OCTAVE Settings Program", "one"},
        CardCase{"NoSeriesNotFound", 0, {}, false, "No KX-OCTAVE Found", "No Card Found"}),
    [](const auto &info) { return std::string(info.param.Name); });

// Nothing exists at this path, so binding fails and the card event is never called.
TEST_F(SupporterTest, SearchWithoutLibraryFindsNoCard) {
    LibraryFolder empty;
    ASSERT_TRUE(empty.Folder.isValid());
    Sup->DriverLibraryFile = empty.Library();
    int asked = 0;
    Sup->OnGetCardString = [&](TObject *, int32_t) {
        ++asked;
        return String("card");
    };
    Sup->DeferredSetup();
    EXPECT_FALSE(Sup->DriverLibraryBound());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Header(), "No KX-OCTAVE Series Card Found");
    EXPECT_EQ(Sup->PCIForm->PCIMemo->Text().trimmed().toStdString(), "No Card Found");
}

// The program sets up once; running the set-up again here is how the search runs again.
TEST_F(SupporterTest, SearchBindsOnceTheLibraryIsThereAndKeepsTheBinding) {
    // The first set-up finds no file. After the file is copied in, running the set-up again binds
    // it.
    LibraryFolder folder;
    ASSERT_TRUE(folder.Folder.isValid());
    Sup->DriverLibraryFile = folder.Library();
    Sup->OnGetCardString = [](TObject *, int32_t) { return String("one"); };
    Sup->DeferredSetup();
    EXPECT_FALSE(Sup->DriverLibraryBound());
    EXPECT_EQ(Header(), "No KX-OCTAVE Series Card Found");

    ASSERT_TRUE(folder.Install());
    SetCardCount(folder.Library(), 1);
    Sup->DeferredSetup();
    EXPECT_TRUE(Sup->DriverLibraryBound());
    EXPECT_EQ(Header(), "KX-OCTAVE Series Settings Program");

    // Bound for good: no library is looked for again.
    LibraryFolder empty;
    ASSERT_TRUE(empty.Folder.isValid());
    // Pointing at an empty folder after binding changes nothing, because a bound library is not
    // looked for again.
    Sup->DriverLibraryFile = empty.Library();
    Sup->DeferredSetup();
    EXPECT_TRUE(Sup->DriverLibraryBound());
    EXPECT_EQ(Header(), "KX-OCTAVE Series Settings Program");
}

TEST_F(SupporterTest, WithoutCardEventTheLibraryIsNeverLoaded) {
    LibraryFolder folder;
    ASSERT_TRUE(folder.Install());
    Sup->DriverLibraryFile = folder.Library();
    Sup->DeferredSetup();
    Sup->TimerTick();
    EXPECT_FALSE(Sup->DriverLibraryBound());
    // With RTLD_NOLOAD, dlopen returns null unless the library is already loaded, which shows that
    // no set-up step opened it.
    EXPECT_EQ(dlopen(folder.Library().c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// The program's own way: the supporter's file name for the library, through the system's
// search. Runs from ctest only, with the stand-in's folder on LD_LIBRARY_PATH.
class SupporterOnLoaderPath : public SupporterTest {};

TEST_F(SupporterOnLoaderPath, FindsTheLibraryByTheProgramsFileName) {
    // Runs only when ctest sets this variable for its own process. Otherwise the test is skipped.
    const char *running = std::getenv("ORVANT_SUPPORTER_CASE");
    if (!running || std::string_view(running) != "file-name-on-loader-path")
        GTEST_SKIP() << "runs only from ctest, in a process of its own";
    // Loads the library by its bare file name, so the dynamic loader's search path decides where
    // it comes from.
    SetCardCount(kDriverLibraryFileName, 1);
    Sup->OnGetCardString = [](TObject *, int32_t) { return String("one"); };
    Sup->DeferredSetup();
    EXPECT_TRUE(Sup->DriverLibraryBound());
    EXPECT_EQ(Header(), "KX-OCTAVE Series Settings Program");
    EXPECT_EQ(Sup->PCIForm->PCIMemo->Text().trimmed().toStdString(), "one");
}

} // namespace
