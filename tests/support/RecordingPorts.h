#pragma once
// Port back ends for tests that record every operation, in order, on its way to what stands
// behind them: another back end, a simulated card of their own, or nothing at all.

#include "drivers/CardSimulator.h"
#include "drivers/PortIO.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct PortOperation {
    // Messages: the test's own note that messages were processed between two operations.
    enum Type { In, Out, Messages };
    Type Kind = In;
    uint32_t Port = 0;
    unsigned Value = 0;
    uint32_t Tick = 0; // the recorder's Clock when the operation came; 0 without one
    bool operator==(const PortOperation &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, const PortOperation &op) {
    static const char *const kNames[] = {"in", "out", "messages"};
    return os << kNames[op.Kind] << " 0x" << std::hex << op.Port << " 0x" << op.Value << std::dec
              << " at " << op.Tick;
}

// The card answers at its control base + 1 (index) and + 2 (data), and the jumpers put
// every base on a 0x20 grid.
inline bool IsCardIndexPort(uint32_t port) {
    return port % 0x20 == 1;
}
inline bool IsCardDataPort(uint32_t port) {
    return port % 0x20 == 2;
}

class RecordingPorts : public PortBackend {
public:
    // With nothing behind it every read gives Answer and writes go nowhere.
    RecordingPorts() = default;
    // In front of `inner`, which outlives the recorder.
    explicit RecordingPorts(PortBackend &inner)
        : FInner(&inner) {}

    uint16_t In(uint32_t port) override {
        const uint16_t value = FInner ? FInner->In(port) : Answer;
        Record(PortOperation::In, port, value);
        return value;
    }
    void Out(uint32_t port, uint8_t value) override {
        Record(PortOperation::Out, port, value);
        if (IsCardIndexPort(port)) FSelected = value;
        if (OnOut) OnOut(port, value);
        if (IsCardDataPort(port) && DroppedRegister && FSelected == *DroppedRegister) return;
        if (FInner) FInner->Out(port, value);
    }
    std::string Problem() const override { return FInner ? FInner->Problem() : std::string(); }

    // The operations of one kind, at `port` or at any.
    int Count(PortOperation::Type kind, std::optional<uint32_t> port = std::nullopt) const {
        int count = 0;
        for (const PortOperation &op : Log)
            count += op.Kind == kind && (!port || op.Port == *port);
        return count;
    }
    // Writes to the card's data port, at whatever base.
    int DataWrites() const {
        int count = 0;
        for (const PortOperation &op : Log)
            count += op.Kind == PortOperation::Out && IsCardDataPort(op.Port);
        return count;
    }

    std::vector<PortOperation> Log;
    uint16_t Answer = 0xFF;
    std::function<uint32_t()> Clock;
    // Sees each write before it reaches what stands behind.
    std::function<void(uint32_t port, uint8_t value)> OnOut;
    // Like a card that does not keep this register: its data writes go nowhere.
    std::optional<uint8_t> DroppedRegister;

protected:
    void Record(PortOperation::Type kind, uint32_t port, unsigned value) {
        Log.push_back({kind, port, value, Clock ? Clock() : 0});
    }

private:
    PortBackend *FInner = nullptr;
    uint8_t FSelected = 0;
};

namespace recording_ports_detail {
// Built before the recorder that stands in front of it.
struct OwnCard {
    explicit OwnCard(CardSimulator::Options options)
        : Card(std::move(options)) {}
    CardSimulator Card;
};
} // namespace recording_ports_detail

// A recorder in front of a simulated card of its own.
class RecordedCard : private recording_ports_detail::OwnCard, public RecordingPorts {
public:
    RecordedCard()
        : RecordedCard(CardSimulator::Options()) {}
    explicit RecordedCard(CardSimulator::Options options)
        : OwnCard(std::move(options))
        , RecordingPorts(Card) {}

    using OwnCard::Card;
};
