// Sends a pattern through each named serial device with the UART's own loopback switched
// on, reads it back and counts the interrupts on the device's IRQ meanwhile. Runs in the
// test guest, independently of settings-card. One line per device:
//   /dev/ttyS4: ok, 64 of 64 bytes back, 9 interrupts on IRQ 4
//   /dev/ttyS7: no UART (open: Input/output error)
//   /dev/ttyS5: data lost, 0 of 64 bytes back, 0 interrupts on IRQ 3
// Exits 0 when every device passed, 1 otherwise, 2 on wrong use.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 2000;

// The modem-control bit for the UART's internal loopback (MCR bit 4), as the kernel's
// <asm-generic/termios.h> defines it; glibc's headers leave it out.
#ifndef TIOCM_LOOP
#define TIOCM_LOOP 0x8000
#endif

std::string ReadFile(const std::string &path) {
    std::string text;
    FILE *file = std::fopen(path.c_str(), "r");
    if (!file) return text;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    std::fclose(file);
    return text;
}

// A sysfs attribute: one line.
std::string ReadValue(const std::string &path) {
    std::string text = ReadFile(path);
    return text.substr(0, text.find('\n'));
}

// The sum of the processor columns of the IRQ's row in /proc/interrupts.
long InterruptCount(int irq) {
    const std::string table = ReadFile("/proc/interrupts");
    const std::string label = std::to_string(irq) + ":";
    size_t at = 0;
    while (at < table.size()) {
        size_t end = table.find('\n', at);
        if (end == std::string::npos) end = table.size();
        const std::string row = table.substr(at, end - at);
        at = end + 1;
        const size_t first = row.find_first_not_of(' ');
        if (first == std::string::npos || row.compare(first, label.size(), label) != 0) continue;
        long sum = 0;
        const char *p = row.c_str() + first + label.size();
        for (;;) {
            char *next = nullptr;
            const long count = std::strtol(p, &next, 10);
            if (next == p) break;
            sum += count;
            p = next;
        }
        return sum;
    }
    return 0;
}

long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

bool Test(const std::string &device) {
    const std::string name = device.substr(device.rfind('/') + 1);
    const std::string sysfs = "/sys/class/tty/" + name + "/";
    const int irq = std::atoi(ReadValue(sysfs + "irq").c_str());
    // Type 0 is the kernel's "unknown": autoconfig found no chip at the port's base.
    if (std::atoi(ReadValue(sysfs + "type").c_str()) == 0) {
        std::printf("%s: no UART (the kernel found none at %s)\n", device.c_str(),
                    ReadValue(sysfs + "port").c_str());
        return false;
    }
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // The 8250 driver refuses to open a port where no UART answers.
        std::printf("%s: no UART (open: %s)\n", device.c_str(), std::strerror(errno));
        return false;
    }
    termios mode{};
    tcgetattr(fd, &mode);
    cfmakeraw(&mode);
    cfsetspeed(&mode, B115200);
    mode.c_cflag |= CLOCAL | CREAD;
    tcsetattr(fd, TCSANOW, &mode);
    tcflush(fd, TCIOFLUSH);
    int loop = TIOCM_LOOP, lines = 0;
    if (ioctl(fd, TIOCMBIS, &loop) != 0 || ioctl(fd, TIOCMGET, &lines) != 0 ||
        !(lines & TIOCM_LOOP)) {
        // A port without a chip opens, but every request on it fails with EIO.
        std::printf("%s: %s (loopback: %s)\n", device.c_str(),
                    errno == EIO ? "no UART" : "loopback could not be switched on",
                    std::strerror(errno));
        close(fd);
        return false;
    }

    std::string pattern = name + ":";
    for (int i = 0; pattern.size() < 64; ++i)
        pattern += static_cast<char>('0' + (i * 7 + name.size()) % 75);
    const long before = InterruptCount(irq);
    std::string back;
    if (write(fd, pattern.data(), pattern.size()) < 0)
        std::printf("%s: write: %s\n", device.c_str(), std::strerror(errno));
    const long deadline = NowMs() + kWaitMs;
    while (back.size() < pattern.size()) {
        const long left = deadline - NowMs();
        if (left <= 0) break;
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(left)) <= 0) continue;
        char buffer[128];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) back.append(buffer, static_cast<size_t>(got));
    }
    const long interrupts = InterruptCount(irq) - before;

    // Whatever did not go out must not hold up the close.
    tcflush(fd, TCIOFLUSH);
    ioctl(fd, TIOCMBIC, &loop);
    close(fd);

    const bool same = back == pattern;
    const char *verdict = same && interrupts > 0 ? "ok"
                          : interrupts == 0      ? "no interrupts"
                                                 : "data lost";
    std::printf("%s: %s, %zu of %zu bytes back%s, %ld interrupts on IRQ %d\n", device.c_str(),
                verdict, back.size(), pattern.size(), same || back.empty() ? "" : " (different)",
                interrupts, irq);
    std::fflush(stdout);
    return same && interrupts > 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: uart_loopback /dev/ttySN...\n");
        return 2;
    }
    bool all = true;
    for (int i = 1; i < argc; ++i)
        all = Test(argv[i]) && all;
    std::fflush(stdout);
    return all ? 0 : 1;
}
