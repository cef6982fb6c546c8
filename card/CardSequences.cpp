#include "CardSequences.h"

#include "CardLock.h"
#include "DeferredTermination.h"

CardRecords RecordsFor(const CardPlaces &places, const PortBackend &ports) {
    if (!places.stateFolder.empty()) return places.stateFolder;
    const std::string prefix = ports.RecordsPrefix();
    return prefix.empty() ? CardRecords(DefaultStateFolder()) : CardRecords::FromPrefix(prefix);
}

namespace {

// What a sequence holds from its start to its end: the card's lock here, or in the back
// end's own process.
class Sequence {
public:
    explicit Sequence(PortBackend &ports)
        : ports_(ports) {}
    ~Sequence() {
        if (begun_) ports_.EndSequence();
    }
    Sequence(const Sequence &) = delete;
    Sequence &operator=(const Sequence &) = delete;

    // Everything before the first register: an allowed base, the lock, the back end's
    // fresh state and a driver that answers.
    CardOutcome Begin(uint32_t controlBase, const CardPlaces &places) {
        const ControlBaseVerdict verdict =
            CheckControlBase(controlBase, ReadIoPortClaims(places.root));
        if (!verdict.allowed) return {CardStatus::Refused, verdict.refusal, std::nullopt};

        switch (lock_.Take(ports_.LockPath(), places.lockWaitMs)) {
        case CardLock::Result::Taken:
            break;
        case CardLock::Result::Busy:
            return {CardStatus::Busy, kCardBusyMessage, std::nullopt};
        case CardLock::Result::Failed:
            return {CardStatus::Failed, lock_.Error(), std::nullopt};
        }
        ports_.Refresh();
        const SequenceStart start = ports_.BeginSequence(controlBase);
        switch (start.status) {
        case SequenceStart::Status::Begun:
            begun_ = true;
            break;
        case SequenceStart::Status::Busy:
            return {CardStatus::Busy, start.message, std::nullopt};
        case SequenceStart::Status::Refused:
            return {CardStatus::Refused, start.message, std::nullopt};
        case SequenceStart::Status::Failed:
            return {CardStatus::Failed, start.message, std::nullopt};
        }
        if (ports_.In(kDriverProbePort) == kDriverMissing)
            return {CardStatus::DriverMissing, ports_.Problem(), std::nullopt};
        return {
            CardStatus::Done,
            {},
            FindInterruptedWrite(RecordsFor(places, ports_), static_cast<uint16_t>(controlBase))};
    }

private:
    PortBackend &ports_;
    CardLock lock_;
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

CardReading ReadCard(PortBackend &ports, uint32_t controlBase, int count,
                     const CardPlaces &places) {
    Sequence sequence(ports);
    CardReading reading;
    static_cast<CardOutcome &>(reading) = sequence.Begin(controlBase, places);
    if (reading.status != CardStatus::Done) return reading;
    for (int index = 1; index <= count && index <= kConfigRegisterCount; ++index)
        reading.registers[index - 1] = ReadConfigRegister(ports, static_cast<uint16_t>(controlBase),
                                                          static_cast<uint8_t>(index));
    Failed(ports, reading);
    return reading;
}

CardWriting WriteCard(PortBackend &ports, uint32_t controlBase, const ConfigRegisterValues &values,
                      const RegisterPacing &pacing, const CardPlaces &places) {
    Sequence sequence(ports);
    CardWriting writing;
    static_cast<CardOutcome &>(writing) = sequence.Begin(controlBase, places);
    if (writing.status != CardStatus::Done) return writing;

    const auto base = static_cast<uint16_t>(controlBase);
    WriteJournal journal;
    std::string error;
    if (!journal.Begin(RecordsFor(places, ports), base, values, error)) {
        writing.status = CardStatus::Failed;
        writing.message = error;
        return writing;
    }
    {
        const DeferredTermination deferred;
        WriteConfigRegisters(ports, base, values, pacing,
                             [&journal](uint8_t index) { journal.Written(index); });
        // A simulated card that cannot save, a refused request or a helper that died: no
        // success, and the journal stays, for the card may hold some of the values.
        if (Failed(ports, writing)) return writing;
        journal.Finish();
        for (int index = 1; index <= kPortBaseRegisterCount; ++index)
            if (ReadConfigRegister(ports, base, static_cast<uint8_t>(index)) != values[index - 1])
                writing.differing.push_back(index);
        // Kept for the check after the restart, before a signal that waited for the writes
        // ends the program; the write itself is done either way.
        std::string ignored;
        if (writing.differing.empty())
            SaveWrittenConfiguration(RecordsFor(places, ports), base, values, ignored);
    }
    if (!writing.differing.empty()) writing.status = CardStatus::Differs;
    return writing;
}
