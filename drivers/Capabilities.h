#pragma once
// Raw port access is the one privilege this project ever holds, and only settings-card's
// port helper (settings-card-io) holds it: CAP_SYS_RAWIO in its permitted set (a file
// capability), raised into the effective set just around the call that opens a validated
// port, lowered at once.

#include <string>

// Drops every capability but CAP_SYS_RAWIO from the permitted set, and every one from the
// effective, inheritable and ambient sets, so nothing this process starts inherits any.
// With `keepChown` CAP_CHOWN stays permitted and effective (if it was permitted), so that
// root can give a system file it replaces the old one's owner and group.
// Returns the reason when the kernel refuses; the process then holds what it held.
std::string KeepOnlyRawIoPermitted(bool keepChown = false);

// Drops every capability (but CAP_CHOWN with `keepChown`, as above): for settings-card,
// which holds none of its own. The port helper it starts must still gain its file
// capability, so unlike the above this leaves exec's privileges alone.
std::string DropCapabilities(bool keepChown = false);

// CAP_SYS_RAWIO is in the permitted set (so it may be raised).
bool RawIoPermitted();

// CAP_SYS_RAWIO effective while one of these lives, when it is permitted at all.
class RawIoRaised {
public:
    RawIoRaised();
    ~RawIoRaised();
    RawIoRaised(const RawIoRaised &) = delete;
    RawIoRaised &operator=(const RawIoRaised &) = delete;

private:
    bool raised_ = false;
};

// The capability lines of /proc/self/status (CapInh, CapPrm, CapEff, CapBnd, CapAmb).
std::string CapabilityStatus();
// The effective set as /proc/self/status shows it, 0 when unreadable.
unsigned long long EffectiveCapabilities();
