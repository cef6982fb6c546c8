#include "linux/UartLoopback.h"

#include "base/MessageText.h"
#include "base/SystemFiles.h"
#include "card/DeferredTermination.h"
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
    return JoinRoot(root, "run/lock/LCK..ttyS" + std::to_string(device));
}

// The kernel's serial driver, through the device file.
class KernelSerialDevice : public SerialDevice {
public:
    ~KernelSerialDevice() override { Close(); }
    int Open(const std::string &path) override {
        fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return errno;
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
        const int loop = kModemLoop;
        return ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &loop) == 0;
    }
    void Flush() override { tcflush(fd_, TCIOFLUSH); }
    ssize_t Write(const void *data, size_t size) override { return write(fd_, data, size); }
    ssize_t Read(void *data, size_t size, int timeoutMs) override {
        pollfd wait{fd_, POLLIN, 0};
        if (poll(&wait, 1, timeoutMs) <= 0) return 0;
        return read(fd_, data, size);
    }
    void Close() override {
        if (fd_ < 0) return;
        ioctl(fd_, TIOCNXCL);
        close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

std::optional<uint64_t> IrqCount(const std::string &root, uint32_t irq) {
    return InterruptCount(ReadInterruptUses(root), irq);
}

struct Exchange {
    bool opened = false;
    int openError = 0;
    std::string setupProblem; // the device opened but could not be put in loopback
    std::string received;
    std::optional<uint64_t> countBefore, countAfter;
};

// Opens the device exclusively, loops it back, sends the pattern and reads what returns,
// then gives the device its settings back.
Exchange LoopBack(SerialDevice &device, const std::string &path, const std::string &root,
                  uint32_t irq) {
    Exchange exchange;
    if (const int error = device.Open(path)) {
        exchange.openError = error;
        return exchange;
    }
    exchange.opened = true;
    termios saved{};
    int savedLines = 0;
    if (!device.Settings(saved, savedLines)) {
        exchange.setupProblem =
            std::string("its settings could not be read (") + std::strerror(errno) + ")";
        device.Close();
        return exchange;
    }
    termios raw = saved;
    cfmakeraw(&raw);
    cfsetispeed(&raw, B9600);
    cfsetospeed(&raw, B9600);
    raw.c_cflag |= CLOCAL | CREAD;
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (!device.SetSettings(raw) || !device.SetLoopback(true)) {
        exchange.setupProblem = std::string("the driver refused the UART's loopback mode (") +
                                std::strerror(errno) + ")";
    } else {
        device.Flush();
        // The IRQ's row appears once the driver has asked for it, when the device opens.
        exchange.countBefore = IrqCount(root, irq);
        const ssize_t sent = device.Write(kPattern.data(), kPattern.size());
        const auto deadline = std::chrono::steady_clock::now() + kReplyTime;
        while (sent > 0 && exchange.received.size() < kPattern.size()) {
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
    device.SetLoopback(false);
    device.SetModemLines(savedLines);
    device.SetSettings(saved);
    device.Close();
    return exchange;
}

// Why a device was left alone for its lock: another program holds it, or the lock is no
// file this program may take.
void Locked(PortSelfTest &test, const SerialLockFinding &lock, const std::string &path,
            int device) {
    const std::string lockPath = LockPath("/", device);
    if (lock.state == SerialLockFinding::State::Held) {
        test.verdict = SelfTestVerdict::Skipped;
        test.message = "skipped: process " + std::to_string(lock.pid) + " has locked " + path +
                       " (" + lockPath + ")";
    } else if (lock.state == SerialLockFinding::State::Unreadable) {
        test.verdict = SelfTestVerdict::Skipped;
        test.message = "skipped: " + path + " has a lock this program cannot read (" + lockPath +
                       ": " + lock.why + ")";
    } else {
        // Never tested without a lock of its own.
        test.verdict = SelfTestVerdict::NotTested;
        test.message =
            "not tested: " + path + " could not be locked (" + lockPath + ": " + lock.why + ")";
    }
}

// `irq` is the one the kernel listens on for the device.
void Judge(PortSelfTest &test, const Exchange &exchange, const std::string &path, uint32_t irq) {
    const std::string pattern(kPattern.begin(), kPattern.end());
    if (!exchange.opened) {
        const int error = exchange.openError;
        const std::string why = path + ": " + std::strerror(error);
        if (error == EACCES || error == EPERM) {
            test.verdict = SelfTestVerdict::NotTested;
            test.message = "not tested: " + why +
                           "; add yourself to the group dialout (sudo adduser $USER dialout), "
                           "then log in again";
        } else if (error == EBUSY) {
            test.verdict = SelfTestVerdict::Skipped;
            test.message = "skipped: another program holds " + path + " for itself";
        } else {
            test.verdict = SelfTestVerdict::NoUart;
            test.message = "no UART: the kernel could not start " + why;
        }
        return;
    }
    if (!exchange.setupProblem.empty()) {
        test.verdict = SelfTestVerdict::NotTested;
        test.message = "not tested: " + exchange.setupProblem;
        return;
    }
    const bool interrupted =
        exchange.countBefore && exchange.countAfter && *exchange.countAfter > *exchange.countBefore;
    const bool whole = exchange.received == pattern;
    if (interrupted && whole) {
        test.verdict = SelfTestVerdict::Ok;
        test.message = "ok";
    } else if (!interrupted) {
        test.verdict = SelfTestVerdict::NoInterrupts;
        test.message = "no interrupts (wrong IRQ?): IRQ " + ToHex(irq, 1) + " did not fire while " +
                       path + " sent " + std::to_string(pattern.size()) + " bytes, and " +
                       std::to_string(exchange.received.size()) +
                       " came back; check the IRQ the card gives this port";
    } else {
        test.verdict = SelfTestVerdict::DataLost;
        test.message = "data lost: " + std::to_string(exchange.received.size()) + " of " +
                       std::to_string(pattern.size()) + " bytes came back" +
                       (exchange.received.size() == pattern.size() ? " changed" : "") +
                       " through the UART's loopback";
    }
}

} // namespace

SerialDeviceScan FindSerialDeviceUsers(const std::string &root) {
    SerialDeviceScan scan;
    std::error_code error;
    for (fs::directory_iterator entry(JoinRoot(root, "proc"), error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string pid = entry->path().filename().string();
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
            if (!target.starts_with("/dev/ttyS") || scan.users.count(target)) continue;
            std::string name, why;
            ReadSmallFile((entry->path() / "comm").string(), name, why);
            while (!name.empty() && name.back() == '\n')
                name.pop_back();
            scan.users[target] = pid + (name.empty() ? "" : " (" + Printable(name) + ")");
        }
    }
    return scan;
}

std::vector<PortSelfTest> SelfTestPorts(const PortConfiguration &configuration,
                                        const SelfTestPlaces &places, BaudClock clock) {
    // Only a port the kernel has at its base with a UART found (or forced) there can be
    // tested; the check after the restart says which those are, and why not the others.
    const LinuxPortsState state = ReadLinuxPortsState(places.root);
    const std::vector<KernelPortCheck> checks = CheckKernelPorts(configuration, state, clock);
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
        if (check.state == KernelPortState::PcPort) {
            test.verdict = SelfTestVerdict::NotTested;
            test.message = "not tested: " + check.message;
        } else if (check.state == KernelPortState::NoUart) {
            test.verdict = SelfTestVerdict::NoUart;
            test.message =
                "no UART: the kernel found no chip at " + HexAddress(check.base) + " for " + path;
        } else if (check.state != KernelPortState::Ready &&
                   check.state != KernelPortState::DifferentIrq &&
                   check.state != KernelPortState::ForcedType) {
            test.verdict = SelfTestVerdict::NoUart;
            test.message = "no UART: " + check.message;
        } else if (const SerialLockFinding lock =
                       InspectSerialLock(LockPath(places.root, *check.device));
                   lock.state == SerialLockFinding::State::Held ||
                   lock.state == SerialLockFinding::State::Unreadable) {
            Locked(test, lock, path, *check.device);
        } else if (const auto user = users.find("/dev/ttyS" + std::to_string(*check.device));
                   user != users.end()) {
            test.verdict = SelfTestVerdict::Skipped;
            test.message = "skipped: " + path + " is open in process " + user->second;
        } else if (scan.unseen > 0 && !places.force) {
            test.verdict = SelfTestVerdict::Skipped;
            test.message = "skipped: a program of another user may have " + path +
                           " open, which this one cannot see";
        } else {
            // A signal waits until the device has its settings back and the lock is gone.
            const DeferredTermination deferred;
            const SerialLock own(LockPath(places.root, *check.device));
            KernelSerialDevice kernel;
            SerialDevice &device = places.device ? *places.device : kernel;
            // A device on another IRQ than the card's is tested on the kernel's: the one
            // its interrupts are counted on.
            if (own.Held())
                Judge(test, LoopBack(device, path, places.root, check.kernelIrq), path,
                      check.kernelIrq);
            else
                Locked(test, own.Refusal(), path, *check.device);
        }
        tests.push_back(test);
    }
    return tests;
}
