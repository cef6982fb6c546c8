// The port resources panel: reading the ports' bases from the card, choosing bases and
// IRQs, the checks before writing, the paced write itself and what it reports.

#include "WidgetTestSupport.h"

#include "RecordingPorts.h"
#include "card/AuditLog.h"
#include "card/CardLock.h"
#include "card/WriteJournal.h"
#include "serve/ServedCardSession.h"
#include "vcl/KeyCodes.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

namespace {

// A card whose driver disappears: every read gives the missing-driver value.
class MissingDriverCard : public RecordedCard {
public:
    // Records the read as RecordedCard does and answers kDriverMissing on every port, the driver
    // probe included.
    uint16_t In(uint32_t port) override {
        Record(PortOperation::In, port, kDriverMissing);
        return kDriverMissing;
    }
};

// What the simulated card holds when nothing reaches it: registers 1-8 carry bases, 0x60 matching
// 0x300 as the example shows, and registers 9-13 are 0.
const ConfigRegisterValues kBlankCard{0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66,
                                      0x67, 0,    0,    0,    0,    0};

// Each test gets its own temporary folder for the claimed-ports file and the write journals, a
// recorded card behind a session, and a shown main form with the port panel visible. Tests that
// need another card call TearDown and then StartWith.
class PortResourcesTest : public testing::Test {
protected:
    void SetUp() override { StartWith(std::make_unique<RecordedCard>()); }
    // lockWaitMs is how long the session waits on another program's card lock; the default of 50
    // keeps the busy-card cases short.
    void StartWith(std::unique_ptr<RecordedCard> card, int lockWaitMs = 50) {
        // The kernel's port claims and the write journals come from the test's own folders.
        QDir(Folder.path()).mkpath(QStringLiteral("root/proc"));
        Places.root = (Folder.path() + QStringLiteral("/root")).toStdString();
        Places.stateFolder = (Folder.path() + QStringLiteral("/state")).toStdString();
        Places.lockWaitMs = lockWaitMs;
        // The raw pointer is taken before the card moves into the session and stays usable only
        // while Backend lives.
        Card = card.get();
        Backend = std::make_unique<ScopedCardSession>(std::move(card), Places);
        Application->CreateForm(Form);
        Form->SetCardPlaces(Places);
        Form->COMBasePanel->SetVisible(true);
        Form->Show();
        Card->Log.clear(); // the start-up probe
    }
    void TearDown() override {
        // The form goes before the session that owns the card; a test that calls TearDown part-way
        // through must call SetUp or StartWith before it uses Form again.
        delete Form;
        Backend.reset();
    }

    // Edits, spinners and lists are in port order, A to H; the last list serves E to H together.
    std::array<TEdit *, 8> Edits() const {
        return {Form->BaseEditA, Form->BaseEditB, Form->BaseEditC, Form->BaseEditD,
                Form->BaseEditE, Form->BaseEditF, Form->BaseEditG, Form->BaseEditH};
    }
    std::array<TUpDown *, 8> Spinners() const {
        return {Form->BaseUDA, Form->BaseUDB, Form->BaseUDC, Form->BaseUDD,
                Form->BaseUDE, Form->BaseUDF, Form->BaseUDG, Form->BaseUDH};
    }
    std::array<TComboBox *, 5> IRQLists() const {
        return {Form->IRQComboA, Form->IRQComboB, Form->IRQComboC, Form->IRQComboD,
                Form->IRQComboEFGH};
    }
    // Grid view is the state after a successful read: Configure hidden and Use shown.
    bool InGridView() const { return !Form->Button1->Visible() && Form->Button2->Visible(); }

    // Button1 pressed by the mouse, the access question answered with `answer`.
    std::vector<MessageBoxRecord> ClickConfigure(int answer = IDOK) {
        // MessageBoxLog answers every box raised while it lives with answer and collects them.
        MessageBoxLog boxes(answer);
        QTest::mouseClick(Form->Button1->Widget(), Qt::LeftButton);
        return boxes.Boxes;
    }
    // Moves a port's spinner away and back, which shows the address in its edit.
    void ChooseBase(int port, int16_t base) {
        TUpDown *spinner = Spinners()[port];
        // At 1016, the top, going 8 up is out of range, so the spinner steps 8 down first and then
        // comes back.
        spinner->SetPosition(static_cast<int16_t>(base == 1016 ? base - 8 : base + 8));
        spinner->SetPosition(base);
    }
    void ChooseExample() {
        // Port n gets 0x300 + 8n, so A is 300 and H is 338, which the card stores as 0x60 to 0x67.
        for (int port = 0; port < 8; ++port)
            ChooseBase(port, static_cast<int16_t>(0x300 + 8 * port));
        const int irqItems[] = {2, 1, 6, 7, 3}; // "4", "3", "A", "B", "5"
        for (int i = 0; i < 5; ++i)
            IRQLists()[i]->SetItemIndex(irqItems[i]);
    }
    // Button2 pressed, every box answered with `answer`.
    std::vector<MessageBoxRecord> ClickUse(int answer = IDOK) {
        MessageBoxLog boxes(answer);
        QTest::mouseClick(Form->Button2->Widget(), Qt::LeftButton);
        return boxes.Boxes;
    }
    ConfigRegisterValues Registers() const {
        ConfigRegisterValues values{};
        // Registers are numbered 1 to 13 on the card and 0 to 12 in the array.
        for (int i = 0; i < kConfigRegisterCount; ++i)
            values[i] = Card->Card.Register(i + 1);
        return values;
    }

    // A simulated card kept in a state file, as two programs share it.
    std::unique_ptr<RecordedCard> CardInFile() const {
        CardSimulator::Options options;
        options.statePath = StatePath();
        return std::make_unique<RecordedCard>(std::move(options));
    }
    std::string StatePath() const {
        return (Folder.path() + QStringLiteral("/card.txt")).toStdString();
    }
    // Writes a fake /proc/ioports under the test's root, where the base checks read the claimed
    // ranges.
    void WriteIoPorts(const char *text) const {
        QFile file(QString::fromStdString(Places.root) + QStringLiteral("/proc/ioports"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir Folder;
    CardPlaces Places;
    RecordedCard *Card = nullptr;
    std::unique_ptr<ScopedCardSession> Backend;
    TMainForm *Form = nullptr;
};

const ConfigRegisterValues kExampleRegisters{0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66,
                                             0x67, 4,    3,    10,   11,   5};

TEST_F(PortResourcesTest, ConfigureReadsTheRegistersAtTheTypedBase) {
    struct Case {
        const char *name;
        const char *base;
        uint32_t indexPort;
    };
    // The typed base is read as hexadecimal; the index port is base + 1 and the data port base +
    // 2, so 003E0 gives 0x3E1 and 0x3E2.
    const Case cases[] = {
        {"jumper address", "300", 0x301},
        {"lowest outside the system board", "100", 0x101},
        {"highest the jumpers give, with leading zeros", "003E0", 0x3E1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Form->BaseEdit->SetText(QString::fromLatin1(c.base));
        const auto boxes = ClickConfigure();

        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Caption, "Access Warning");
        EXPECT_EQ(boxes[0].Flags, MB_OKCANCEL | MB_ICONQUESTION);
        EXPECT_EQ(Form->ConfigBase(), c.indexPort - 1);
        // The driver probe, then index and data for registers 1 to 8.
        ASSERT_EQ(Card->Log.size(), 17u);
        EXPECT_EQ(Card->Log[0].Port, kDriverProbePort);
        // Register i is chosen by writing i to the index port and then read from the data port.
        for (uint32_t i = 0; i < 8; ++i) {
            const PortOperation &index = Card->Log[1 + 2 * i];
            const PortOperation &data = Card->Log[2 + 2 * i];
            EXPECT_EQ(index.Kind, PortOperation::Out);
            EXPECT_EQ(index.Port, c.indexPort);
            EXPECT_EQ(index.Value, i + 1);
            EXPECT_EQ(data.Kind, PortOperation::In);
            EXPECT_EQ(data.Port, c.indexPort + 1);
        }
        // Only registers 1-8 are read, so the lists stay without a selection and each edit shows
        // *** until its spinner moves.
        EXPECT_TRUE(InGridView());
        for (TEdit *edit : Edits())
            EXPECT_EQ(edit->Text(), "***");
        for (TComboBox *list : IRQLists())
            EXPECT_EQ(list->ItemIndex(), -1);
    }
}

TEST_F(PortResourcesTest, RegisterValuesPlaceTheSpinners) {
    struct Case {
        const char *name;
        uint8_t reg;
        int16_t position;
        const char *afterUp, *afterUpDown;
    };
    // Position is the register times 8, held within 256 .. 1016: 0x60 gives 768, 0 gives 0 and
    // rises to 256, and 0x80 gives 1024 and falls to 1016.
    const Case cases[] = {
        {"in range", 0x60, 768, "308", "300"},
        {"zero goes to the lowest base", 0x00, 256, "108", "100"},
        {"0x80 goes to the highest base", 0x80, 1016, "3F8", "3F0"},
        {"0xFF goes to the highest base", 0xFF, 1016, "3F8", "3F0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Register 1 is set straight on the simulated card, so nothing is logged; Configure then
        // reads it back through the base the edit starts with.
        Card->Card.Out(0x301, 1);
        Card->Card.Out(0x302, c.reg);
        ClickConfigure();
        EXPECT_EQ(Form->BaseUDA->Position(), c.position);
        EXPECT_EQ(Form->BaseEditA->Text(), "***");
        // The edit shows the hex address only after a step: up from 1016 stays at 3F8, and then
        // down gives 3F0.
        Form->BaseUDA->Step(updUp);
        EXPECT_EQ(Form->BaseEditA->Text(), c.afterUp);
        Form->BaseUDA->Step(updDown);
        EXPECT_EQ(Form->BaseEditA->Text(), c.afterUpDown);
    }
}

TEST_F(PortResourcesTest, KeysInABaseEditStepItsSpinnerWithinTheRange) {
    struct Case {
        const char *name;
        int16_t start;
        Qt::Key key;
        const char *text;
        int16_t position;
    };
    // Page keys move 32 and arrows move 8, held within 256 .. 1016: 768 + 32 = 800 shows as 320,
    // and 1000 + 32 stops at 1016.
    const Case cases[] = {
        {"page up", 768, Qt::Key_PageUp, "320", 800},
        {"page down", 768, Qt::Key_PageDown, "2E0", 736},
        {"up", 768, Qt::Key_Up, "308", 776},
        {"down", 768, Qt::Key_Down, "2F8", 760},
        {"up at the top", 1016, Qt::Key_Up, "3F8", 1016},
        {"page up at the top", 1016, Qt::Key_PageUp, "3F8", 1016},
        {"page down at the bottom", 256, Qt::Key_PageDown, "100", 256},
        {"down at the bottom", 256, Qt::Key_Down, "100", 256},
        {"page up near the top", 1000, Qt::Key_PageUp, "3F8", 1016},
        {"other keys do nothing", 768, Qt::Key_Right, "***", 768},
    };
    // The card is read once; each case then sets port C's spinner and edit for itself.
    ClickConfigure();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Form->BaseUDC->SetPosition(c.start);
        Form->BaseEditC->SetText(QStringLiteral("***"));
        QTest::keyClick(Form->BaseEditC->Widget(), c.key);
        EXPECT_EQ(Form->BaseEditC->Text(), c.text);
        EXPECT_EQ(Form->BaseUDC->Position(), c.position);
    }
}

TEST_F(PortResourcesTest, UnreadableBaseIsReportedByTheErrorHandler) {
    Form->BaseEdit->SetText(QStringLiteral("xyz"));
    const auto boxes = ClickConfigure();
    // The access question comes first and is answered; the parse error is the second box and comes
    // before even the driver probe, since the log stays empty.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].Text, "\"xyz\" is not a valid hexadecimal value.");
    EXPECT_EQ(boxes[1].Caption, Application->Title());
    EXPECT_EQ(boxes[1].Flags, MB_OK | MB_ICONERROR);
    EXPECT_TRUE(Form->Button1->Visible());
    EXPECT_FALSE(Form->Button2->Visible());
    EXPECT_TRUE(Card->Log.empty());
}

TEST_F(PortResourcesTest, CancelledQuestionsTouchNothing) {
    // Cancelling the access question leaves the card unread, not even probed.
    ClickConfigure(IDCANCEL);
    EXPECT_TRUE(Card->Log.empty());
    EXPECT_TRUE(Form->Button1->Visible());

    ClickConfigure();
    ChooseExample();
    Card->Log.clear();
    // Cancelling the write's confirmation keeps the chosen bases and lists on screen.
    const auto boxes = ClickUse(IDCANCEL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "Confirmation");
    EXPECT_TRUE(Card->Log.empty());
    EXPECT_TRUE(InGridView());
    EXPECT_EQ(Form->BaseEditH->Text(), "338");
    EXPECT_EQ(Form->IRQComboEFGH->Text(), "5");
}

TEST_F(PortResourcesTest, FirstInvalidSettingIsReportedAndNothingIsWritten) {
    struct Case {
        const char *name;
        std::function<void(TMainForm &)> undo;
        const char *message;
    };
    // Bases A-H are checked before any list, and lists A, B, C, D before E-H; only the first
    // failing setting is named.
    const Case cases[] = {
        {"port C untouched",
         [](TMainForm &form) {
             for (TEdit *edit : {form.BaseEditC, form.BaseEditD, form.BaseEditE, form.BaseEditF,
                                 form.BaseEditG, form.BaseEditH})
                 edit->SetText(QStringLiteral("***"));
         },
         "Error: base address for port C is invalid."},
        {"E-H list without selection", [](TMainForm &form) { form.IRQComboEFGH->SetItemIndex(-1); },
         "Error: IRQ for ports E, F, G, & H is invalid."},
        {"bases come before the lists",
         [](TMainForm &form) {
             form.IRQComboA->SetItemIndex(-1);
             form.BaseEditH->SetText(QStringLiteral("***"));
         },
         "Error: base address for port H is invalid."},
        {"list B before list D",
         [](TMainForm &form) {
             form.IRQComboD->SetItemIndex(-1);
             form.IRQComboB->SetItemIndex(-1);
         },
         "Error: IRQ for port B is invalid."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ClickConfigure();
        ChooseExample();
        // undo runs after ChooseExample and spoils a valid example in one or two places.
        c.undo(*Form);
        Card->Log.clear();
        const auto boxes = ClickUse();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, c.message);
        EXPECT_EQ(boxes[0].Caption, "Invalid Setting");
        EXPECT_EQ(boxes[0].Flags, MB_ICONWARNING);
        // The warning is owned by the window that holds the port panel.
        EXPECT_EQ(boxes[0].Owner, Form->COMBasePanel->Widget()->window()->objectName());
        EXPECT_TRUE(Card->Log.empty());
        EXPECT_TRUE(InGridView());
    }
}

TEST_F(PortResourcesTest, ExampleIsWrittenAndReportedAsSuccess) {
    ClickConfigure();
    ChooseExample();
    const auto boxes = ClickUse();

    // The example lands as 0x60-0x67 for the bases and 4, 3, 10, 11, 5 for the lists, the list
    // texts A and B becoming 10 and 11.
    EXPECT_EQ(Registers(), kExampleRegisters);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].Caption, "Confirmation");
    EXPECT_EQ(boxes[0].Flags, MB_OKCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(boxes[1].Caption, "Success");
    EXPECT_EQ(boxes[1].Flags, MB_ICONINFORMATION);
    // After success the form goes back to the Configure view, with Use enabled again for the next
    // round.
    EXPECT_TRUE(Form->Button1->Visible());
    EXPECT_FALSE(Form->Button2->Visible());
    EXPECT_FALSE(Form->BaseEditA->Visible());
    EXPECT_TRUE(Form->Button2->Enabled());
}

// Every write the window makes leaves one audit line, naming the program, as settings-card's
// do: one that the card kept and one that it did not.
TEST_F(PortResourcesTest, WritesLeaveAnAuditLineEach) {
    std::vector<std::string> lines;
    // The sink is swapped for one that collects the lines, and the previous one is put back after
    // both writes.
    const AuditSink previous =
        ReplaceAuditSink([&lines](const std::string &line) { lines.push_back(line); });
    // At 300 the card keeps the write; at 200 no card answers, so verification names every port.
    for (const char *base : {"300", "200"}) {
        Form->BaseEdit->SetText(QString::fromLatin1(base));
        ClickConfigure();
        ChooseExample();
        ClickUse();
    }
    ReplaceAuditSink(previous);

    // Only two lines: the reads at Configure leave none.
    ASSERT_EQ(lines.size(), 2u);
    const std::string start = AuditProgram() + ": write by " + AuditUser() + ": ";
    EXPECT_EQ(lines[0], start + "\"written and verified\", card at 300, registers 1-13 before "
                                "unread, to write 60,61,62,63,64,65,66,67,04,03,0A,0B,05");
    EXPECT_EQ(lines[1], start + "\"written, but the card did not keep the bases of port(s) A, B, "
                                "C, D, E, F, G, H\", card at 200, registers 1-13 before unread, "
                                "to write 60,61,62,63,64,65,66,67,04,03,0A,0B,05");
}

TEST_F(PortResourcesTest, SpinnersGiveTheWrittenBasesNotTheEdits) {
    ClickConfigure();
    ChooseExample();
    // The edit's text changes without moving spinner A, and the write still takes the spinner's
    // 0x300.
    Form->BaseEditA->SetText(QStringLiteral("3F8"));
    ClickUse();
    EXPECT_EQ(Registers()[0], 0x60);
}

// A click on either button while the registers are being written starts nothing.
TEST_F(PortResourcesTest, SecondClickDuringTheWriteStartsNoSecondSequence) {
    ClickConfigure();
    ChooseExample();
    bool buttonsWereOff = false;
    // The timer fires 40 ms in, while ClickUse's write is still running, and tries a real click as
    // well as both handlers called directly.
    QTimer::singleShot(40, [this, &buttonsWereOff] {
        buttonsWereOff = !Form->Button1->Enabled() && !Form->Button2->Enabled();
        QTest::mouseClick(Form->Button2->Widget(), Qt::LeftButton);
        Form->Button2Click(Form->Button2);
        Form->Button1Click(Form->Button1);
    });
    const auto boxes = ClickUse();
    EXPECT_TRUE(buttonsWereOff);
    // Exactly the 13 data writes of one sequence, with none from the extra attempts.
    EXPECT_EQ(Card->DataWrites(), 13 + 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].Caption, "Success");
}

TEST_F(PortResourcesTest, WriteClosedMidSequenceFinishesTheCardThenCloses) {
    ClickConfigure();
    ChooseExample();
    // Exit2 is clicked while the write is under way.
    QTimer::singleShot(40, [this] { Form->Exit2->Click(); });
    const auto boxes = ClickUse();
    // The write runs to its end before the window closes, and no result box follows it.
    EXPECT_EQ(Registers(), kExampleRegisters);
    ASSERT_EQ(boxes.size(), 1u) << "only the confirmation: no box after the window closed";
    EXPECT_FALSE(Form->Widget()->isVisible());
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(PortResourcesTest, SpinnersWorkWithoutTheFocusEverEnteringThePanel) {
    MessageBoxLog boxes(IDOK);
    // Calling the handler directly bypasses the mouse, so the focus never enters the panel, yet
    // stepping spinner A still fills edit A.
    Form->Button1Click(Form->Button1);
    Form->BaseUDA->Step(updUp);
    EXPECT_EQ(Form->BaseEditA->Text(), "308");
    // A spinner or edit without a partner does nothing rather than crash.
    TUpDown straySpinner(Form);
    TEdit strayEdit(Form);
    // The stray spinner borrows B's handler but has no linked edit, and the stray edit has no
    // linked spinner; neither may change edit B.
    straySpinner.OnChangingEx = Form->BaseUDB->OnChangingEx;
    straySpinner.Step(updUp);
    uint16_t key = VK_UP;
    Form->BaseEditKeyDown(&strayEdit, key, 0);
    EXPECT_EQ(Form->BaseEditB->Text(), "***");
}

TEST_F(PortResourcesTest, MissingDriverWritesNothingAndSaysSo) {
    ClickConfigure();
    ChooseExample();
    // The session is replaced after the read, so only the write meets the missing driver.
    Backend.reset();
    auto missing = std::make_unique<MissingDriverCard>();
    Card = missing.get();
    Backend = std::make_unique<ScopedCardSession>(std::move(missing), Places);

    const auto boxes = ClickUse();
    // No data writes, a warning, and the grid stays for another try.
    EXPECT_EQ(Card->DataWrites(), 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].Caption, "Warning");
    EXPECT_EQ(boxes[1].Flags, MB_ICONWARNING);
    EXPECT_TRUE(InGridView());
}

TEST_F(PortResourcesTest, BasesTheCardDidNotKeepAreNamed) {
    // No card answers at 0x200: the writes go nowhere and read back as 0xFF.
    Form->BaseEdit->SetText(QStringLiteral("200"));
    ClickConfigure();
    ChooseExample();
    const auto boxes = ClickUse();
    // Registers reads the simulator itself, which never received the writes, so it still holds the
    // blank values.
    EXPECT_EQ(Registers(), kBlankCard);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].Caption, "Warning");
    EXPECT_TRUE(boxes[1].Text.contains("ports A, B, C, D, E, F, G, H"))
        << boxes[1].Text.toStdString();
}

} // namespace

namespace {
TEST_F(PortResourcesTest, FocusEnteringThePanelFromOutsideRaisesItsEnterOnce) {
    QApplication::setActiveWindow(Form->Widget());
    int entries = 0;
    // Wraps the form's own enter handler to count its calls while still doing its work, which
    // links each spinner to its edit.
    Form->COMBasePanel->OnEnter = [&](TObject *sender) {
        ++entries;
        Form->COMBasePanelEnter(sender);
    };
    Form->BaseEdit->SetFocus(); // outside the panel
    // The press moves the focus into the panel before the click asks its question.
    std::vector<MessageBoxRecord> boxes = ClickConfigure(IDCANCEL);
    // Once the panel has been entered, spinner A is linked to edit A and edit H to spinner H.
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(Form->LinkedBaseEdit(Form->BaseUDA), Form->BaseEditA);
    EXPECT_EQ(Form->LinkedSpinner(Form->BaseEditH), Form->BaseUDH);
    ClickConfigure(IDOK);
    // Moving within the panel raises no second enter; leaving through BaseEdit and coming back
    // does.
    Form->IRQComboA->SetFocus(); // within the panel
    EXPECT_EQ(entries, 1);
    Form->BaseEdit->SetFocus();
    Form->IRQComboB->SetFocus();
    EXPECT_EQ(entries, 2);
}
} // namespace

namespace {

// Bases that would send the card's index and data writes to some other device are refused
// before a single port operation.
TEST_F(PortResourcesTest, ConfigureRefusesBasesThatAreNotTheCards) {
    struct Case {
        const char *name;
        const char *base;
        const char *reason; // in the box's further words
    };
    // Every case gets a fresh form and the same claimed-ports file: PCI from 0000 to 0CF7 and
    // parport0 from 0340 to 035F.
    const Case cases[] = {
        {"PCI configuration and reset control", "CF7", "CF7 is none of them"},
        {"keyboard controller", "5F", "05F is none of them"},
        {"index numbers into the data port", "301", "for 301 would give 300"},
        {"beyond the ten address lines", "1000", "1000 is none of them"},
        {"system board", "0", "system board"},
        {"claimed by another driver", "340", "parport0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        WriteIoPorts("0000-0cf7 : PCI Bus 0000:00\n  0340-035f : parport0\n");
        Form->BaseEdit->SetText(QString::fromLatin1(c.base));
        const auto boxes = ClickConfigure();

        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].Caption, "Invalid Setting");
        EXPECT_EQ(boxes[1].Text,
                  QStringLiteral("Error: control base address %1 is invalid.").arg(c.base));
        EXPECT_TRUE(boxes[1].Informative.contains(QLatin1String(c.reason)))
            << boxes[1].Informative.toStdString();
        // Refused before the probe: the log stays empty and the grid never shows.
        EXPECT_TRUE(Card->Log.empty());
        EXPECT_FALSE(InGridView());
    }
}

// The program reaches the card through settings-card serve: a base beyond 16 bits gets the
// jumpers' explanation there too, like every other base they cannot set.
TEST_F(PortResourcesTest, ServedConfigureRefusesBasesWithTheSameExplanation) {
    WriteIoPorts("0000-0cf7 : PCI Bus 0000:00\n  0340-035f : parport0\n");
    // These variables point the served tool at a simulated card in the test's state file and at
    // the test's root; the session is swapped back and the variables removed at the end.
    qputenv("ORVANT_PORTIO", "sim");
    qputenv("ORVANT_SIM_CARD", QByteArray::fromStdString(StatePath()));
    qputenv("SETTINGS_SYSROOT", QByteArray::fromStdString(Places.root));
    std::unique_ptr<CardSession> local =
        InstallCardSession(std::make_unique<ServedCardSession>(SETTINGS_CARD_TOOL));
    const std::pair<const char *, const char *> cases[] = {
        {"10000", "10000 is none of them"}, {"FFFFFFFF", "would give 3E0"}, {"340", "parport0"}};
    for (const auto &[base, reason] : cases) {
        SCOPED_TRACE(base);
        Form->BaseEdit->SetText(QString::fromLatin1(base));
        const auto boxes = ClickConfigure();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].Caption, "Invalid Setting");
        EXPECT_EQ(boxes[1].Text,
                  QStringLiteral("Error: control base address %1 is invalid.").arg(base));
        EXPECT_TRUE(boxes[1].Informative.contains(QLatin1String(reason)))
            << boxes[1].Informative.toStdString();
        EXPECT_FALSE(InGridView());
    }
    InstallCardSession(std::move(local));
    for (const char *name : {"ORVANT_PORTIO", "ORVANT_SIM_CARD", "SETTINGS_SYSROOT"})
        qunsetenv(name);
}

TEST_F(PortResourcesTest, ConfigureWithTheDriverMissingReadsNothing) {
    TearDown();
    {
        // StartWith probes the missing driver and raises a start-up box; this log takes it, so
        // only Configure's boxes are counted.
        MessageBoxLog startUpWarning;
        StartWith(std::make_unique<MissingDriverCard>());
    }
    Card->Log.clear();
    const auto boxes = ClickConfigure();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].Caption, "Warning");
    EXPECT_EQ(boxes[1].Text, "ORVANTNT.SYS not detected. Nothing has been read from the card.");
    EXPECT_FALSE(InGridView()) << "no grid of 2A8s from a card that was never read";
    // Only probes may reach the card, nothing at an index or data port.
    for (const PortOperation &op : Card->Log)
        EXPECT_EQ(op.Port, kDriverProbePort);
}

TEST_F(PortResourcesTest, TwoPortsOnOneBaseAreRefusedBeforeWriting) {
    ClickConfigure();
    ChooseExample();
    // Port C is moved onto 0x300, A's base, after the example has been chosen.
    ChooseBase(2, 0x300); // C onto A's base
    Card->Log.clear();
    const auto boxes = ClickUse();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "Invalid Setting");
    EXPECT_EQ(boxes[0].Text, "Error: ports A and C have the same base address.");
    EXPECT_TRUE(Card->Log.empty());
    EXPECT_TRUE(InGridView());
}

// Another program wrote the card since this one started: Configure shows what it wrote.
TEST_F(PortResourcesTest, SecondProgramSeesTheFirstOnesWrite) {
    TearDown();
    StartWith(CardInFile());
    CardSimulator::Options options;
    options.statePath = StatePath();
    // A second simulator on the same state file plays the other program.
    CardSimulator otherCard(options);
    LocalCardSession otherProgram(otherCard, Places);
    uint32_t tick = 0;
    // Each call to this clock advances it by 11.
    const RegisterPacing fakeClock{[&tick] { return tick += 11; }, {}, {}};
    ASSERT_EQ(WriteCard(otherProgram, 0x300,
                        {0x20, 0x21, 0x7F, 0x63, 0x64, 0x65, 0x66, 0x67, 4, 3, 10, 11, 5},
                        fakeClock)
                  .status,
              CardStatus::Done);

    ClickConfigure();
    // The other program's 0x20, 0x21 and 0x7F show as 0x100, 0x108 and 0x3F8, since 0x7F * 8 =
    // 1016.
    EXPECT_EQ(Form->BaseUDA->Position(), 0x100);
    EXPECT_EQ(Form->BaseUDB->Position(), 0x108);
    EXPECT_EQ(Form->BaseUDC->Position(), 0x3F8);
}

TEST_F(PortResourcesTest, BusyCardIsReportedAndNotTouched) {
    TearDown();
    // The card lives in a state file, so another CardLock can take its lock path.
    StartWith(CardInFile());
    CardLock otherProgram;
    ASSERT_EQ(otherProgram.Take(Card->Card.LockPath()), CardLock::Result::Taken);
    // With StartWith's lock wait of 50 ms, Configure gives up, reports the card busy and leaves it
    // untouched.
    const auto boxes = ClickConfigure();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].Caption, "Warning");
    EXPECT_EQ(boxes[1].Text, kCardBusyMessage);
    EXPECT_TRUE(Card->Log.empty());
    EXPECT_FALSE(InGridView());
}

// The box that says the card is busy, while it shows.
QProgressDialog *WaitBox() {
    // Only a visible progress dialog counts, so a hidden one is not taken for the wait box.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QProgressDialog *>(window); box && box->isVisible())
            return box;
    return nullptr;
}

// While another program holds the card, Configure waits with the windows alive: they
// repaint, a busy cursor shows, then a box that says why; its Cancel, the other program
// finishing, or the main window closing ends the wait.
TEST_F(PortResourcesTest, WaitForABusyCardKeepsTheWindowsAlive) {
    enum class End { Cancel, OtherProgramDone, WindowClosed };
    for (const End end : {End::Cancel, End::OtherProgramDone, End::WindowClosed}) {
        SCOPED_TRACE(static_cast<int>(end));
        TearDown();
        // A lock wait of 10000 ms keeps the wait going until the 800 ms timer ends it in one of
        // three ways.
        StartWith(CardInFile(), 10000);
        CardLock otherProgram;
        ASSERT_EQ(otherProgram.Take(Card->Card.LockPath()), CardLock::Result::Taken);
        PaintCounter paints(Form->Widget());
        // A repaint is requested at 100 ms; paints counted by 800 ms show that the event loop
        // keeps running during the wait.
        QTimer::singleShot(100, [this] { Form->Widget()->update(); });
        bool busyCursor = false;
        QString boxText;
        int paintsWhileWaiting = 0;
        QTimer::singleShot(800, [&] {
            busyCursor = QGuiApplication::overrideCursor() &&
                         QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor;
            paintsWhileWaiting = paints.Paints;
            if (QProgressDialog *box = WaitBox()) {
                boxText = box->labelText();
                if (end == End::Cancel) box->cancel();
            }
            if (end == End::OtherProgramDone) otherProgram.Release();
            if (end == End::WindowClosed) Form->Close();
        });
        const auto boxes = ClickConfigure();

        EXPECT_TRUE(busyCursor);
        EXPECT_GT(paintsWhileWaiting, 0);
        EXPECT_TRUE(boxText.contains("Another program is using the card")) << boxText.toStdString();
        // When the wait ends, the busy cursor and the box are both gone.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(WaitBox(), nullptr);
        ASSERT_EQ(boxes.size(), 1u) << "no word after the access question but the card's own";
        // The read happens only when the other program releases the lock: eight data reads at
        // 0x302.
        if (end == End::OtherProgramDone) {
            EXPECT_TRUE(InGridView());
            EXPECT_EQ(Card->Count(PortOperation::In, 0x302), 8);
        } else {
            EXPECT_FALSE(InGridView());
            EXPECT_TRUE(Card->Log.empty());
        }
        EXPECT_EQ(Form->Visible(), end != End::WindowClosed);
    }
}

TEST_F(PortResourcesTest, InterruptedWriteIsNamedAtConfigureAndInTheConfirmation) {
    {
        // A write that stopped after its fifth register, as a killed program leaves it.
        WriteJournal killed;
        std::string error;
        // Begin records the base and the 13 values; marking registers 1 to 5 written and then
        // leaving the scope leaves the journal unfinished.
        ASSERT_TRUE(killed.Begin(Places.stateFolder, 0x300, kExampleRegisters, error)) << error;
        for (int index = 1; index <= 5; ++index)
            killed.Written(index);
    }
    auto configureBoxes = ClickConfigure();
    ASSERT_EQ(configureBoxes.size(), 2u);
    EXPECT_EQ(configureBoxes[1].Caption, "Warning");
    EXPECT_TRUE(configureBoxes[1].Text.contains("stopped after register 5 of 13"))
        << configureBoxes[1].Text.toStdString();
    EXPECT_TRUE(InGridView()) << "the read itself went through";

    ChooseExample();
    const auto boxes = ClickUse();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].Informative.contains("stopped after register 5 of 13"));
    EXPECT_EQ(boxes[1].Caption, "Success");
    // After a full write, no interrupted write remains for base 0x300.
    EXPECT_FALSE(FindInterruptedWrite(Places.stateFolder, 0x300)) << "a whole write ends it";
}

// A card that cannot keep its registers (a simulated card whose state file cannot be
// saved) must not end in "Success".
TEST_F(PortResourcesTest, CardThatCannotKeepTheWriteIsNoSuccess) {
    class LosingCard : public RecordedCard {
    public:
        // Problem stays empty until the first data write, so start-up and the read go through and
        // only the write reports trouble.
        std::string Problem() const override {
            return DataWrites() ? "Cannot save the simulated card's state to card.txt: No space "
                                  "left on device."
                                : "";
        }
    };
    TearDown();
    StartWith(std::make_unique<LosingCard>());
    ClickConfigure();
    ChooseExample();
    const auto boxes = ClickUse();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].Caption, "Warning");
    EXPECT_TRUE(boxes[1].Text.contains("No space left on device")) << boxes[1].Text.toStdString();
    EXPECT_TRUE(InGridView());
}

} // namespace
