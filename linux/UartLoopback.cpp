/*
 * Self-tests the card's ports through the kernel's serial driver. Each device the kernel set up at
 * the card's base is put in the UART's internal loopback and sent a fixed 16-byte pattern at 9600
 * baud. It passes when the same bytes come back and the device's IRQ count rises meanwhile.
 * SelfTestPorts first checks the kernel port check, the device's lock, other processes that have
 * the device open and processes it could not see; only after all of these does it take a
 * SerialLock and run LoopBack. LoopBack records the device's termios and modem lines before
 * changing them, so RestoreAfterKilledTests can give them back, and remove the lock, after a test
 * process died partway.
 */
#include "linux/UartLoopback.h"

#include "base/HexText.h"
#include "base/MessageText.h"
#include "base/SystemFiles.h"
#include "base/Wording.h"
#include "card/DeferredTermination.h"
#include "card/PortConfiguration.h"
#include "linux/SerialLock.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Every bit pattern a lost or doubled byte would show: edges, alternations, a count.
constexpr std::array<unsigned char, 16> kPattern = {0x55, 0xAA, 0x00, 0xFF, 0x01, 0x80, 0x0F, 0xF0,
                                                    0x33, 0xCC, 'S',  'e',  't',  't',  0x7E, 0x81};
// The kernel's TIOCM_LOOP (asm-generic/termios.h), which glibc's headers leave out: the
// 8250 driver sets the UART's loopback bit for it.
constexpr int kModemLoop = 0x8000;
// At 9600 baud the pattern takes 17 ms; a loaded machine gets far more than that.
constexpr auto kReplyTime = std::chrono::milliseconds(500);

std::string LockPath(const std::string &root, int device) {
    // The lock is named after the device: LCK..ttyS4 for device 4, in run/lock under `root`.
    return JoinRoot(root, "run/lock/LCK..ttyS" + std::to_string(device));
}

// The kernel's serial driver, through the device file.
class KernelSerialDevice : public SerialDevice {
public:
    ~KernelSerialDevice() override { Close(); }
    int Open(const std::string &path) override {
        // O_NONBLOCK keeps the open from waiting for carrier, and O_NOCTTY keeps the port from
        // becoming this process's controlling terminal.
        fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return errno;
        // While TIOCEXCL is set, other opens of the device are refused with EBUSY; Close clears it
        // with TIOCNXCL.
        ioctl(fd_, TIOCEXCL);
        return 0;
    }
    bool Settings(termios &settings, int &modemLines) override {
        return tcgetattr(fd_, &settings) == 0 && ioctl(fd_, TIOCMGET, &modemLines) == 0;
    }
    bool SetSettings(const termios &settings) override {
        return tcsetattr(fd_, TCSANOW, &settings) == 0;
    }
    bool SetModemLines(int lines) override { return ioctl(fd_, TIOCMSET, &lines) == 0; }
    bool SetLoopback(bool on) override {
        // Only the loop bit is set or cleared with TIOCMBIS/TIOCMBIC; the other modem lines stay
        // as they are.
        const int loop = kModemLoop;
        return ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &loop) == 0;
    }
    void Flush() override { tcflush(fd_, TCIOFLUSH); }
    ssize_t Write(const void *data, size_t size) override { return write(fd_, data, size); }
    ssize_t Read(void *data, size_t size, int timeoutMs) override {
        // Waits up to timeoutMs for data. A timeout or poll error returns 0, the same as nothing
        // read, and LoopBack keeps calling until its deadline.
        pollfd wait{fd_, POLLIN, 0};
        if (poll(&wait, 1, timeoutMs) <= 0) return 0;
        return read(fd_, data, size);
    }
    void Close() override {
        // An fd_ of -1 means closed, so the destructor after an explicit Close does nothing.
        if (fd_ < 0) return;
        ioctl(fd_, TIOCNXCL);
        close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// The record of a device's settings while it is looped back: the process, then the
// settings and modem lines as the kernel gave them, in hex.
std::string RecordPath(const CardRecords &records, int device) {
    // Named by the device number alone, so RestoreAfterKilledTests finds records by their
    // selftest-ttyS prefix and .txt suffix.
    return records.Path("selftest-ttyS" + std::to_string(device) + ".txt");
}

std::string Hex(const void *data, size_t size) {
    // Two hex digits per byte in memory order, so n bytes give 2n characters.
    std::string text;
    for (size_t i = 0; i < size; ++i)
        text += ToHex(static_cast<const unsigned char *>(data)[i], 2);
    return text;
}

bool FromHex(const std::string &text, void *data, size_t size) {
    // Any length other than exactly twice `size` is refused, so a value for a differently sized
    // type is rejected instead of half copied.
    if (text.size() != 2 * size) return false;
    for (size_t i = 0; i < size; ++i) {
        const std::optional<uint32_t> byte = ParseHex(text.substr(2 * i, 2));
        if (!byte) return false;
        static_cast<unsigned char *>(data)[i] = static_cast<unsigned char>(*byte);
    }
    return true;
}

struct SettingsRecord {
    long pid = 0;
    termios settings{};
    int modemLines = 0;
};

std::string FormatRecord(const termios &settings, int modemLines) {
    // A comment line, then the keyed lines pid, termios and lines, each with its value after one
    // blank.
    return "# A serial device in its loopback test; removed when it has its settings back.\n"
           "pid " +
           std::to_string(getpid()) + "\ntermios " + Hex(&settings, sizeof settings) + "\nlines " +
           Hex(&modemLines, sizeof modemLines) + "\n";
}

// Each line is split at its first blank, and unknown keys and the comment are passed over; a later
// repeat of a key overrides an earlier one. A record is usable only with a positive pid and both
// hex values whole.
std::optional<SettingsRecord> ParseRecord(const std::string &path) {
    std::string text, error;
    if (!ReadSmallFile(path, text, error)) return std::nullopt;
    SettingsRecord record;
    bool settings = false, lines = false;
    for (const std::string &line : SplitLines(text)) {
        const size_t blank = line.find(' ');
        const std::string key = line.substr(0, blank);
        const std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (key == "pid") record.pid = std::strtol(value.c_str(), nullptr, 10);
        if (key == "termios") settings = FromHex(value, &record.settings, sizeof record.settings);
        if (key == "lines") lines = FromHex(value, &record.modemLines, sizeof record.modemLines);
    }
    if (record.pid <= 0 || !settings || !lines) return std::nullopt;
    return record;
}

std::optional<uint64_t> IrqCount(const std::string &root, uint32_t irq) {
    // Reads the interrupt table afresh on each call, so the calls before and after the exchange
    // see counts at two moments.
    return InterruptCount(ReadInterruptUses(root), irq);
}

struct Exchange {
    bool opened = false;
    int openError = 0;
    std::string setupProblem; // the device opened but could not be put in loopback
    std::string received;
    // Each count is empty when none could be read; Judge then treats the port as having had no
    // interrupt.
    std::optional<uint64_t> countBefore, countAfter;
};

// Opens the device exclusively, loops it back, sends the pattern and reads what returns,
// then gives the device its settings back.
Exchange LoopBack(SerialDevice &device, const std::string &path, const std::string &root,
                  uint32_t irq, const std::optional<std::string> &recordPath) {
    Exchange exchange;
    // Open returns an errno value, 0 on success.
    if (const int error = device.Open(path)) {
        exchange.openError = error;
        return exchange;
    }
    exchange.opened = true;
    termios saved{};
    int savedLines = 0;
    // Without the saved settings nothing could be given back, so the device is closed unchanged.
    if (!device.Settings(saved, savedLines)) {
        exchange.setupProblem = Worded(
            Phrase("LoopbackTest", "its settings could not be read (%1)"), {std::strerror(errno)});
        device.Close();
        return exchange;
    }
    // Should this process be killed outright, the next test gives the settings back.
    std::string unrecorded;
    // The record is written before anything changes, and a failure to write it stops the test. So
    // whenever records are kept, a device is never changed without a record of its settings.
    if (recordPath &&
        !WriteRecordAtomically(*recordPath, FormatRecord(saved, savedLines), unrecorded)) {
        exchange.setupProblem = Worded(
            Phrase("LoopbackTest", "its settings could not be recorded first (%1)"), {unrecorded});
        device.Close();
        return exchange;
    }
    // Raw mode at 9600 baud. CLOCAL ignores the modem-status lines, and VMIN and VTIME of 0 make
    // reads return at once, while the poll in Read does the waiting.
    termios raw = saved;
    cfmakeraw(&raw);
    cfsetispeed(&raw, B9600);
    cfsetospeed(&raw, B9600);
    raw.c_cflag |= CLOCAL | CREAD;
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    // Settings go on before loopback. If either fails, control still falls through to the restore
    // steps below.
    if (!device.SetSettings(raw) || !device.SetLoopback(true)) {
        exchange.setupProblem =
            Worded(Phrase("LoopbackTest", "the driver refused the UART's loopback mode (%1)"),
                   {std::strerror(errno)});
    } else {
        // Old input and output are discarded so that only the pattern's bytes are read back.
        device.Flush();
        // The IRQ's row appears once the driver has asked for it, when the device opens.
        exchange.countBefore = IrqCount(root, irq);
        const ssize_t sent = device.Write(kPattern.data(), kPattern.size());
        const auto deadline = std::chrono::steady_clock::now() + kReplyTime;
        // A failed or zero-byte write skips the wait and leaves received empty.
        while (sent > 0 && exchange.received.size() < kPattern.size()) {
            // The time left is recomputed on every pass so that several short reads share one 500
            // ms deadline.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            char buffer[64];
            const ssize_t got = device.Read(buffer, sizeof buffer, static_cast<int>(left.count()));
            if (got > 0) exchange.received.append(buffer, static_cast<size_t>(got));
        }
        exchange.countAfter = IrqCount(root, irq);
        // What never left must not hold up the close below.
        device.Flush();
    }
    // The restore runs whether or not loopback was set up: loopback off, then the modem lines,
    // then the saved termios. The record is removed only after the device has closed.
    device.SetLoopback(false);
    device.SetModemLines(savedLines);
    device.SetSettings(saved);
    device.Close();
    if (recordPath) unlink(recordPath->c_str());
    return exchange;
}

// Why a device was left alone for its lock: another program holds it, or the lock is no
// file this program may take.
void Locked(PortSelfTest &test, const SerialLockFinding &lock, const std::string &path,
            int device) {
    // The message shows the lock's path as under "/", not under places.root. Held and Unreadable
    // are Skipped; any other finding, such as Failed from SerialLock, is NotTested.
    const std::string lockPath = LockPath("/", device);
    if (lock.state == SerialLockFinding::State::Held) {
        test.verdict = SelfTestVerdict::Skipped;
        test.message = Worded(Phrase("LoopbackTest", "skipped: process %1 has locked %2 (%3)"),
                              {std::to_string(lock.pid), path, lockPath});
    } else if (lock.state == SerialLockFinding::State::Unreadable) {
        test.verdict = SelfTestVerdict::Skipped;
        test.message = Worded(
            Phrase("LoopbackTest", "skipped: %1 has a lock this program cannot read (%2: %3)"),
            {path, lockPath, lock.why});
    } else {
        // Never tested without a lock of its own.
        test.verdict = SelfTestVerdict::NotTested;
        test.message = Worded(Phrase("LoopbackTest", "not tested: %1 could not be locked (%2: %3)"),
                              {path, lockPath, lock.why});
    }
}

// `irq` is the one the kernel listens on for the device.
void Judge(PortSelfTest &test, const Exchange &exchange, const std::string &path, uint32_t irq) {
    // Open errors are judged first, then a setup problem, then the exchange itself.
    const std::string pattern(kPattern.begin(), kPattern.end());
    if (!exchange.opened) {
        const int error = exchange.openError;
        // A permission error is NotTested with a hint and EBUSY is Skipped. Any other open error
        // except ENOENT is taken as the kernel failing to start the UART.
        if (error == EACCES || error == EPERM) {
            test.verdict = SelfTestVerdict::NotTested;
            test.message = Worded(Phrase("LoopbackTest",
                                         "not tested: %1: %2; add yourself to the group dialout "
                                         "(sudo adduser $USER dialout), then log in again"),
                                  {path, std::strerror(error)});
        } else if (error == EBUSY) {
            test.verdict = SelfTestVerdict::Skipped;
            test.message = Worded(
                Phrase("LoopbackTest", "skipped: another program holds %1 for itself"), {path});
        } else if (error == ENOENT) {
            // The kernel has the port, but no device file was made for it: nothing was tried.
            test.verdict = SelfTestVerdict::NotTested;
            test.message = Worded(Phrase("LoopbackTest",
                                         "not tested: %1 does not exist, though the kernel has "
                                         "the port (is /dev managed by udev or devtmpfs here?)"),
                                  {path});
        } else {
            test.verdict = SelfTestVerdict::NoUart;
            test.message =
                Worded(Phrase("LoopbackTest", "no UART: the kernel could not start %1: %2"),
                       {path, std::strerror(error)});
        }
        return;
    }
    if (!exchange.setupProblem.empty()) {
        test.verdict = SelfTestVerdict::NotTested;
        test.message = Worded(Phrase("LoopbackTest", "not tested: %1"), {exchange.setupProblem});
        return;
    }
    // Both counts must be known and the later one larger. Counts of 40 then 41 with all 16 bytes
    // matching is Ok; counts of 40 then 40 is NoInterrupts whatever came back.
    const bool interrupted =
        exchange.countBefore && exchange.countAfter && *exchange.countAfter > *exchange.countBefore;
    const bool whole = exchange.received == pattern;
    if (interrupted && whole) {
        test.verdict = SelfTestVerdict::Ok;
        test.message = Worded(Phrase("LoopbackTest", "ok"));
    } else if (!interrupted) {
        test.verdict = SelfTestVerdict::NoInterrupts;
        test.message = Worded(Phrase("LoopbackTest",
                                     "no interrupts (wrong IRQ?): IRQ %1 did not fire while %2 "
                                     "sent %3 bytes, and %4 came back; check the IRQ the card "
                                     "gives this port"),
                              {ToHex(irq, 1), path, std::to_string(pattern.size()),
                               std::to_string(exchange.received.size())});
    } else {
        // Interrupts came but the bytes differ: an equal byte count means some came back changed,
        // an unequal one that bytes were lost or extra.
        test.verdict = SelfTestVerdict::DataLost;
        test.message = Worded(
            exchange.received.size() == pattern.size()
                ? Phrase("LoopbackTest",
                         "data lost: %1 of %2 bytes came back changed through the UART's loopback")
                : Phrase("LoopbackTest",
                         "data lost: %1 of %2 bytes came back through the UART's loopback"),
            {std::to_string(exchange.received.size()), std::to_string(pattern.size())});
    }
}

} // namespace

// Lists each process under proc except this one and reads its fd links. The first process found
// with a given /dev/ttyS path is recorded as "pid (name)". A process whose fd folder cannot be
// read, other than because it has ended, adds one to unseen.
SerialDeviceScan FindSerialDeviceUsers(const std::string &root) {
    SerialDeviceScan scan;
    std::error_code error;
    for (fs::directory_iterator entry(JoinRoot(root, "proc"), error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string pid = entry->path().filename().string();
        // Non-numeric entries such as self are skipped, and so is this process, so a device it has
        // open itself never counts as used.
        if (pid.find_first_not_of("0123456789") != std::string::npos ||
            pid == std::to_string(getpid()))
            continue;
        std::error_code unreadable;
        fs::directory_iterator fd(entry->path() / "fd", unreadable);
        // A process that has ended meanwhile holds nothing; one whose files are hidden may.
        if (unreadable && unreadable != std::errc::no_such_file_or_directory) ++scan.unseen;
        for (fs::directory_iterator last; !unreadable && fd != last; fd.increment(unreadable)) {
            std::error_code ignored;
            const std::string target = fs::read_symlink(fd->path(), ignored).string();
            // Only /dev/ttyS link targets count, and only the first process seen with each.
            if (!target.starts_with("/dev/ttyS") || scan.users.count(target)) continue;
            std::string name, why;
            // A comm file that cannot be read leaves the name out, giving the pid alone.
            ReadSmallFile((entry->path() / "comm").string(), name, why);
            while (!name.empty() && name.back() == '\n')
                name.pop_back();
            scan.users[target] = pid + (name.empty() ? "" : " (" + Printable(name) + ")");
        }
    }
    return scan;
}

std::vector<RestoredDevice> RestoreAfterKilledTests(const SelfTestPlaces &places) {
    std::vector<RestoredDevice> restored;
    // Without a records folder no test could have left a record.
    if (!places.records) return restored;
    const CardRecords &records = *places.records;
    const std::string start = records.prefix + "selftest-ttyS";
    std::error_code error;
    for (fs::directory_iterator entry(records.folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!name.starts_with(start) || !name.ends_with(".txt")) continue;
        // The number lies between the prefix and the four characters of ".txt"; for
        // "…selftest-ttyS4.txt" it is "4".
        const std::string number = name.substr(start.size(), name.size() - start.size() - 4);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) continue;
        const int device = std::stoi(number);
        const std::string recordPath = entry->path().string();
        const std::optional<SettingsRecord> record = ParseRecord(recordPath);
        // A record whose process still runs belongs to a test in progress and is left alone. A
        // record that cannot be parsed is only reported and not acted on.
        if (record && ProcessAlive(record->pid)) continue; // a test under way
        const std::string path =
            (fs::path(places.devices) / ("ttyS" + std::to_string(device))).string();
        RestoredDevice done{device, {}};
        if (!record) {
            done.message = Worded(Phrase("LoopbackTest",
                                         "A record of a loopback test of %1 could not be read, so "
                                         "its settings could not be given back (%2)."),
                                  {path, recordPath});
        } else {
            KernelSerialDevice kernel;
            SerialDevice &serial = places.device ? *places.device : kernel;
            const int failed = serial.Open(path);
            // The same restore order as LoopBack: loopback off, modem lines, then termios; the &&
            // chain stops at the first step that fails.
            const bool back = !failed && serial.SetLoopback(false) &&
                              serial.SetModemLines(record->modemLines) &&
                              serial.SetSettings(record->settings);
            serial.Close();
            // Its lock goes with it, when it is still the killed test's.
            const std::string lock = LockPath(places.root, device);
            // Only a stale lock that names the killed process is removed; a lock anyone has taken
            // since stays.
            if (const SerialLockFinding found = InspectSerialLock(lock);
                found.state == SerialLockFinding::State::Stale && found.pid == record->pid)
                unlink(lock.c_str());
            // `failed` is the errno from Open; when Open succeeded, the errno left by the failing
            // restore step is shown.
            done.message = Worded(
                back ? Phrase("LoopbackTest",
                              "A loopback test of %1 (process %2) was killed before it could give "
                              "the device its settings back; they are given back now, and its "
                              "lock removed.")
                     : Phrase("LoopbackTest",
                              "A loopback test of %1 (process %2) was killed before it could give "
                              "the device its settings back, and they cannot be given back now "
                              "(%3)."),
                {path, std::to_string(record->pid), std::strerror(failed ? failed : errno)});
            // The record stays when the restore failed, so a later run tries it again.
            if (back) unlink(recordPath.c_str());
        }
        restored.push_back(done);
    }
    return restored;
}

SelfTestSummary SummarizeSelfTests(const std::vector<PortSelfTest> &tests) {
    SelfTestSummary summary;
    for (const PortSelfTest &test : tests) {
        // NoUart, NoInterrupts and DataLost all count as failed.
        switch (test.verdict) {
        case SelfTestVerdict::Ok:
            ++summary.passed;
            break;
        case SelfTestVerdict::Skipped:
            ++summary.skipped;
            break;
        case SelfTestVerdict::NotTested:
            ++summary.notTested;
            break;
        case SelfTestVerdict::NoUart:
        case SelfTestVerdict::NoInterrupts:
        case SelfTestVerdict::DataLost:
            ++summary.failed;
            break;
        }
    }
    return summary;
}

std::vector<PortSelfTest> SelfTestPorts(const PortConfiguration &configuration,
                                        const SelfTestPlaces &places, BaudClock clock) {
    // Only a port the kernel has at its base with a UART found (or forced) there can be
    // tested; the check after the restart says which those are, and why not the others.
    const LinuxPortsState state = ReadLinuxPortsState(places.root);
    const std::vector<KernelPortCheck> checks = CheckKernelPorts(configuration, state, clock);
    // A scan given in places is used instead of reading proc.
    const SerialDeviceScan scan = places.users ? *places.users : FindSerialDeviceUsers(places.root);
    const SerialDeviceUsers &users = scan.users;
    std::vector<PortSelfTest> tests;
    for (const KernelPortCheck &check : checks) {
        PortSelfTest test;
        test.port = check.port;
        test.base = check.base;
        test.irq = check.irq;
        test.device = check.device;
        test.clockNote = check.clockNote;
        const std::string path =
            check.device
                ? (fs::path(places.devices) / ("ttyS" + std::to_string(*check.device))).string()
                : std::string();
        // The first branch that applies decides: the kernel check's state, then a live or
        // unreadable lock, then another process having the device open, then any process that
        // could not be seen, unless force is set. Only after all of these is the device touched.
        if (check.state == KernelPortState::PcPort) {
            test.verdict = SelfTestVerdict::NotTested;
            test.message = Worded(Phrase("LoopbackTest", "not tested: %1"), {check.message});
        } else if (check.state == KernelPortState::NoUart) {
            test.verdict = SelfTestVerdict::NoUart;
            test.message =
                Worded(Phrase("LoopbackTest", "no UART: the kernel found no chip at %1 for %2"),
                       {HexAddress(check.base), path});
        } else if (check.state != KernelPortState::Ready &&
                   check.state != KernelPortState::DifferentIrq &&
                   check.state != KernelPortState::ForcedType) {
            // No device the kernel set up at the base, or one another driver shares: there
            // is nothing that may be tested, which is not a UART found missing.
            test.verdict = SelfTestVerdict::NotTested;
            test.message = Worded(Phrase("LoopbackTest", "not tested: %1"), {check.message});
        } else if (const SerialLockFinding lock =
                       InspectSerialLock(LockPath(places.root, *check.device));
                   lock.state == SerialLockFinding::State::Held ||
                   lock.state == SerialLockFinding::State::Unreadable) {
            Locked(test, lock, path, *check.device);
        } else if (const auto user = users.find("/dev/ttyS" + std::to_string(*check.device));
                   user != users.end()) {
            test.verdict = SelfTestVerdict::Skipped;
            test.message = Worded(Phrase("LoopbackTest", "skipped: %1 is open in process %2"),
                                  {path, user->second});
        } else if (scan.unseen > 0 && !places.force) {
            test.verdict = SelfTestVerdict::Skipped;
            test.message = Worded(Phrase("LoopbackTest", "skipped: a program of another user may "
                                                         "have %1 open, which this one cannot see"),
                                  {path});
        } else {
            // A signal waits until the device has its settings back and the lock is gone.
            const DeferredTermination deferred;
            // Declared after the deferred termination, so it is destroyed first: the lock is gone
            // before a held-back signal can act.
            const SerialLock own(LockPath(places.root, *check.device));
            // Destroyed before the lock, by reverse declaration order, so the device is closed
            // before the lock is removed.
            KernelSerialDevice kernel;
            SerialDevice &device = places.device ? *places.device : kernel;
            // A device on another IRQ than the card's is tested on the kernel's: the one
            // its interrupts are counted on.
            if (own.Held())
                Judge(test,
                      LoopBack(device, path, places.root, check.kernelIrq,
                               places.records
                                   ? std::optional(RecordPath(*places.records, *check.device))
                                   : std::nullopt),
                      path, check.kernelIrq);
            else
                Locked(test, own.Refusal(), path, *check.device);
        }
        // Every check gives one test, so the result has one entry per port the kernel check
        // reported.
        tests.push_back(test);
    }
    return tests;
}
