/*
 * Reaches the card's registers through its index and data ports: a read selects the register at
 * base + 1, then reads base + 2. Writes go out in order 1 to 13. After each write the code waits
 * until that write's slot on a 10 ms grid, counted from one start tick, has passed, running the
 * pacing callbacks meanwhile.
 */
#include "card/ConfigRegisters.h"

namespace {
constexpr uint32_t kWriteSlotMs = 10;
} // namespace

uint8_t ReadConfigRegister(PortBackend &ports, uint16_t configBase, uint8_t index) {
    ports.Out(configBase + kIndexPortOffset, index);
    // In returns 16 bits; the register is the low byte.
    return static_cast<uint8_t>(ports.In(configBase + kDataPortOffset) & 0xFF);
}

void WriteConfigRegister(PortBackend &ports, uint16_t configBase, uint8_t index, uint8_t value,
                         uint32_t k, uint32_t start, const RegisterPacing &pacing,
                         const RegisterWritten &written) {
    // The index and its data go out together; messages run only after both.
    ports.Out(configBase + kIndexPortOffset, index);
    ports.Out(configBase + kDataPortOffset, value);
    if (written) written(index);
    const uint32_t deadline = kWriteSlotMs * k;
    for (;;) {
        if (pacing.ProcessMessages) pacing.ProcessMessages();
        // Unsigned subtraction keeps elapsed right across a wrap of the tick count.
        const uint32_t elapsed = pacing.Tick() - start;
        if (elapsed > deadline) return;
        // For example, with k = 3 the deadline is 30. At elapsed 12 the wait is up to 19 ms, and
        // the loop returns once elapsed reaches 31.
        if (pacing.WaitForMessages) pacing.WaitForMessages(deadline + 1 - elapsed);
    }
}

void WriteConfigRegisters(PortBackend &ports, uint16_t configBase,
                          const ConfigRegisterValues &values, const RegisterPacing &pacing,
                          const RegisterWritten &written) {
    // One start tick for all thirteen slots lets a slow write shorten the waits after it.
    const uint32_t start = pacing.Tick();
    for (uint32_t k = 1; k <= kConfigRegisterCount; ++k)
        WriteConfigRegister(ports, configBase, static_cast<uint8_t>(k), values[k - 1], k, start,
                            pacing, written);
}
