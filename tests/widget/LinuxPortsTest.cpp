// Handing the ports to Linux from the main window: other devices named in the
// "Confirmation", the /dev/ttyS devices and serial.conf lines after "Success" with their
// "Save as...", and the check of the kernel's ports after the restart, a table a port. The machine
// is a small fake tree: the PC's own serial ports ttyS0-3, a parallel port at 378, and a kernel
// that makes four serial ports.

#include "CardExample.h"
#include "WidgetTestSupport.h"

#include "template/LinuxPortsCheckForm.h"
#include "template/LinuxPortsForm.h"
#include "vcl/Label.h"
#include "vcl/Memo.h"
#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cstdlib>
#include <set>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class LinuxPortsTest : public testing::Test {
protected:
    void SetUp() override {
        Write("proc/ioports", "0000-0cf7 : PCI Bus 0000:00\n  0060-0060 : keyboard\n"
                              "  02e8-02ef : serial\n  02f8-02ff : serial\n  0378-037a : parport0\n"
                              "  03e8-03ef : serial\n  03f8-03ff : serial\n");
        Write("proc/interrupts", "           CPU0\n  1:  9  IO-APIC   1-edge  i8042\n"
                                 "  7:  0  IO-APIC   7-edge  parport0\n");
        const char *ports[][2] = {{"0x3F8", "4"}, {"0x2F8", "3"}, {"0x3E8", "4"}, {"0x2E8", "3"}};
        for (int n = 0; n < 4; ++n) {
            const QString tty = QStringLiteral("sys/class/tty/ttyS%1/").arg(n);
            Write(tty + QStringLiteral("port"), QByteArray(ports[n][0]) + '\n');
            Write(tty + QStringLiteral("irq"), QByteArray(ports[n][1]) + '\n');
        }
        Write("sys/module/8250/parameters/nr_uarts", "4\n");
        QDir().mkpath(Root() + QStringLiteral("/run/lock"));

        Places.root = Root().toStdString();
        Places.stateFolder = (Folder.path() + QStringLiteral("/state")).toStdString();
        Card = std::make_unique<ScopedCardSession>(PresentCard(), Places);
        Application->CreateForm(Form);
        Form->SetCardPlaces(Places);
        Form->COMBasePanel->SetVisible(true);
        Form->Show();
    }
    void TearDown() override { delete Form; }

    QString Root() const { return Folder.path() + QStringLiteral("/root"); }
    void Write(const QString &relative, const QByteArray &text) const {
        const QString path = Root() + u'/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Configure, then the example (ports at 300 ... 338, IRQs 4, 3, A, B and 5), with port A
    // moved to `baseA`; every box answered OK.
    std::vector<MessageBoxRecord> WriteExample(int16_t baseA = 0x300) {
        MessageBoxLog boxes(IDOK);
        Form->Button1Click(Form->Button1);
        const auto spinners =
            std::array{Form->BaseUDA, Form->BaseUDB, Form->BaseUDC, Form->BaseUDD,
                       Form->BaseUDE, Form->BaseUDF, Form->BaseUDG, Form->BaseUDH};
        for (int port = 0; port < 8; ++port) {
            const int16_t base = port == 0 ? baseA : static_cast<int16_t>(0x300 + 8 * port);
            spinners[port]->SetPosition(static_cast<int16_t>(base + 8));
            spinners[port]->SetPosition(base);
        }
        const int irqItems[] = {2, 1, 6, 7, 3};
        const auto lists = std::array{Form->IRQComboA, Form->IRQComboB, Form->IRQComboC,
                                      Form->IRQComboD, Form->IRQComboEFGH};
        for (int i = 0; i < 5; ++i)
            lists[i]->SetItemIndex(irqItems[i]);
        boxes.Boxes.clear();
        Form->Button2Click(Form->Button2);
        return boxes.Boxes;
    }
    TLinuxPortsForm *Shown() const { return Found<TLinuxPortsForm>(); }
    TLinuxPortsCheckForm *ShownCheck() const { return Found<TLinuxPortsCheckForm>(); }
    template <typename Window> Window *Found() const {
        for (int i = 0; i < Form->ComponentCount(); ++i)
            if (auto *form = dynamic_cast<Window *>(Form->Components(i))) return form;
        return nullptr;
    }

    QTemporaryDir Folder;
    CardPlaces Places;
    std::unique_ptr<ScopedCardSession> Card;
    TMainForm *Form = nullptr;
};

TEST_F(LinuxPortsTest, ConfirmationNamesTheDeviceOnAPortsRange) {
    const auto boxes = WriteExample(0x378);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].Caption, "Confirmation");
    EXPECT_TRUE(boxes[0].Informative.contains("parport0")) << boxes[0].Informative.toStdString();
    // The card's own ports elsewhere are nobody's conflict.
    EXPECT_FALSE(boxes[0].Informative.contains("port B")) << boxes[0].Informative.toStdString();
}

TEST_F(LinuxPortsTest, AfterSuccessTheDevicesLinesAndKernelStepShow) {
    const auto boxes = WriteExample();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].Caption, "Success");
    TLinuxPortsForm *ports = Shown();
    ASSERT_NE(ports, nullptr);
    EXPECT_TRUE(ports->Widget()->isVisible());
    const String text = ports->PortsMemo->Text();
    for (int n = 4; n <= 11; ++n)
        EXPECT_TRUE(text.contains(
            QStringLiteral("/dev/ttyS%1 port 0x%2 irq").arg(n).arg(0x300 + 8 * (n - 4), 0, 16)))
            << n << "\n"
            << text.toStdString();
    EXPECT_TRUE(text.contains("/dev/ttyS4 port 0x300 irq 4 baud_base 115200 autoconfig"));
    EXPECT_TRUE(text.contains("8250.nr_uarts=12")) << text.toStdString();
    EXPECT_TRUE(text.contains("choose X8 under \"Baud Clock Rate\" if its X8 jumper is fitted"))
        << text.toStdString();

    // "Save as..." writes the lines alone, where the user chose.
    const QString saved = Folder.path() + QStringLiteral("/saved.conf");
    const SaveFileResponder previous =
        SetSaveFileResponder([&saved](const String &, const String &) { return saved; });
    ASSERT_NE(ports->SaveButton, nullptr);
    ports->SaveButton->Click();
    SetSaveFileResponder(previous);
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], "/dev/ttyS4 port 0x300 irq 4 baud_base 115200 autoconfig");
    EXPECT_EQ(lines[7], "/dev/ttyS11 port 0x338 irq 5 baud_base 115200 autoconfig");
}

// The clock chosen in the clock panel goes into every line.
TEST_F(LinuxPortsTest, TheChosenClockGivesTheBaudBase) {
    Form->ClockCombo->SetItemIndex(1);
    WriteExample();
    TLinuxPortsForm *ports = Shown();
    ASSERT_NE(ports, nullptr);
    EXPECT_TRUE(ports->PortsMemo->Text().contains(
        "/dev/ttyS11 port 0x338 irq 5 baud_base 921600 autoconfig"))
        << ports->PortsMemo->Text().toStdString();
}

// An /etc/serial.conf that cannot be read is named, as settings-card names it: the devices it
// lists could not be checked against the card's ports.
TEST_F(LinuxPortsTest, UnreadableSerialConfIsNamed) {
    QDir().mkpath(Root() + QStringLiteral("/etc/serial.conf"));
    WriteExample();
    TLinuxPortsForm *ports = Shown();
    ASSERT_NE(ports, nullptr);
    EXPECT_TRUE(ports->PortsMemo->Text().contains(
        "Note: the devices /etc/serial.conf names could not be read ("))
        << ports->PortsMemo->Text().toStdString();
}

// The settings-card commands the check window gives run as they are given, on the machine
// the window read: no word is missing from them.
TEST_F(LinuxPortsTest, CommandsTheCheckGivesRunAsGiven) {
    if (geteuid() != 0) GTEST_SKIP() << "serial --install, as the fixes name it, is root's";
    WriteExample();
    Write("sys/class/tty/ttyS4/port", "0x300\n");
    Write("sys/class/tty/ttyS4/irq", "4\n");
    Write("sys/class/tty/ttyS4/type", "4\n");
    Write("sys/module/8250/parameters/nr_uarts", "12\n");
    Write("usr/sbin/setserial", "");
    Form->LinuxCheckButton->Click();
    TLinuxPortsCheckForm *check = ShownCheck();
    ASSERT_NE(check, nullptr);
    // Every port's commands, as the box shows them; sudo is left out, as the test is root.
    std::set<std::string> commands;
    for (int row = 0; row < 8; ++row) {
        check->PortsTable->selectRow(row);
        for (const QString &line : check->CommandsMemo->Lines())
            if (line.contains(QStringLiteral("settings-card ")))
                commands.insert(line.startsWith(QStringLiteral("sudo ")) ? line.mid(5).toStdString()
                                                                         : line.toStdString());
    }
    ASSERT_FALSE(commands.empty());
    const std::string folder = QFileInfo(QStringLiteral(SETTINGS_CARD_TOOL)).path().toStdString();
    const std::string said = (Folder.path() + QStringLiteral("/said.txt")).toStdString();
    for (const std::string &command : commands) {
        SCOPED_TRACE(command);
        const std::string shell = "PATH=" + folder + ":$PATH " + command + " >" + said + " 2>&1";
        const int status = std::system(shell.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        QFile output(QString::fromStdString(said));
        output.open(QIODevice::ReadOnly);
        const QByteArray words = output.readAll();
        EXPECT_NE(WEXITSTATUS(status), 2) << words.toStdString();
        EXPECT_FALSE(words.contains("--help")) << words.toStdString();
    }
}

// A step that concerns several ports, raising nr_uarts, names them all, whichever of them
// is selected.
TEST_F(LinuxPortsTest, CheckNamesEveryPortAStepConcerns) {
    WriteExample();
    Write("etc/serial.conf", QByteArray::fromStdString(card_test::kExampleSerialConf));
    Write("sys/module/8250/parameters/nr_uarts", "4\n");
    Write("usr/sbin/setserial", "");
    Form->LinuxCheckButton->Click();
    TLinuxPortsCheckForm *check = ShownCheck();
    ASSERT_NE(check, nullptr);
    for (int row : {0, 5}) {
        check->PortsTable->selectRow(row);
        const String text = check->FixMemo->Text();
        EXPECT_EQ(text.count(QStringLiteral("To do")), 1) << text.toStdString();
        EXPECT_TRUE(text.contains("To do (ports A, B, C, D, E, F, G and H): The kernel makes "
                                  "only 4 serial ports"))
            << text.toStdString();
    }
}

// The check fills a table, a row a port: the status a short word with an icon, the whole
// reason in the tooltip and for screen readers. The first port that is not ready is
// selected, with its fix under the table and its commands in a box to copy. "Test ports"
// fills the same table with the loopback test's outcome.
TEST_F(LinuxPortsTest, CheckAfterTheRestartFillsATableAPort) {
    {
        // Nothing written yet: nothing to check against.
        MessageBoxLog boxes;
        Form->LinuxCheckButton->Click();
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_TRUE(boxes.Boxes[0].Text.contains("No port resources have been written"));
    }
    WriteExample();
    // After the restart the kernel has ttyS4 where port A is and nothing for the others.
    Write("sys/class/tty/ttyS4/port", "0x300\n");
    Write("sys/class/tty/ttyS4/irq", "4\n");
    Write("sys/class/tty/ttyS4/type", "4\n");
    Write("sys/module/8250/parameters/nr_uarts", "5\n");
    Form->LinuxCheckButton->Click();
    TLinuxPortsCheckForm *check = ShownCheck();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->Caption(), "Linux Serial Ports Check");
    QTableWidget *table = check->PortsTable;
    ASSERT_EQ(table->rowCount(), 8);
    const auto cell = [table](int row, int column) { return table->item(row, column)->text(); };
    EXPECT_EQ(QStringList({cell(0, 0), cell(0, 1), cell(0, 2), cell(0, 3), cell(0, 4)}),
              QStringList({"A", "/dev/ttyS4", "300", "4", "ready"}));
    EXPECT_EQ(QStringList({cell(1, 0), cell(1, 1), cell(1, 2), cell(1, 3), cell(1, 4)}),
              QStringList({"B", "none", "308", "3", "not set up"}));
    const QTableWidgetItem *statusB = table->item(1, 4);
    EXPECT_TRUE(statusB->toolTip().startsWith("not known to the kernel yet"))
        << statusB->toolTip().toStdString();
    EXPECT_EQ(statusB->data(Qt::AccessibleDescriptionRole).toString(), statusB->toolTip());
    EXPECT_FALSE(statusB->icon().isNull());
    EXPECT_EQ(check->SummaryLabel->Caption(), "7 of the eight ports not ready yet.");

    // Port B, the first not ready, is selected: its reason and fix, its commands to copy.
    ASSERT_EQ(table->selectedItems().size(), 5);
    EXPECT_EQ(table->selectedItems().first()->row(), 1);
    EXPECT_TRUE(check->FixMemo->Text().startsWith("Port B: not known to the kernel yet"))
        << check->FixMemo->Text().toStdString();
    EXPECT_TRUE(check->FixMemo->Text().contains("To do")) << check->FixMemo->Text().toStdString();
    const String commands = check->CommandsMemo->Text();
    EXPECT_TRUE(commands.contains("settings-card ")) << commands.toStdString();
    check->CopyButton->Click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), commands);
    // Port A is ready: nothing to do, nothing to copy.
    table->selectRow(0);
    EXPECT_FALSE(check->FixMemo->Text().contains("To do"));
    EXPECT_TRUE(check->CommandsMemo->Text().isEmpty());
    EXPECT_FALSE(check->CopyButton->Enabled());

    // A screen reader meets a table whose cells are named by their text.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(table);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Table);
    ASSERT_NE(accessible->tableInterface(), nullptr);
    QAccessibleInterface *statusCell = accessible->tableInterface()->cellAt(1, 4);
    ASSERT_NE(statusCell, nullptr);
    EXPECT_EQ(statusCell->text(QAccessible::Name), "not set up");
    EXPECT_EQ(statusCell->text(QAccessible::Description), statusB->toolTip());

    // "Test ports" fills the same table: ttyS4 has no device file here.
    ASSERT_NE(check->TestButton, nullptr);
    check->TestButton->Click();
    EXPECT_EQ(cell(0, 4), "not tested");
    EXPECT_TRUE(table->item(0, 4)->toolTip().startsWith("not tested: "))
        << table->item(0, 4)->toolTip().toStdString();
    EXPECT_EQ(table->item(1, 4)->toolTip(),
              "not tested: not known to the kernel yet: no /dev/ttyS device is at 0x308");
    EXPECT_EQ(check->SummaryLabel->Caption(),
              "Loopback test: 0 of the eight ports passed, 0 failed, 8 not tested, 0 skipped.");
    EXPECT_EQ(table->selectedItems().first()->row(), 0);
    EXPECT_TRUE(check->FixMemo->Text().startsWith("Port A, loopback test: not tested: "))
        << check->FixMemo->Text().toStdString();
}

} // namespace
