#pragma once
// Which control base addresses a program may send the card's index and data writes to.
// A wrong base puts register numbers into some other device's ports: the PCI
// configuration and reset-control ports at CF8/CF9, the keyboard controller at 60/64.
// So a base is allowed only when the card's five jumpers can set it, its two ports lie
// outside the system board's range, and no other driver has claimed them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The jumpers set address lines A5 to A9: 0x000 to 0x3E0 in steps of 0x20.
inline constexpr uint32_t kJumperAddressMask = 0x3E0;
// Timers, DMA, interrupt and keyboard controllers of every PC.
inline constexpr uint32_t kSystemBoardLastPort = 0x0FF;

// One line of /proc/ioports.
struct IoPortClaim {
    uint32_t first = 0;
    uint32_t last = 0;
    std::string owner;
    int depth = 0; // nesting: 0 for a bus, deeper for what sits on it
};

struct IoPortClaims {
    std::vector<IoPortClaim> claims;
    // The file could not be read, or the kernel showed every range as 0000-0000, as it
    // does to users without CAP_SYS_ADMIN: nothing can be said about claims then.
    bool known = false;
    std::string unknownReason;
};

// /proc/ioports under `root` ("/" on a running system; tests give a small tree).
IoPortClaims ReadIoPortClaims(const std::string &root);

// A range the kernel's serial driver holds: perhaps this card's ports from an earlier setup.
bool IsSerialPortClaim(const IoPortClaim &claim);

// The claims that overlap first..last, other than the bus windows that span everything.
std::vector<IoPortClaim> ClaimsOverlapping(const IoPortClaims &claims, uint32_t first,
                                           uint32_t last);

struct ControlBaseVerdict {
    bool allowed = false;
    // Why not, in a sentence or two for the user.
    std::string refusal;
    // The address the jumpers would really give, when the base is not one of theirs and
    // that address may be used.
    std::optional<uint32_t> jumperAddress;
    // Things the user should know even though the base is allowed.
    std::vector<std::string> notes;
};

ControlBaseVerdict CheckControlBase(uint32_t base, const IoPortClaims &claims);
