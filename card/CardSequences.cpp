#include "CardSequences.h"

#include "CardLock.h"
#include "DeferredTermination.h"

std::string JournalFolder(const CardPlaces &places) {
    return places.stateFolder.empty() ? DefaultStateFolder() : places.stateFolder;
}

namespace {

// Everything a sequence needs before its first register: an allowed base, the lock, the
// back end's fresh state and a driver that answers. On success the lock stays taken.
CardOutcome Prepare(PortBackend &ports, uint32_t controlBase, const CardPlaces &places,
                    CardLock &lock) {
    const ControlBaseVerdict verdict = CheckControlBase(controlBase, ReadIoPortClaims(places.root));
    if (!verdict.allowed) return {CardStatus::Refused, verdict.refusal, std::nullopt};

    switch (lock.Take(ports.LockPath(), places.lockWaitMs)) {
    case CardLock::Result::Taken:
        break;
    case CardLock::Result::Busy:
        return {CardStatus::Busy, kCardBusyMessage, std::nullopt};
    case CardLock::Result::Failed:
        return {CardStatus::Failed, lock.Error(), std::nullopt};
    }
    ports.Refresh();
    if (ports.In(kDriverProbePort) == kDriverMissing)
        return {CardStatus::DriverMissing, ports.Problem(), std::nullopt};
    return {CardStatus::Done,
            {},
            FindInterruptedWrite(JournalFolder(places), static_cast<uint16_t>(controlBase))};
}

} // namespace

CardReading ReadCard(PortBackend &ports, uint32_t controlBase, int count,
                     const CardPlaces &places) {
    CardLock lock;
    CardReading reading;
    static_cast<CardOutcome &>(reading) = Prepare(ports, controlBase, places, lock);
    if (reading.status != CardStatus::Done) return reading;
    for (int index = 1; index <= count && index <= kConfigRegisterCount; ++index)
        reading.registers[index - 1] = ReadConfigRegister(ports, static_cast<uint16_t>(controlBase),
                                                          static_cast<uint8_t>(index));
    return reading;
}

CardWriting WriteCard(PortBackend &ports, uint32_t controlBase, const ConfigRegisterValues &values,
                      const RegisterPacing &pacing, const CardPlaces &places) {
    CardLock lock;
    CardWriting writing;
    static_cast<CardOutcome &>(writing) = Prepare(ports, controlBase, places, lock);
    if (writing.status != CardStatus::Done) return writing;

    const auto base = static_cast<uint16_t>(controlBase);
    WriteJournal journal;
    std::string error;
    if (!journal.Begin(JournalFolder(places), base, values, error)) {
        writing.status = CardStatus::Failed;
        writing.message = error;
        return writing;
    }
    {
        const DeferredTermination deferred;
        WriteConfigRegisters(ports, base, values, pacing,
                             [&journal](uint8_t index) { journal.Written(index); });
        journal.Finish();

        // A back end that lost the write (a simulated card that cannot save) says so here.
        const std::string problem = ports.Problem();
        if (!problem.empty()) {
            writing.status = CardStatus::Failed;
            writing.message = problem;
            return writing;
        }
        for (int index = 1; index <= kPortBaseRegisterCount; ++index)
            if (ReadConfigRegister(ports, base, static_cast<uint8_t>(index)) != values[index - 1])
                writing.differing.push_back(index);
    }
    if (!writing.differing.empty()) writing.status = CardStatus::Differs;
    return writing;
}
