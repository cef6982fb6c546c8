#include "HardwarePorts.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define HAVE_X86_PORTS 1
#endif

namespace {

std::string ExecutablePath() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : "<path of this program>";
}

std::string NoPermissionProblem() {
    if (geteuid() == 0) {
        return "The kernel refuses access to the card's I/O ports even though the program runs "
               "as root. Kernel lockdown (Secure Boot) or a container forbids raw port access; "
               "run the program directly on the PC/104 machine with lockdown off.";
    }
    return "The program has no permission to use the card's I/O ports. Run it as root, or grant "
           "the installed program raw port access once with: sudo setcap cap_sys_rawio+ep " +
           ExecutablePath();
}

} // namespace

HardwarePorts::HardwarePorts() {
#ifndef HAVE_X86_PORTS
    problem_ = "This machine has no x86 I/O ports, so the card cannot be reached. The card needs "
               "an x86 PC/104 stack; run the program there.";
#endif
}

HardwarePorts::~HardwarePorts() {
    if (devPort_ >= 0) close(devPort_);
}

HardwarePorts::Access HardwarePorts::Reach(uint32_t port) {
#ifdef HAVE_X86_PORTS
    if (port > 0xFFFF) return Access::None; // no such port on x86
    if (granted_.count(port)) return Access::Direct;
    if (!iopermRefused_) {
        if (ioperm(port, 1, 1) == 0) {
            granted_.insert(port);
            return Access::Direct;
        }
        // Refused for one port means refused for all: try /dev/port once.
        iopermRefused_ = true;
        devPort_ = open("/dev/port", O_RDWR | O_CLOEXEC);
        if (devPort_ < 0) problem_ = NoPermissionProblem();
    }
    return devPort_ >= 0 ? Access::DevPort : Access::None;
#else
    return Access::None;
#endif
}

uint16_t HardwarePorts::In(uint32_t port) {
    Access access = Reach(port);
#ifdef HAVE_X86_PORTS
    if (access == Access::Direct) return inb(static_cast<unsigned short>(port));
#endif
    uint8_t value;
    if (access == Access::DevPort && pread(devPort_, &value, 1, port) == 1) return value;
    return kDriverMissing;
}

void HardwarePorts::Out(uint32_t port, uint8_t value) {
    Access access = Reach(port);
#ifdef HAVE_X86_PORTS
    if (access == Access::Direct) outb(value, static_cast<unsigned short>(port));
#endif
    if (access == Access::DevPort) (void)pwrite(devPort_, &value, 1, port);
}
