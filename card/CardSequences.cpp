#include "card/CardSequences.h"

#include "card/AuditLog.h"
#include "card/DeferredTermination.h"
#include "card/PortConfiguration.h"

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
                      const RegisterPacing &pacing,
                      const std::optional<ConfigRegisterValues> &before) {
    Sequence sequence(card);
    CardWriting writing;
    const auto audited = [&] {
        AuditWrite(card.Records(), controlBase, before, values, WriteResult(writing));
        return writing;
    };
    static_cast<CardOutcome &>(writing) = sequence.Begin(controlBase);
    if (writing.status != CardStatus::Done) return audited();

    const auto base = static_cast<uint16_t>(controlBase);
    WriteJournal journal;
    std::string error;
    if (!journal.Begin(card.Records(), base, values, error)) {
        writing.status = CardStatus::Failed;
        writing.message = error;
        return audited();
    }
    // The way back, kept before the first register changes. Writing the same again keeps
    // the one before: it would be no way back.
    if (before && *before != values) {
        std::string ignored; // a write that cannot keep it still goes on, as it always did
        SavePreviousConfiguration(card.Records(), base, *before, ignored);
    }
    {
        const DeferredTermination deferred;
        WriteConfigRegisters(card, base, values, pacing,
                             [&journal](uint8_t index) { journal.Written(index); });
        // A simulated card that cannot save, a refused request or a helper that died: no
        // success, and the journal stays, for the card may hold some of the values. It
        // says why the write stopped, for whoever finds it.
        if (Failed(card, writing)) {
            journal.Stopped(writing.message);
            return audited();
        }
        journal.Finish();
        for (int index = 1; index <= kPortBaseRegisterCount; ++index)
            if (ReadConfigRegister(card, base, static_cast<uint8_t>(index)) != values[index - 1])
                writing.differing.push_back(index);
        // Kept for the check after the restart, before a signal that waited for the writes
        // ends the program; the write itself is done either way.
        std::string ignored;
        if (writing.differing.empty())
            SaveWrittenConfiguration(card.Records(), base, values, ignored);
        if (!writing.differing.empty()) writing.status = CardStatus::Differs;
        // Inside the block: the line is sent before a signal that waited takes effect.
        return audited();
    }
}

std::string WriteResult(const CardWriting &writing) {
    switch (writing.status) {
    case CardStatus::Done:
        return "written and verified";
    case CardStatus::Differs: {
        std::string ports;
        for (int index : writing.differing)
            ports += std::string(ports.empty() ? "" : ", ") + PortLetter(index - 1);
        return "written, but the card did not keep the bases of port(s) " + ports;
    }
    case CardStatus::Cancelled:
        return "failed: the wait for the card was given up";
    case CardStatus::Refused:
    case CardStatus::Busy:
    case CardStatus::DriverMissing:
    case CardStatus::Failed:
        break;
    }
    return "failed: " + writing.message;
}
