#pragma once
// Port I/O as the program uses it: one byte in, one byte out. Both calls forward to a
// single back end chosen at start-up (real ports, or the card simulator for trying the
// program without the card). Code that sequences registers takes a PortBackend&
// directly, so tests hand it a simulator.

#include <cstdint>
#include <memory>
#include <string>

// What InPortB gives when the port driver cannot be reached; a byte read never gives it.
inline constexpr uint16_t kDriverMissing = 0xAA55;
// The port the start-up probe reads; an ordinary byte when the driver is there.
inline constexpr uint32_t kDriverProbePort = 0x61;

// Whether a register sequence may start; see PortBackend::BeginSequence.
struct SequenceStart {
    enum class Status { Begun, Busy, Refused, Failed };
    Status status = Status::Begun;
    std::string message; // why not, for the user
};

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
    // The file whose flock keeps two programs from interleaving register sequences on
    // the card; empty when nothing outside this process reaches the same card.
    virtual std::string LockPath() const { return {}; }
    // Where the records of the card's writes go (the write in progress, the configuration
    // last written), shared by every program that reaches the same card: a folder ending
    // in "/", or a folder and the start of the records' file names. Empty: the caller's.
    virtual std::string RecordsPrefix() const { return {}; }
    // Called with that lock held, before a sequence: a back end that keeps the card in a
    // file reads it afresh, so it sees what another program wrote meanwhile.
    virtual void Refresh() {}
    // Around a register sequence at controlBase. A back end in another process guards the
    // card there: it checks the base and takes the card's lock, and says why not.
    virtual SequenceStart BeginSequence(uint32_t controlBase) { return {}; }
    virtual void EndSequence() {}
};

uint16_t InPortB(uint32_t port);
void OutPortB(uint32_t port, uint8_t value);

// The back end behind InPortB/OutPortB. Until one is installed, the first call installs
// the one the environment names (see CreatePortBackendFromEnvironment).
PortBackend &CurrentPortBackend();
// Replaces the back end; returns the previous one (tests put it back afterwards).
std::unique_ptr<PortBackend> InstallPortBackend(std::unique_ptr<PortBackend> backend);

// ORVANT_PORTIO unset or "hw": real port I/O; "sim": the card simulator configured by
// ORVANT_SIM_CARD and ORVANT_SIM_LOG. Any other value is reported on standard error
// and treated as a missing driver.
std::unique_ptr<PortBackend> CreatePortBackendFromEnvironment();
// The records prefix (PortBackend::RecordsPrefix) of the back end the environment names,
// without making it.
std::string RecordsPrefixFromEnvironment();
