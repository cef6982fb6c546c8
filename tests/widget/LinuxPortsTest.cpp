// Handing the ports to Linux from the main window: other devices named in the
// "Confirmation", the /dev/ttyS devices and serial.conf lines after "Success" with their
// "Save as...", and the check of the kernel's ports after the restart. The machine is a
// small fake tree: the PC's own serial ports ttyS0-3, a parallel port at 378, and a kernel
// that makes four serial ports.

#include "CardExample.h"
#include "WidgetTestSupport.h"

#include "template/LinuxPortsForm.h"
#include "vcl/Memo.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <regex>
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
    TLinuxPortsForm *Shown() const {
        for (int i = 0; i < Form->ComponentCount(); ++i)
            if (auto *form = dynamic_cast<TLinuxPortsForm *>(Form->Components(i))) return form;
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
    EXPECT_EQ(ports->TestButton, nullptr);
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

// The settings-card commands the check window names run as they are printed, on the machine
// the window read: no word is missing from them.
TEST_F(LinuxPortsTest, CommandsTheCheckNamesRunAsPrinted) {
    if (geteuid() != 0) GTEST_SKIP() << "serial --install, as the fixes name it, is root's";
    WriteExample();
    Write("sys/class/tty/ttyS4/port", "0x300\n");
    Write("sys/class/tty/ttyS4/irq", "4\n");
    Write("sys/class/tty/ttyS4/type", "4\n");
    Write("sys/module/8250/parameters/nr_uarts", "12\n");
    Write("usr/sbin/setserial", "");
    Form->LinuxCheckButton->Click();
    TLinuxPortsForm *check = Shown();
    ASSERT_NE(check, nullptr);
    const std::string text = check->PortsMemo->Text().toStdString();
    // Commands stand in brackets in the fixes; sudo is left out, as the test is root.
    const std::regex named(
        "\\((?:sudo )?((?:env )?(?:SETTINGS_SYSROOT=\\S+ )?settings-card [^)]*)\\)");
    std::set<std::string> commands;
    for (auto found = std::sregex_iterator(text.begin(), text.end(), named);
         found != std::sregex_iterator(); ++found)
        commands.insert((*found)[1]);
    ASSERT_FALSE(commands.empty()) << text;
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

// A step that concerns several ports, raising nr_uarts, is said once, as settings-card says it.
TEST_F(LinuxPortsTest, CheckSaysAStepForSeveralPortsOnce) {
    WriteExample();
    Write("etc/serial.conf", QByteArray::fromStdString(card_test::kExampleSerialConf));
    Write("sys/module/8250/parameters/nr_uarts", "4\n");
    Write("usr/sbin/setserial", "");
    Form->LinuxCheckButton->Click();
    TLinuxPortsForm *check = Shown();
    ASSERT_NE(check, nullptr);
    const String text = check->PortsMemo->Text();
    EXPECT_EQ(text.count(QStringLiteral("To do")), 1) << text.toStdString();
    EXPECT_TRUE(
        text.contains("    To do (ports A, B, C, D, E, F, G and H): The kernel makes only 4 "
                      "serial ports"))
        << text.toStdString();
}

TEST_F(LinuxPortsTest, CheckAfterTheRestartSaysPerPortWhatTheKernelHas) {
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
    TLinuxPortsForm *check = Shown();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->Caption(), "Linux Serial Ports Check");
    const String text = check->PortsMemo->Text();
    EXPECT_TRUE(text.contains(QRegularExpression("Port A \\(base 300, IRQ 4\\): ready")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Port B \\(base 308, IRQ 3\\): not known")))
        << text.toStdString();
    EXPECT_TRUE(text.contains("7 of the eight ports not ready yet.")) << text.toStdString();
    EXPECT_EQ(check->SaveButton, nullptr);

    // "Test ports" runs the loopback test under the check: ttyS4 has no device file here.
    ASSERT_NE(check->TestButton, nullptr);
    check->TestButton->Click();
    const String tested = check->PortsMemo->Text();
    EXPECT_TRUE(tested.startsWith(text)) << tested.toStdString();
    EXPECT_TRUE(tested.contains("Port A (/dev/ttyS4, base 300, IRQ 4): not tested: "))
        << tested.toStdString();
    EXPECT_TRUE(tested.contains("Port B (no device, base 308, IRQ 3): not tested: not known to "
                                "the kernel yet: no /dev/ttyS device is at 0x308"))
        << tested.toStdString();
    EXPECT_TRUE(tested.contains("0 of the eight ports passed, 0 failed, 8 not tested, 0 skipped."))
        << tested.toStdString();
}

} // namespace
