/*
 * Runs each step of the card workflow by calling the card, configuration and Linux port checkers
 * and packing their answers into one result struct per step. Nothing is kept between calls: every
 * function works only on its arguments and the card session it is given.
 */
#include "workflow/CardWorkflow.h"

#include <algorithm>

PortsReading ReadPortResources(CardSession &card, uint32_t controlBase, int count) {
    PortsReading reading;
    // Fills the base part of the reading in place, so that noCardAnswers is the only field this
    // function sets itself.
    static_cast<CardReading &>(reading) = ReadCard(card, controlBase, count);
    // The count is clamped to the registers that exist, so the all-FF test below never reads past
    // them; a count of 20 tests only kConfigRegisterCount registers.
    const int read = std::clamp(count, 0, kConfigRegisterCount);
    // A count of 0 or below, or a read that did not reach Done, gives false rather than a vacuous
    // all-FF match.
    reading.noCardAnswers = reading.status == CardStatus::Done && read > 0 &&
                            std::all_of(reading.registers.begin(), reading.registers.begin() + read,
                                        [](uint8_t value) { return value == 0xFF; });
    return reading;
}

ControlBaseVerdict CheckControlBaseBeforeWriting(uint32_t controlBase, const CardPlaces &places) {
    return CheckControlBase(controlBase, IoPortClaimsAt(places));
}

WriteCheck CheckBeforeWriting(const PortConfiguration &configuration, uint32_t controlBase,
                              const std::optional<PortBases> &cardBases,
                              const LinuxPortsState &state,
                              const std::optional<InterruptedWrite> &interruptedAtRead) {
    WriteCheck check;
    check.ports = CheckPortsBeforeWriting(configuration, cardBases, state);
    // An interrupted write found at read time is reported only if it was at this same control
    // base.
    if (interruptedAtRead && interruptedAtRead->controlBase == controlBase)
        check.interrupted = interruptedAtRead;
    check.controlBaseNotes = CheckControlBase(controlBase, state.claims).notes;
    return check;
}

bool AlreadyHeld(const CardReading &current, const ConfigRegisterValues &values) {
    return current.status == CardStatus::Done && !current.interrupted &&
           current.registers == values;
}

ParsedConfiguration ConfigurationOnCard(uint16_t controlBase,
                                        const ConfigRegisterValues &registers) {
    // Through the file's own reader, so that the card is held to the rules a file is.
    const std::string text = FormatConfiguration(controlBase, registers);
    // The text is formatted and then parsed again, so any parse error names what keeps the
    // registers from forming a configuration.
    return ParseConfiguration({"registers 1 to 13", SplitLines(text), true});
}

std::optional<PortConfiguration> LastWrittenConfiguration(const CardSession &card,
                                                          uint32_t controlBase) {
    return LoadWrittenConfiguration(card.Records(), static_cast<uint16_t>(controlBase));
}

LinuxHandOff PlanLinuxHandOff(const PortConfiguration &configuration, const LinuxPortsState &state,
                              BaudClock clock) {
    return {PlanLinuxPorts(configuration, state, clock),
            CheckPortsBeforeWriting(configuration, configuration.bases, state),
            state.serialConf.error};
}

KernelPortsReport CheckAfterRestart(const PortConfiguration &configuration,
                                    const LinuxPortsState &state, BaudClock clock) {
    KernelPortsReport report;
    report.ports = CheckKernelPorts(configuration, state, clock);
    report.notes = state.serial.problems;
    // The serial.conf error is added only when there is one, after the kernel port problems.
    if (!state.serialConf.error.empty()) report.notes.push_back(state.serialConf.error);
    // notReady counts every checked port whose state is anything but Ready.
    report.notReady = static_cast<int>(
        std::count_if(report.ports.begin(), report.ports.end(), [](const KernelPortCheck &check) {
            return check.state != KernelPortState::Ready;
        }));
    return report;
}
