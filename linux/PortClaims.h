#pragma once
// Who else holds I/O ports on this machine. /proc/ioports lists every driver's ranges, but
// the kernel shows the addresses there only to the administrator (to others every range
// reads 0000-0000). For everyone else the ranges are gathered from what the kernel shows
// every user: the serial ports it found a UART at, the resources of PnP devices, the I/O
// ranges of PCI devices, and the fixed ports of a VGA controller and of an IDE controller
// in legacy mode. What could still not be seen is said in a sentence.

#include "card/ControlBase.h"
#include "linux/KernelSerial.h"

#include <cstdint>
#include <string>
#include <vector>

struct PortClaim {
    uint32_t first = 0;
    uint32_t last = 0;
    std::string owner;   // "parport0", "serial (/dev/ttyS0, the system console)", ...
    bool serial = false; // the kernel's serial driver, perhaps for this card's ports
};

struct PortClaims {
    std::vector<PortClaim> claims;
    // What was read, for the user: "/proc/ioports", "2 PnP devices in /sys/bus/pnp", ...
    std::vector<std::string> sources;
    // What could not be checked and why, each a sentence.
    std::vector<std::string> unchecked;
};

// From `ioports` when it shows addresses, otherwise from sysfs under `root`; `serial` names
// the serial ports either way.
PortClaims ReadPortClaims(const std::string &root, const IoPortClaims &ioports,
                          const KernelSerialPorts &serial);

// The claims that overlap first..last.
std::vector<PortClaim> PortClaimsOverlapping(const PortClaims &claims, uint32_t first,
                                             uint32_t last);
