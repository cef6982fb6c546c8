/*
 * Turns a refused port access into advice. CurrentPortAccessFacts gathers errno, architecture,
 * privileges, the lockdown line and the program's path, and PortAccessProblem returns the first
 * message whose case fits, checked in a fixed order from the causes no user can change (no ports,
 * no ioperm) down to a plain missing permission.
 */
#include "drivers/PortAccessProblem.h"

#include "drivers/Capabilities.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>

#include <unistd.h>

namespace {

// The kernel marks the active lockdown mode in brackets.
bool LockedDown(const std::string &lockdown) {
    // For example "none [integrity] confidentiality" counts as locked down, while "[none]
    // integrity confidentiality" and an empty line do not.
    return lockdown.find("[integrity]") != std::string::npos ||
           lockdown.find("[confidentiality]") != std::string::npos;
}

std::string ExecutablePath() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink does not terminate the string, so the returned length bounds it; on failure the
    // bare name settings-card is used in the setcap hint instead.
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : "settings-card";
}

} // namespace

std::string PortAccessProblem(const PortAccessFacts &facts) {
    if (!facts.x86)
        return "This machine has no ISA I/O ports, so the card cannot be reached. The card needs "
               "an x86 PC/104 stack; run the program there.";
    if (facts.error == ENOSYS)
        return "This kernel or container offers no raw port access (ioperm is not available), so "
               "the card cannot be reached. Run the program directly on the PC/104 machine.";
    // Root and a process permitted raw I/O are treated alike: for them an EPERM cannot mean a
    // missing grant, so lockdown or a container is blamed.
    const bool privileged = facts.administrator || facts.rawIoPermitted;
    if (facts.error == EPERM && privileged && LockedDown(facts.lockdown))
        return "Kernel lockdown (Secure Boot) forbids raw port access, even to the administrator "
               "(/sys/kernel/security/lockdown: " +
               facts.lockdown +
               "). Turn Secure Boot off in the firmware settings of the PC/104 machine, or boot a "
               "kernel with lockdown=none, to set up the card.";
    if (facts.error == EPERM && privileged)
        return "The kernel refuses raw port access although " + facts.tool +
               " holds the right to it; a container or a security policy forbids it. Run the "
               "program directly on the PC/104 machine.";
    if (facts.error == EPERM)
        return "No permission to use the card's I/O ports. Ask the administrator to add you to "
               "the group settings-card (sudo adduser $USER settings-card, then log in again), "
               "or to grant the tool raw port access once with: sudo setcap cap_sys_rawio+p " +
               facts.tool;
    return std::string("Raw port access failed: ") + std::strerror(facts.error) + ".";
}

PortAccessFacts CurrentPortAccessFacts(int error, const std::string &root) {
    PortAccessFacts facts;
    facts.error = error;
#if !defined(__x86_64__) && !defined(__i386__)
    facts.x86 = false;
#endif
    facts.administrator = geteuid() == 0;
    facts.rawIoPermitted = RawIoPermitted();
    // With the default root "/" this opens "//sys/kernel/security/lockdown", the same file; if it
    // is missing, lockdown stays empty and LockedDown is false.
    std::ifstream lockdown(root + "/sys/kernel/security/lockdown");
    std::getline(lockdown, facts.lockdown);
    facts.tool = ExecutablePath();
    return facts;
}
