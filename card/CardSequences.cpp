#include "CardSequences.h"

#include "DeferredTermination.h"

namespace {

// What a sequence holds from its start to its end: the card's session.
class Sequence {
public:
    explicit Sequence(CardSession &card)
        : card_(card) {}
    ~Sequence() {
        if (begun_) card_.End();
    }
    Sequence(const Sequence &) = delete;
    Sequence &operator=(const Sequence &) = delete;

    // Everything before the first register: the session and a driver that answers.
    CardOutcome Begin(uint32_t controlBase) {
        const SessionStart start = card_.Begin(controlBase);
        switch (start.status) {
        case SessionStart::Status::Begun:
            begun_ = true;
            break;
        case SessionStart::Status::Busy:
            return {CardStatus::Busy, start.message, std::nullopt};
        case SessionStart::Status::Refused:
            return {CardStatus::Refused, start.message, std::nullopt};
        case SessionStart::Status::Failed:
            return {CardStatus::Failed, start.message, std::nullopt};
        case SessionStart::Status::Cancelled:
            return {CardStatus::Cancelled, start.message, std::nullopt};
        }
        if (card_.In(kDriverProbePort) == kDriverMissing)
            return {CardStatus::DriverMissing, card_.Problem(), std::nullopt};
        return {CardStatus::Done,
                {},
                FindInterruptedWrite(card_.Records(), static_cast<uint16_t>(controlBase))};
    }

private:
    CardSession &card_;
    bool begun_ = false;
};

// A back end that refused a request or lost the card says so afterwards.
bool Failed(PortBackend &ports, CardOutcome &outcome) {
    const std::string problem = ports.Problem();
    if (problem.empty()) return false;
    outcome.status = CardStatus::Failed;
    outcome.message = problem;
    return true;
}

} // namespace

CardReading ReadCard(CardSession &card, uint32_t controlBase, int count) {
    Sequence sequence(card);
    CardReading reading;
    static_cast<CardOutcome &>(reading) = sequence.Begin(controlBase);
    if (reading.status != CardStatus::Done) return reading;
    for (int index = 1; index <= count && index <= kConfigRegisterCount; ++index)
        reading.registers[index - 1] = ReadConfigRegister(card, static_cast<uint16_t>(controlBase),
                                                          static_cast<uint8_t>(index));
    Failed(card, reading);
    return reading;
}

CardWriting WriteCard(CardSession &card, uint32_t controlBase, const ConfigRegisterValues &values,
                      const RegisterPacing &pacing) {
    Sequence sequence(card);
    CardWriting writing;
    static_cast<CardOutcome &>(writing) = sequence.Begin(controlBase);
    if (writing.status != CardStatus::Done) return writing;

    const auto base = static_cast<uint16_t>(controlBase);
    WriteJournal journal;
    std::string error;
    if (!journal.Begin(card.Records(), base, values, error)) {
        writing.status = CardStatus::Failed;
        writing.message = error;
        return writing;
    }
    {
        const DeferredTermination deferred;
        WriteConfigRegisters(card, base, values, pacing,
                             [&journal](uint8_t index) { journal.Written(index); });
        // A simulated card that cannot save, a refused request or a helper that died: no
        // success, and the journal stays, for the card may hold some of the values.
        if (Failed(card, writing)) return writing;
        journal.Finish();
        for (int index = 1; index <= kPortBaseRegisterCount; ++index)
            if (ReadConfigRegister(card, base, static_cast<uint8_t>(index)) != values[index - 1])
                writing.differing.push_back(index);
        // Kept for the check after the restart, before a signal that waited for the writes
        // ends the program; the write itself is done either way.
        std::string ignored;
        if (writing.differing.empty())
            SaveWrittenConfiguration(card.Records(), base, values, ignored);
    }
    if (!writing.differing.empty()) writing.status = CardStatus::Differs;
    return writing;
}
