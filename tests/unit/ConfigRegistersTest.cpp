// Register reads and the paced register writes, against the card simulator and a fake
// clock: no sleeping, every wait is driven by the ticks the test hands out.

#include "card/ConfigRegisters.h"
#include "RecordingPorts.h"
#include "drivers/CardSimulator.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The example of the manual: ports A-H at 0x300 ... 0x338, IRQs 4, 3, A, B and 5 for E-H.
const ConfigRegisterValues kExample{0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66,
                                    0x67, 4,    3,    10,   11,   5};

struct PacedRun {
    PacedRun() {
        Ports.Clock = [this] { return Now; };
    }

    uint32_t Now = 0;
    RecordedCard Ports;
    int MessageRounds = 0;
    // Messages take no time; a wait asked for advances the clock by all of it.
    RegisterPacing Pacing{[this] { return Now; },
                          [this] {
                              ++MessageRounds;
                              Ports.Log.push_back({PortOperation::Messages, 0, 0, Now});
                          },
                          [this](uint32_t maxWaitMs) { Now += maxWaitMs; }};

    // Ticks (relative to start) at which each data-port write happened.
    std::vector<uint32_t> DataWriteTicks(uint32_t start, uint32_t dataPort) const {
        std::vector<uint32_t> ticks;
        for (const auto &op : Ports.Log)
            if (op.Kind == PortOperation::Out && op.Port == dataPort)
                ticks.push_back(op.Tick - start);
        return ticks;
    }
};

TEST(ConfigRegisters, ReadSelectsTheIndexThenReadsTheDataPort) {
    struct Case {
        const char *name;
        uint16_t base;
        uint32_t indexPort, dataPort;
    };
    const Case cases[] = {
        {"jumper address", 0x300, 0x301, 0x302},
        {"address beyond the jumpers is used as given", 0x1300, 0x1301, 0x1302},
        {"lowest", 0x000, 0x001, 0x002},
        {"top of the 16-bit range", 0xFFE0, 0xFFE1, 0xFFE2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordedCard ports;
        const uint8_t value = ReadConfigRegister(ports, c.base, 3);
        ASSERT_EQ(ports.Log.size(), 2u);
        EXPECT_EQ(ports.Log[0].Kind, PortOperation::Out);
        EXPECT_EQ(ports.Log[0].Port, c.indexPort);
        EXPECT_EQ(ports.Log[0].Value, 3u);
        EXPECT_EQ(ports.Log[1].Kind, PortOperation::In);
        EXPECT_EQ(ports.Log[1].Port, c.dataPort);
        EXPECT_EQ(value, ports.Log[1].Value & 0xFF);
    }
}

TEST(ConfigRegisters, ReadGivesTheRegisterOfTheSimulatedCard) {
    RecordedCard ports;
    // The blank simulated card holds 0x60 ... 0x67 in registers 1 to 8.
    for (uint8_t index = 1; index <= 8; ++index)
        EXPECT_EQ(ReadConfigRegister(ports, 0x300, index), 0x5F + index);
}

TEST(ConfigRegisters, ExampleWriteLandsInRegisterOrderWithIndexAndDataTogether) {
    PacedRun run;
    WriteConfigRegisters(run.Ports, 0x300, kExample, run.Pacing);

    for (int index = 1; index <= kConfigRegisterCount; ++index)
        EXPECT_EQ(run.Ports.Card.Register(index), kExample[index - 1]) << "register " << index;

    // Index and data pairs in register order; messages only between pairs.
    std::vector<std::pair<uint32_t, unsigned>> writes;
    for (size_t i = 0; i < run.Ports.Log.size(); ++i) {
        const auto &op = run.Ports.Log[i];
        if (op.Kind != PortOperation::Out) continue;
        writes.emplace_back(op.Port, op.Value);
        if (op.Port == 0x301) {
            ASSERT_LT(i + 1, run.Ports.Log.size());
            EXPECT_EQ(run.Ports.Log[i + 1].Kind, PortOperation::Out)
                << "index " << op.Value << " split";
        }
    }
    ASSERT_EQ(writes.size(), 26u);
    for (int k = 1; k <= kConfigRegisterCount; ++k) {
        EXPECT_EQ(writes[2 * (k - 1)], std::make_pair(0x301u, unsigned(k)));
        EXPECT_EQ(writes[2 * (k - 1) + 1], std::make_pair(0x302u, unsigned(kExample[k - 1])));
    }
}

TEST(ConfigRegisters, EachWaitEndsOnlyPastItsSlotOfTheGrid) {
    struct Case {
        const char *name;
        uint32_t start;
    };
    // A wrap of the 32-bit tick count during the sequence lengthens no wait.
    const Case cases[] = {{"plain", 5000}, {"tick count wraps mid-sequence", 0xFFFFFFC0u}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PacedRun run;
        run.Now = c.start;
        WriteConfigRegisters(run.Ports, 0x300, kExample, run.Pacing);

        const std::vector<uint32_t> ticks = run.DataWriteTicks(c.start, 0x302);
        ASSERT_EQ(ticks.size(), 13u);
        EXPECT_EQ(ticks[0], 0u);
        // Write k + 1 follows the wait after write k: more than 10 * k ms, and not late.
        for (uint32_t k = 1; k < 13; ++k)
            EXPECT_EQ(ticks[k], 10 * k + 1) << "write " << k + 1;
        EXPECT_EQ(run.Now - c.start, 131u);
        EXPECT_GE(run.MessageRounds, 13);
    }
}

TEST(ConfigRegisters, SlowWriteShortensTheFollowingWaits) {
    PacedRun run;
    // The third data write takes 25 ms.
    int dataWrites = 0;
    run.Ports.OnOut = [&](uint32_t port, uint8_t) {
        if (port == 0x302 && ++dataWrites == 3) run.Now += 25;
    };
    WriteConfigRegisters(run.Ports, 0x300, kExample, run.Pacing);
    const std::vector<uint32_t> ticks = run.DataWriteTicks(0, 0x302);
    ASSERT_EQ(ticks.size(), 13u);
    // Write 3 went out at 21 and took until 46, past the slots of writes 3 and 4: those
    // two waits vanish and the grid is back in step from write 6 on.
    EXPECT_EQ(ticks[2], 21u);
    EXPECT_EQ(ticks[3], 46u);
    EXPECT_EQ(ticks[4], 46u);
    EXPECT_EQ(ticks[5], 51u);
    EXPECT_EQ(run.Now, 131u);
}

TEST(ConfigRegisters, MessagesRunAtLeastOnceEvenWhenTheSlotIsAlreadyOver) {
    PacedRun run;
    run.Now = 100;
    // The write itself ends past its slot: messages still run once, and no wait follows.
    run.Ports.OnOut = [&run](uint32_t port, uint8_t) {
        if (port == 0x302) run.Now += 50;
    };
    WriteConfigRegister(run.Ports, 0x300, 1, 0x60, 1, 100, run.Pacing);
    EXPECT_EQ(run.MessageRounds, 1);
    EXPECT_EQ(run.Now, 150u);
}

TEST(ConfigRegisters, WithoutAWaitTheLoopKeepsProcessingMessages) {
    uint32_t now = 0;
    RecordedCard ports;
    int rounds = 0;
    RegisterPacing spinning{[&now] { return now; }, [&] { ++rounds, ++now; }, {}};
    WriteConfigRegister(ports, 0x300, 1, 0x60, 1, 0, spinning);
    EXPECT_EQ(now, 11u);
    EXPECT_EQ(rounds, 11);
}

} // namespace
