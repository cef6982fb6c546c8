/*
 * Decides per port in Reach, which In and Out both call first. On x86, ioperm grants each port
 * singly and granted_ remembers it; the first refusal sticks, leaving /dev/port (opened only when
 * the kernel lacks ioperm) or no access with problem_ set. Elsewhere the constructor sets problem_
 * at once and every access is refused.
 */
#include "drivers/HardwarePorts.h"

#include "drivers/Capabilities.h"
#include "drivers/PortAccessProblem.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define HAVE_X86_PORTS 1
#endif

HardwarePorts::HardwarePorts() {
#ifndef HAVE_X86_PORTS
    problem_ = PortAccessProblem(CurrentPortAccessFacts(0));
#endif
}

HardwarePorts::~HardwarePorts() {
    if (devPort_ >= 0) close(devPort_);
}

HardwarePorts::Access HardwarePorts::Reach(uint32_t port) {
#ifdef HAVE_X86_PORTS
    // ioperm reaches only ports 0-0xFFFF, so a larger number is refused without touching any grant
    // state.
    if (port > 0xFFFF) return Access::None; // no such port on x86
    if (granted_.count(port)) return Access::Direct;
    // After one refusal ioperm is never tried again; every later call ends at the DevPort-or-None
    // answer below.
    if (!iopermRefused_) {
        int error = 0;
        {
            // The capability is effective for this one port's grant only.
            const RawIoRaised raised;
            if (ioperm(port, 1, 1) != 0) error = errno;
        }
        if (error == 0) {
            granted_.insert(port);
            return Access::Direct;
        }
        // Refused for one port means refused for all. /dev/port stands in only where the
        // kernel has no ioperm at all.
        iopermRefused_ = true;
        if (error == ENOSYS) {
            const RawIoRaised raised;
            devPort_ = open("/dev/port", O_RDWR | O_CLOEXEC);
        }
        if (devPort_ < 0) problem_ = PortAccessProblem(CurrentPortAccessFacts(error));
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
    // /dev/port takes the file offset as the port number; a failed read falls through to
    // kDriverMissing, which no byte value can equal.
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
