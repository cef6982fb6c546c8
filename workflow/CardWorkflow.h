#pragma once
// The card's workflow as both programs walk it, step by step: read the port resources with
// what the user must be warned of, check a configuration before it is written, and check the
// kernel's serial ports after the restart. Each step gives a structured result; the GUI and
// settings-card only put it into words. (Writing is WriteCard, the loopback test
// SelfTestPorts.)

#include "card/CardSequences.h"
#include "card/PortConfiguration.h"
#include "linux/LinuxPorts.h"

#include <optional>
#include <string>
#include <vector>

// Registers 1 to `count` read at controlBase, with an earlier write that did not finish.
struct PortsReading : CardReading {
    // Every register read FF, as an open bus gives with no card at the index and data ports:
    // no configuration the card can hold reads so.
    bool noCardAnswers = false;
};
PortsReading ReadPortResources(CardSession &card, uint32_t controlBase, int count);

// The control base as the session will judge it when the write begins, asked before any
// port is touched: a dry run touches none, and the notes come before the question.
ControlBaseVerdict CheckControlBaseBeforeWriting(uint32_t controlBase, const CardPlaces &places);

// What the user should know before `configuration` is written to the card at controlBase.
struct WriteCheck {
    // Other devices on the ports' ranges or IRQs, and whether the kernel makes enough ports.
    PortChecks ports;
    // An earlier write to the same control base that did not finish, as found with the
    // card's lock held (so never another program's write in progress).
    std::optional<InterruptedWrite> interrupted;
    // What the kernel's port claims say about the control base itself.
    std::vector<std::string> controlBaseNotes;
};
// `cardBases` are the card's present port bases, when they were read: serial ports there
// are the card's own, not other devices'.
WriteCheck CheckBeforeWriting(const PortConfiguration &configuration, uint32_t controlBase,
                              const std::optional<PortBases> &cardBases,
                              const LinuxPortsState &state,
                              const std::optional<InterruptedWrite> &interruptedAtRead);

// The card already holds `values` in all 13 registers (read into `current`) and no earlier
// write to it is unfinished: writing them again would change nothing.
bool AlreadyHeld(const CardReading &current, const ConfigRegisterValues &values);

// The configuration the card's registers hold, as a file of it would give it; the error
// says what keeps it from being a whole configuration.
ParsedConfiguration ConfigurationOnCard(uint16_t controlBase,
                                        const ConfigRegisterValues &registers);

// After the restart the DF jumper is out and the registers no longer answer: the kernel's
// ports are checked against what was last written to the card from this computer.
std::optional<PortConfiguration> LastWrittenConfiguration(const CardSession &card,
                                                          uint32_t controlBase);

// What Linux needs once the card holds `configuration`: the serial.conf lines and the steps,
// and the devices that already sit on the ports' ranges or IRQs (after the restart the
// serial ports at the configuration's bases are the card's own).
struct LinuxHandOff {
    LinuxPortPlan plan;
    PortChecks checks;
    // Why /etc/serial.conf could not be read, when it could not: the devices it names were
    // not checked.
    std::string serialConfUnreadable;
};
LinuxHandOff PlanLinuxHandOff(const PortConfiguration &configuration, const LinuxPortsState &state,
                              BaudClock clock);

// The kernel's serial ports against `configuration`, with what could not be read.
struct KernelPortsReport {
    std::vector<KernelPortCheck> ports;
    // Problems reading the kernel's serial ports and /etc/serial.conf.
    std::vector<std::string> notes;
    int notReady = 0;
};
KernelPortsReport CheckAfterRestart(const PortConfiguration &configuration,
                                    const LinuxPortsState &state, BaudClock clock);
