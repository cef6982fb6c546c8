// The ports' loopback test, on what can be shown without a UART: which ports it leaves
// alone and why, and that it leaves the lock folder as it found it. The loopback itself
// runs against the kernel's real driver in tests/kernel.

#include "linux/UartLoopback.h"
#include "CardExample.h"
#include "CardTestFiles.h"
#include "linux/SerialLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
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
            SelfTestVerdict::NotTested,
            "not tested: not known to the kernel yet: no /dev/ttyS device is at 0x300"},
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
                      SelfTestVerdict::NotTested,
                      "dev/ttyS4 does not exist, though the kernel has the port"}),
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

namespace {

// Stands in for the kernel's driver: keeps the settings, the modem lines and the loopback
// bit it is given, echoes what is written while looped back, and notes whether the device's
// lock was this process's when it was opened. Raises `signalOnWrite` at the write, as a
// user's Ctrl-C in the middle of the exchange would come.
class StandInDevice : public SerialDevice {
public:
    explicit StandInDevice(std::string lockFolder)
        : lockFolder_(std::move(lockFolder)) {
        original.c_cflag = B115200 | CS8 | CREAD | HUPCL;
        original.c_lflag = ICANON | ECHO;
        settings = original;
    }
    int Open(const std::string &path) override {
        opened.push_back(fs::path(path).filename().string());
        const fs::path lock = fs::path(lockFolder_) / ("LCK.." + opened.back());
        if (InspectSerialLock(lock.string()).pid != getpid()) ++openedUnlocked;
        return 0;
    }
    bool Settings(termios &out, int &lines) override {
        out = settings;
        lines = modemLines;
        return true;
    }
    bool SetSettings(const termios &in) override {
        settings = in;
        Note();
        return true;
    }
    bool SetModemLines(int lines) override {
        modemLines = lines;
        Note();
        return true;
    }
    bool SetLoopback(bool on) override {
        loopback = on;
        Note();
        return true;
    }
    void Flush() override {}
    ssize_t Write(const void *data, size_t size) override {
        written = true;
        Note();
        if (signalOnWrite) raise(signalOnWrite);
        if (loopback) echoed.append(static_cast<const char *>(data), size);
        return static_cast<ssize_t>(size);
    }
    ssize_t Read(void *data, size_t size, int) override {
        const size_t count = std::min(size, echoed.size());
        std::memcpy(data, echoed.data(), count);
        echoed.erase(0, count);
        return static_cast<ssize_t>(count);
    }
    void Close() override {}

    // Left as it was found.
    bool Restored() const {
        return !loopback && modemLines == kLines && settings.c_cflag == original.c_cflag &&
               settings.c_lflag == original.c_lflag;
    }

    static constexpr int kLines = TIOCM_DTR | TIOCM_RTS;
    termios original{};
    termios settings{};
    int modemLines = kLines;
    bool loopback = false;
    std::vector<std::string> opened; // ttyS4, ...
    int openedUnlocked = 0;
    int signalOnWrite = 0;
    bool written = false;
    std::string echoed;
    // Where the state is written down at each change, for a test whose program the signal
    // ends.
    std::string stateFile;

private:
    void Note() const {
        if (!stateFile.empty())
            WriteText(stateFile, std::string(written ? "written, " : "") +
                                     (Restored() ? "restored" : "changed"));
    }

    std::string lockFolder_;
};

struct LockCase {
    const char *name;
    std::function<void(const fs::path &lock)> make; // what lies at the lock's path
    bool tested;                                    // or left alone
};

void PrintTo(const LockCase &c, std::ostream *stream) {
    *stream << c.name;
}

class LockFiles : public testing::TestWithParam<LockCase> {};

// Whatever lies at LCK..ttyS4: a live holder's lock in any of its forms leaves the device
// alone, a stale one is taken over, and the device is only ever tested under this
// process's own lock, which is gone afterwards.
TEST_P(LockFiles, AreRespectedOrTakenOverAndTheTestHoldsItsOwn) {
    const LockCase &c = GetParam();
    SelfTestMachine machine;
    const fs::path lock = machine.Root() / "run/lock/LCK..ttyS4";
    if (c.make) c.make(lock);
    StandInDevice device(lock.parent_path().string());
    SelfTestPlaces places{machine.Root().Path().string(), (machine.Root() / "dev").string()};
    places.device = &device;
    const PortSelfTest portA = SelfTestPorts(Example({"B=2F0:3"}), places, BaudClock::X1)[0];

    EXPECT_EQ(portA.verdict != SelfTestVerdict::Skipped, c.tested) << portA.message;
    EXPECT_EQ(device.openedUnlocked, 0) << "tested without its own lock";
    if (c.tested) {
        EXPECT_EQ(device.opened.at(0), "ttyS4");
        EXPECT_FALSE(fs::exists(fs::symlink_status(lock))) << "its own lock is left behind";
    } else {
        EXPECT_TRUE(Contains(portA.message, "/dev/ttyS4")) << portA.message;
        EXPECT_TRUE(fs::exists(fs::symlink_status(lock))) << "another's lock was removed";
    }
    EXPECT_TRUE(device.Restored());
}

std::string TextPid(long pid, const char *format) {
    char text[32];
    std::snprintf(text, sizeof text, format, pid);
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Contents, LockFiles,
    testing::Values(
        LockCase{"None", {}, true},
        LockCase{"TenByteText",
                 [](const fs::path &lock) { WriteText(lock, TextPid(getppid(), "%10ld\n")); },
                 false},
        LockCase{"ShortText",
                 [](const fs::path &lock) { WriteText(lock, TextPid(getppid(), "%ld\n")); }, false},
        LockCase{"FourDigitsWithoutNewline",
                 [](const fs::path &lock) { WriteText(lock, TextPid(1, "%04ld")); }, false},
        LockCase{"Binary",
                 [](const fs::path &lock) {
                     const int pid = getppid();
                     WriteText(lock, std::string(reinterpret_cast<const char *>(&pid), sizeof pid));
                 },
                 false},
        LockCase{"Garbage", [](const fs::path &lock) { WriteText(lock, "no pid here\n"); }, true},
        LockCase{"DeadProcess",
                 [](const fs::path &lock) { WriteText(lock, TextPid(1999999999, "%10ld\n")); },
                 true},
        LockCase{"SymbolicLink",
                 [](const fs::path &lock) {
                     WriteText(lock.parent_path() / "elsewhere", TextPid(1999999999, "%10ld\n"));
                     fs::create_symlink("elsewhere", lock);
                 },
                 false},
        LockCase{"Fifo", [](const fs::path &lock) { mkfifo(lock.c_str(), 0644); }, false}),
    [](const testing::TestParamInfo<LockCase> &info) { return info.param.name; });

// SIGTERM in the middle of the exchange: the device gets its settings, modem lines and
// loopback bit back and the lock goes before the signal ends the program.
TEST(SelfTestSignal, WaitsUntilTheDeviceIsRestoredAndUnlocked) {
    SelfTestMachine machine;
    const fs::path lock = machine.Root() / "run/lock/LCK..ttyS4";
    const fs::path state = machine.Root() / "device-state";
    const auto testWithASignal = [&] {
        StandInDevice device(lock.parent_path().string());
        device.signalOnWrite = SIGTERM;
        device.stateFile = state.string();
        SelfTestPlaces places{machine.Root().Path().string(), (machine.Root() / "dev").string()};
        places.device = &device;
        SelfTestPorts(Example({"B=2F0:3"}), places, BaudClock::X1);
        std::exit(0);
    };
    EXPECT_EXIT(testWithASignal(), testing::KilledBySignal(SIGTERM), "");
    // What the device last held, as the stand-in wrote it down at each change.
    EXPECT_EQ(ReadText(state), "written, restored") << "the signal cut the exchange short";
    EXPECT_FALSE(fs::exists(fs::symlink_status(lock)));
}

// SIGKILL cannot be held back: the test killed outright leaves the device looped back and
// its lock behind, but also the record of the device's settings, with which the next test
// (or check) gives them back and removes the lock. A test still under way is left alone.
TEST(SelfTestSignal, KilledOutrightIsUndoneByTheNext) {
    SelfTestMachine machine;
    const fs::path lock = machine.Root() / "run/lock/LCK..ttyS4";
    const fs::path records = machine.Root() / "records";
    fs::create_directories(records);
    SelfTestPlaces places{machine.Root().Path().string(), (machine.Root() / "dev").string()};
    places.records = CardRecords(records.string());
    const pid_t child = fork();
    if (child == 0) {
        StandInDevice device(lock.parent_path().string());
        device.signalOnWrite = SIGKILL;
        SelfTestPlaces killed = places;
        killed.device = &device;
        SelfTestPorts(Example({"B=2F0:3"}), killed, BaudClock::X1);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_TRUE(fs::exists(records / "selftest-ttyS4.txt"));
    ASSERT_TRUE(fs::exists(lock));
    // Another test's record, of a process that is still there.
    WriteText(records / "selftest-ttyS9.txt", "pid " + std::to_string(getppid()) + "\ntermios " +
                                                  std::string(2 * sizeof(termios), '0') +
                                                  "\nlines 00000000\n");

    // As the killed test left the device: raw, looped back.
    StandInDevice device(lock.parent_path().string());
    device.loopback = true;
    device.settings.c_lflag = 0;
    device.modemLines = 0;
    places.device = &device;
    const std::vector<RestoredDevice> restored = RestoreAfterKilledTests(places);
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(restored[0].device, 4);
    EXPECT_TRUE(Contains(restored[0].message, "given back now")) << restored[0].message;
    EXPECT_TRUE(device.Restored());
    EXPECT_FALSE(fs::exists(lock));
    EXPECT_FALSE(fs::exists(records / "selftest-ttyS4.txt"));
    EXPECT_TRUE(fs::exists(records / "selftest-ttyS9.txt"));
}

} // namespace
