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
