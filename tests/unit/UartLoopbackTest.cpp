// The ports' loopback test, on what can be shown without a UART: which ports it leaves
// alone and why, and that it leaves the lock folder as it found it. The loopback itself
// runs against the kernel's real driver in tests/kernel.

#include "linux/UartLoopback.h"
#include "CardExample.h"
#include "CardTestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace card_test;

PortConfiguration Example(const std::vector<std::string> &changes = {}) {
    std::vector<std::string> words = kExample;
    for (const std::string &change : changes)
        for (std::string &word : words)
            if (word.substr(0, word.find('=')) == change.substr(0, change.find('='))) word = change;
    return ParseConfiguration({"the test", words, false}).configuration.value();
}

// ttyS4 to ttyS11 at the example's bases with UARTs found, device files that are plain
// files (they open, but hold no terminal settings), an empty lock folder.
class SelfTestMachine {
public:
    SelfTestMachine() {
        for (int port = 0; port < kPortCount; ++port) {
            const fs::path tty = root_ / ("sys/class/tty/ttyS" + std::to_string(port + 4));
            WriteText(tty / "port", "0x" + ToHex(0x300 + 8 * port, 3) + "\n");
            WriteText(tty / "irq", port < 4 ? "4\n" : "5\n");
            WriteText(tty / "type", "4\n");
            WriteText(root_ / ("dev/ttyS" + std::to_string(port + 4)), "");
        }
        WriteText(root_ / "sys/class/tty/ttyS0/port", "0x3F8\n");
        WriteText(root_ / "sys/class/tty/ttyS0/type", "4\n");
        WriteText(root_ / "sys/class/tty/ttyS0/console", "Y\n");
        fs::create_directories(root_ / "run/lock");
        fs::create_directories(root_ / "proc");
    }
    const TempFolder &Root() const { return root_; }
    std::vector<PortSelfTest> Run(const PortConfiguration &configuration = Example(),
                                  BaudClock clock = BaudClock::X1) const {
        return SelfTestPorts(configuration, {root_.Path().string(), (root_ / "dev").string()},
                             clock);
    }

private:
    TempFolder root_;
};

struct LeftAloneCase {
    const char *name;
    std::vector<std::string> words; // changes to the example
    std::function<void(const TempFolder &)> change;
    SelfTestVerdict verdict; // of port A
    std::string message;     // a piece of port A's
};

void PrintTo(const LeftAloneCase &c, std::ostream *stream) {
    *stream << c.name;
}

class PortsLeftAlone : public testing::TestWithParam<LeftAloneCase> {};

// Every port here is tested as far as the device file allows; port A is the case.
TEST_P(PortsLeftAlone, SayWhyAndTouchNothing) {
    const LeftAloneCase &c = GetParam();
    SelfTestMachine machine;
    if (c.change) c.change(machine.Root());
    const std::vector<PortSelfTest> tests = machine.Run(Example(c.words));
    ASSERT_EQ(tests.size(), 8u);
    EXPECT_EQ(tests[0].verdict, c.verdict) << tests[0].message;
    EXPECT_TRUE(Contains(tests[0].message, c.message));
    for (int port = 1; port < kPortCount; ++port) {
        EXPECT_EQ(tests[port].verdict, SelfTestVerdict::NotTested) << tests[port].message;
        EXPECT_TRUE(Contains(tests[port].message, "its settings could not be read"));
    }
    // The test's own locks are gone again; anyone else's are left as they were.
    std::vector<std::string> locks = FilesIn(machine.Root() / "run/lock");
    std::erase(locks, "LCK..ttyS4");
    EXPECT_EQ(locks, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PortsLeftAlone,
    testing::Values(
        LeftAloneCase{
            "NoDeviceAtTheBase",
            {},
            [](const TempFolder &root) { WriteText(root / "sys/class/tty/ttyS4/port", "0x0\n"); },
            SelfTestVerdict::NoUart,
            "no UART: not known to the kernel yet: no /dev/ttyS device is at 0x300"},
        LeftAloneCase{
            "NoChipFound",
            {},
            [](const TempFolder &root) { WriteText(root / "sys/class/tty/ttyS4/type", "0\n"); },
            SelfTestVerdict::NoUart,
            "no UART: the kernel found no chip at 0x300"},
        LeftAloneCase{
            "TheConsole",
            {},
            [](const TempFolder &root) { WriteText(root / "sys/class/tty/ttyS4/console", "Y\n"); },
            SelfTestVerdict::NotTested,
            "is the system console's device"},
        LeftAloneCase{
            "ThePcsComPort",
            {"A=3F8:4"},
            {},
            SelfTestVerdict::NotTested,
            "not tested: 0x3f8 is the address of the PC's own COM1 (/dev/ttyS0, the system "
            "console)"},
        // The lock of a live process (this test's parent), in the text form.
        LeftAloneCase{"LockedByAnotherProgram",
                      {},
                      [](const TempFolder &root) {
                          char lock[16];
                          std::snprintf(lock, sizeof lock, "%10d\n", static_cast<int>(getppid()));
                          WriteText(root / "run/lock/LCK..ttyS4", lock);
                      },
                      SelfTestVerdict::Skipped,
                      "has locked"},
        // A lock whose process is gone is no reason to skip, and is not ours to remove.
        LeftAloneCase{
            "StaleLock",
            {},
            [](const TempFolder &root) { WriteText(root / "run/lock/LCK..ttyS4", "1999999999\n"); },
            SelfTestVerdict::NotTested,
            "its settings could not be read"},
        LeftAloneCase{"DeviceFileMissing",
                      {},
                      [](const TempFolder &root) { fs::remove(root / "dev/ttyS4"); },
                      SelfTestVerdict::NoUart,
                      "no UART: the kernel could not start"}),
    [](const testing::TestParamInfo<LeftAloneCase> &info) { return info.param.name; });

TEST(PortsLeftAlone, AnotherProgramsOpenDeviceIsNamed) {
    SelfTestMachine machine;
    fs::create_directories(machine.Root() / "proc/4321/fd");
    fs::create_symlink("/dev/ttyS9", machine.Root() / "proc/4321/fd/7");
    WriteText(machine.Root() / "proc/4321/comm", "minicom\n");
    // A process names itself: its name reaches no terminal as a control sequence.
    fs::create_directories(machine.Root() / "proc/4322/fd");
    fs::create_symlink("/dev/ttyS10", machine.Root() / "proc/4322/fd/3");
    WriteText(machine.Root() / "proc/4322/comm", "\x1B]0;owned\x07\n");
    const std::vector<PortSelfTest> tests = machine.Run();
    EXPECT_EQ(tests[5].verdict, SelfTestVerdict::Skipped);
    EXPECT_TRUE(Contains(tests[5].message, "/dev/ttyS9 is open in process 4321 (minicom)"));
    EXPECT_TRUE(
        Contains(tests[6].message, "/dev/ttyS10 is open in process 4322 (\\x1B]0;owned\\x07)"));
}

} // namespace
