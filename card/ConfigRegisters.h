#pragma once
// The card's configuration registers: one byte each, selected by writing its number to
// the index port (base + 1) and read or written at the data port (base + 2). Registers
// 1-8 hold the port bases divided by 8, 9-12 the IRQs of ports A-D, 13 the IRQ of E-H.

#include "drivers/PortIO.h"
#include <array>
#include <cstdint>
#include <functional>

inline constexpr int kConfigRegisterCount = 13;
// Registers 1-8: the base addresses of ports A-H divided by 8.
inline constexpr int kPortBaseRegisterCount = 8;
inline constexpr uint32_t kIndexPortOffset = 1;
inline constexpr uint32_t kDataPortOffset = 2;
using ConfigRegisterValues = std::array<uint8_t, kConfigRegisterCount>;

// How register writes wait: the clock, and what runs while waiting so that the program
// stays responsive. WaitForMessages may sleep up to the given milliseconds until a
// message arrives; without it the wait spins on ProcessMessages.
struct RegisterPacing {
    // Milliseconds as an unsigned 32-bit count that wraps.
    std::function<uint32_t()> Tick;
    std::function<void()> ProcessMessages;
    std::function<void(uint32_t maxWaitMs)> WaitForMessages;
};

uint8_t ReadConfigRegister(PortBackend &ports, uint16_t configBase, uint8_t index);

// Writes one register, then waits until more than 10 * k ms have passed since start
// (the k-th write of a sequence that began at tick start). Elapsed time is the unsigned
// 32-bit difference, so a wrapping tick count lengthens no wait, and a slow write
// shortens the waits that follow instead of adding to them. `written` runs as soon as the
// data is out, before the wait.
using RegisterWritten = std::function<void(uint8_t index)>;
void WriteConfigRegister(PortBackend &ports, uint16_t configBase, uint8_t index, uint8_t value,
                         uint32_t k, uint32_t start, const RegisterPacing &pacing,
                         const RegisterWritten &written = {});

// Writes registers 1 to 13 in order on the 10 ms grid of one start tick.
void WriteConfigRegisters(PortBackend &ports, uint16_t configBase,
                          const ConfigRegisterValues &values, const RegisterPacing &pacing,
                          const RegisterWritten &written = {});
