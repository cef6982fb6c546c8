/*
 * Drops, checks and briefly raises the process's capabilities through libcap. KeepOnly builds an
 * empty set, puts back only CAP_SYS_RAWIO (permitted) and, if already permitted, CAP_CHOWN,
 * applies it, then clears the ambient set. RawIoRaised flips just the effective bit of
 * CAP_SYS_RAWIO for its lifetime. The status functions read the Cap lines of /proc/self/status.
 */
#include "drivers/Capabilities.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <sys/capability.h>
#include <sys/prctl.h>

namespace {

// Changes only the effective bit on a copy of the current sets; false if reading or applying
// fails.
bool SetRawIoEffective(bool on) {
    cap_t caps = cap_get_proc();
    if (!caps) return false;
    const cap_value_t rawIo[] = {CAP_SYS_RAWIO};
    bool done = cap_set_flag(caps, CAP_EFFECTIVE, 1, rawIo, on ? CAP_SET : CAP_CLEAR) == 0 &&
                cap_set_proc(caps) == 0;
    cap_free(caps);
    return done;
}

bool Permitted(cap_value_t capability) {
    cap_t caps = cap_get_proc();
    if (!caps) return false;
    // Starts clear, so a failed lookup counts as not permitted.
    cap_flag_value_t value = CAP_CLEAR;
    cap_get_flag(caps, capability, CAP_PERMITTED, &value);
    cap_free(caps);
    return value == CAP_SET;
}

} // namespace

namespace {

std::string KeepOnly(bool keep, bool keepChown, bool noNewPrivileges) {
    // Read before cap_set_proc replaces the sets, after which it could no longer be asked.
    const bool chown = keepChown && Permitted(CAP_CHOWN);
    cap_t caps = cap_init(); // everything clear
    if (!caps) return std::strerror(errno);
    const cap_value_t rawIo[] = {CAP_SYS_RAWIO};
    // Permitted but not effective: RawIoRaised makes it effective only while one lives.
    if (keep) cap_set_flag(caps, CAP_PERMITTED, 1, rawIo, CAP_SET);
    const cap_value_t changeOwner[] = {CAP_CHOWN};
    if (chown) {
        cap_set_flag(caps, CAP_PERMITTED, 1, changeOwner, CAP_SET);
        cap_set_flag(caps, CAP_EFFECTIVE, 1, changeOwner, CAP_SET);
    }
    std::string problem;
    if (cap_set_proc(caps) != 0) problem = std::strerror(errno);
    cap_free(caps);
    cap_reset_ambient();
    // Applied last, after the sets are cut down.
    if (noNewPrivileges) prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    return problem;
}

} // namespace

std::string KeepOnlyRawIoPermitted(bool keepChown) {
    // Nothing this process runs may gain privileges by its own file capabilities either.
    return KeepOnly(RawIoPermitted(), keepChown, true);
}

std::string DropCapabilities(bool keepChown) {
    return KeepOnly(false, keepChown, false);
}

bool RawIoPermitted() {
    return Permitted(CAP_SYS_RAWIO);
}

RawIoRaised::RawIoRaised()
    : raised_(RawIoPermitted() && SetRawIoEffective(true)) {}

RawIoRaised::~RawIoRaised() {
    if (raised_) SetRawIoEffective(false);
}

std::string CapabilityStatus() {
    std::ifstream status("/proc/self/status");
    std::string line, lines;
    while (std::getline(status, line))
        if (line.rfind("Cap", 0) == 0) lines += line + "\n";
    return lines;
}

unsigned long long EffectiveCapabilities() {
    std::istringstream lines(CapabilityStatus());
    std::string key;
    unsigned long long value = 0;
    // std::hex stays on the stream, so every value is read as hex until the CapEff: line.
    while (lines >> key >> std::hex >> value)
        if (key == "CapEff:") return value;
    return 0;
}
