#pragma once
// Port I/O as the program uses it: one byte in, one byte out, on a back end chosen at
// start-up (real ports, or the card simulator for trying the program without the card).
// A back end does port I/O and nothing else; the rules around a register sequence (which
// bases, one program at a time) are the card core's (card/CardSession.h).

#include <cstdint>
#include <memory>
#include <string>

class CardSimulator;

// What In gives when the port driver cannot be reached; a byte read never gives it.
inline constexpr uint16_t kDriverMissing = 0xAA55;
// The port the start-up probe reads; an ordinary byte when the driver is there.
inline constexpr uint32_t kDriverProbePort = 0x61;

class PortBackend {
public:
    virtual ~PortBackend() = default;
    // The byte read in the low 8 bits, or kDriverMissing without access.
    virtual uint16_t In(uint32_t port) = 0;
    // Does nothing without access.
    virtual void Out(uint32_t port, uint8_t value) = 0;
    // Plain words for the user on why ports cannot be reached and how to fix it;
    // empty while access works.
    virtual std::string Problem() const = 0;
};

// Where the card behind a back end keeps what every program reaching it shares.
struct CardSite {
    // The file whose flock keeps two programs from interleaving register sequences on the
    // card; empty when nothing outside this process reaches the same card.
    std::string lockPath;
    // Where the records of the card's writes go (the write in progress, the configuration
    // last written): a folder ending in "/", or a folder and the start of the records'
    // file names. Empty: the user's own state folder.
    std::string recordsPrefix;
    // A simulated card's state file, or kSimulatedInMemory; empty for the real card.
    std::string simulatedCard;
};

// CardSite::simulatedCard of a simulated card kept in memory only.
inline constexpr char kSimulatedInMemory[] = "(in memory)";

// ORVANT_PORTIO unset or "hw": real port I/O; "sim": the card simulator configured by
// ORVANT_SIM_CARD and ORVANT_SIM_LOG. Any other value is reported on standard error
// and treated as a missing driver.
struct EnvironmentPorts {
    std::unique_ptr<PortBackend> ports;
    CardSite site;
    // The simulated card `ports` is, when it keeps its state in a file.
    CardSimulator *keptInFile = nullptr;
};
EnvironmentPorts PortsFromEnvironment();
// A back end that reaches nothing, and says why.
std::unique_ptr<PortBackend> UnreachablePorts(std::string problem);
// The site of the card the environment names, without opening its ports.
CardSite CardSiteFromEnvironment();
