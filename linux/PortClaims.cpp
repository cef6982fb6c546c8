/*
 * Builds the list of I/O port ranges that devices already hold, for warning about where the card's
 * ports would land. When /proc/ioports is readable, its claims are used as they are, and serial
 * ones are labelled with the kernel's description of the port that starts there. Otherwise the
 * list is pieced together from the kernel's serial ports that have a UART, PnP device resources,
 * PCI I/O BARs and VGA's fixed ranges, plus a sentence on what that cannot see. Each source read
 * adds a sentence to `sources`, and PortClaimsOverlapping then picks the claims that touch a given
 * range.
 */
#include "linux/PortClaims.h"

#include "base/SystemFiles.h"
#include "base/Wording.h"
#include "card/PortConfiguration.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A PCI resource's flags: IORESOURCE_IO.
constexpr uint64_t kIoResource = 0x100;
// Of a PCI device's resource lines, the first six are its BARs (the rest are its ROM and
// a bridge's windows, which are not claims of its own).
constexpr int kPciBars = 6;
// A UART decodes 8 addresses from its base.
constexpr uint32_t kUartSpan = 8;

// Base 0 takes decimal, "0x" hex or leading-zero octal. The whole word must be used, so "0x3f8,"
// gives nullopt, and stoull's throw on no digits or overflow also becomes nullopt.
std::optional<uint64_t> Number(const std::string &word) {
    try {
        size_t used = 0;
        const uint64_t value = std::stoull(word, &used, 0);
        return used == word.size() ? std::optional<uint64_t>(value) : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

// Empty when the file cannot be read; a file with no newline comes back whole, since find gives
// npos.
std::string FirstLine(const fs::path &path) {
    std::string text, error;
    if (!ReadSmallFile(path.string(), text, error)) return {};
    return text.substr(0, text.find('\n'));
}

// Iteration stops at the first error, so a missing or unreadable folder gives an empty list.
// Sorting keeps devices, and so the claims, in a fixed order.
std::vector<fs::path> Folders(const fs::path &parent) {
    std::vector<fs::path> folders;
    std::error_code error;
    for (fs::directory_iterator entry(parent, error), end; !error && entry != end;
         entry.increment(error))
        folders.push_back(entry->path());
    std::sort(folders.begin(), folders.end());
    return folders;
}

// Only ports with a UART become claims, each spanning its base and the 7 addresses after it (0x3f8
// gives 0x3f8 to 0x3ff). The source is named whenever the kernel's list was read, even if no port
// had a UART.
void AddSerialPorts(const KernelSerialPorts &serial, PortClaims &claims) {
    for (const KernelSerialPort &port : serial.ports)
        if (HasUart(port))
            claims.claims.push_back(
                {port.port, port.port + kUartSpan - 1,
                 Worded(Phrase("PortClaims", "serial (%1)"), {DescribeKernelSerialPort(port)}),
                 true});
    if (serial.listed)
        claims.sources.push_back(
            Worded(Phrase("PortClaims", "the serial ports in /sys/class/tty")));
}

// "io 0x3f8-0x3ff" lines of /sys/bus/pnp/devices/*/resources.
void AddPnpDevices(const std::string &root, PortClaims &claims) {
    // Counts only folders whose resources file could be read, so the source sentence appears only
    // when at least one device was read.
    int devices = 0;
    for (const fs::path &folder : Folders(JoinRoot(root, "sys/bus/pnp/devices"))) {
        std::string text, error;
        if (!ReadSmallFile((folder / "resources").string(), text, error)) continue;
        ++devices;
        const std::string id = FirstLine(folder / "id");
        const std::string owner =
            "PnP device " + folder.filename().string() + (id.empty() ? "" : " (" + id + ")");
        // PNP0500 and PNP0501 are serial ports.
        const bool serial = id.starts_with("PNP050");
        for (const std::string &line : SplitLines(text)) {
            std::istringstream words(line);
            std::string kind, range, state;
            words >> kind >> range >> state;
            const size_t dash = range.find('-');
            // Expects "io first-last [state]"; irq, dma and mem lines, ranges without a dash and
            // disabled ranges are passed over.
            if (kind != "io" || dash == std::string::npos || state == "disabled") continue;
            const auto first = Number(range.substr(0, dash));
            const auto last = Number(range.substr(dash + 1));
            // A reversed range, or one beyond the 16-bit I/O space, is dropped rather than
            // clamped.
            if (first && last && *first <= *last && *last <= 0xFFFF)
                claims.claims.push_back(
                    {static_cast<uint32_t>(*first), static_cast<uint32_t>(*last), owner, serial});
        }
    }
    if (devices > 0)
        claims.sources.push_back(
            Worded(devices == 1 ? Phrase("PortClaims", "%1 PnP device in /sys/bus/pnp")
                                : Phrase("PortClaims", "%1 PnP devices in /sys/bus/pnp"),
                   {std::to_string(devices)}));
}

// The I/O BARs in /sys/bus/pci/devices/*/resource ("0x...1f0 0x...1f7 0x...110"), where
// the kernel also puts an IDE controller's legacy ports, and a VGA controller's fixed ports.
void AddPciDevices(const std::string &root, PortClaims &claims) {
    int devices = 0;
    for (const fs::path &folder : Folders(JoinRoot(root, "sys/bus/pci/devices"))) {
        std::string text, error;
        if (!ReadSmallFile((folder / "resource").string(), text, error)) continue;
        ++devices;
        std::error_code ignored;
        const fs::path driver = fs::read_symlink(folder / "driver", ignored);
        const std::string owner = "PCI device " + folder.filename().string() +
                                  (driver.empty() ? "" : " (" + driver.filename().string() + ")");
        const std::vector<std::string> lines = SplitLines(text);
        // Only the first six lines are read, and a shorter file gives what it has.
        for (int bar = 0; bar < kPciBars && bar < static_cast<int>(lines.size()); ++bar) {
            std::istringstream words(lines[bar]);
            std::string start, end, flags;
            words >> start >> end >> flags;
            const auto first = Number(start), last = Number(end), kind = Number(flags);
            // Unused BARs read as all zeros and are skipped by the nonzero end. The flags must
            // carry the 0x100 bit: the example's 0x110 does, so 0x1f0 to 0x1f7 is kept.
            if (first && last && kind && (*kind & kIoResource) && *last != 0 && *first <= *last &&
                *last <= 0xFFFF)
                claims.claims.push_back(
                    {static_cast<uint32_t>(*first), static_cast<uint32_t>(*last), owner});
        }
        // Class 0x0300xx: a VGA controller answers at the ports of the old display adapters.
        if (FirstLine(folder / "class").starts_with("0x0300")) {
            // These fixed ranges are added as non-serial claims whatever the BARs held.
            claims.claims.push_back({0x3B0, 0x3BB, owner + ", VGA"});
            claims.claims.push_back({0x3C0, 0x3DF, owner + ", VGA"});
        }
    }
    if (devices > 0)
        claims.sources.push_back(
            Worded(devices == 1 ? Phrase("PortClaims", "%1 PCI device in /sys/bus/pci")
                                : Phrase("PortClaims", "%1 PCI devices in /sys/bus/pci"),
                   {std::to_string(devices)}));
}

} // namespace

PortClaims ReadPortClaims(const std::string &root, const IoPortClaims &ioports,
                          const KernelSerialPorts &serial) {
    PortClaims claims;
    // With /proc/ioports known, sysfs is not read at all and no coverage gap is recorded.
    if (ioports.known) {
        for (const IoPortClaim &claim : ClaimsOverlapping(ioports, 0, 0xFFFF)) {
            PortClaim named{claim.first, claim.last, claim.owner, IsSerialPortClaim(claim)};
            // The description is appended only to a serial claim whose start is where the kernel
            // has a serial port.
            if (const KernelSerialPort *port = KernelSerialPortAt(serial, claim.first);
                named.serial && port)
                named.owner += " (" + DescribeKernelSerialPort(*port) + ")";
            claims.claims.push_back(named);
        }
        claims.sources.push_back("/proc/ioports");
        return claims;
    }
    AddSerialPorts(serial, claims);
    AddPnpDevices(root, claims);
    AddPciDevices(root, claims);
    // The reason /proc/ioports could not be read opens this sentence.
    claims.unchecked.push_back(
        Worded(Phrase("PortClaims",
                      "%1, so ranges that drivers hold for devices that are neither PnP nor PCI (a "
                      "parallel port or a sound card set up by hand, say) could not be checked "
                      "(settings-card run as root checks those too)."),
               {ioports.unknownReason}));
    return claims;
}

std::vector<PortClaim> PortClaimsOverlapping(const PortClaims &claims, uint32_t first,
                                             uint32_t last) {
    std::vector<PortClaim> overlapping;
    for (const PortClaim &claim : claims.claims) {
        // A claim with the same first and last as one already kept is dropped even under another
        // owner, so the earliest listed owner is the one shown. The overlap test is inclusive:
        // 0x3f8 to 0x3ff meets a range starting at 0x3ff.
        const bool same = std::any_of(overlapping.begin(), overlapping.end(), [&](auto &seen) {
            return seen.first == claim.first && seen.last == claim.last;
        });
        if (!same && claim.first <= last && first <= claim.last) overlapping.push_back(claim);
    }
    return overlapping;
}
