/*
 * Runs the tool's commands (probe, read, write, verify, serial, check and selftest), each as a Run
 * function that takes the parsed command line and a context holding the card's port access, the
 * output streams, an optional JSON collector and the system's paths. The port resources come from
 * --config, standard input or A=... words through ReadConfiguration, or else from the card's
 * registers or the record of its last write through PortsToHand. Results go to context.out and,
 * through Report, into the JSON object; every complaint goes through Complain to standard error
 * and the JSON error list. Each Run returns an exit status, and Failure maps a card outcome's
 * status to one, giving kExitDone for Done and Differs so the caller carries on.
 */
#include "cli/Commands.h"

#include "base/MessageText.h"
#include "base/SystemFiles.h"
#include "card/AuditLog.h"
#include "card/PortConfiguration.h"
#include "cli/JsonReport.h"
#include "linux/LinuxPorts.h"
#include "linux/SerialConf.h"
#include "linux/UartLoopback.h"
#include "workflow/CardWorkflow.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <istream>
#include <ostream>
#include <thread>
#include <utility>

namespace {

// Every error and warning passes through here, so a JSON run collects the same text in its errors
// list that standard error shows after the "settings-card: " prefix.
void Complain(const CommandContext &context, const std::string &text) {
    context.err << "settings-card: " << text << "\n";
    if (context.json) context.json->errors.push_back(JsonString(text));
}

// /proc/ioports under `root`, as root read it at start-up where that is this machine's.
IoPortClaims IoPorts(const std::string &root, const CommandContext &context) {
    // Outside "/" the claims are always read afresh under the given root, so a --root tree is
    // never judged by this machine's own claims.
    if (root == "/" && context.places.ioPorts) return *context.places.ioPorts;
    return ReadIoPortClaims(root);
}

LinuxPortsState ReadLinuxState(const CommandContext &context) {
    // The Linux state is read under context.systemRoot, with the I/O port claims from IoPorts so
    // that a cached start-up reading is reused when that root is "/".
    return ReadLinuxPortsState(context.systemRoot, IoPorts(context.systemRoot, context));
}

int Refused(const std::string &refusal, const CommandLine &line, const CommandContext &context) {
    // The refusal text is set between the address and a reassurance, so it is expected to read as
    // a whole sentence of its own.
    Complain(context, "control base address " + ToHex(*line.base, 3) +
                          " may not be used: " + refusal + " No port was touched.");
    return kExitRefused;
}

// The exit status for a sequence that did not get to the registers, with its message.
int Failure(const CardOutcome &outcome, const CommandLine &line, const CommandContext &context) {
    // The `if (const int status = Failure(...)) return status;` callers rely on Done and Differs
    // falling through to kExitDone to mean "go on", so a new CardStatus must either return a
    // nonzero status here or be one the caller checks itself.
    switch (outcome.status) {
    case CardStatus::Done:
    case CardStatus::Differs:
        break;
    case CardStatus::Refused:
        return Refused(outcome.message, line, context);
    case CardStatus::Busy:
        Complain(context, outcome.message);
        return kExitBusy;
    case CardStatus::DriverMissing:
        Complain(context, "the card's ports cannot be reached. " + outcome.message);
        return kExitUnreachable;
    case CardStatus::Failed:
        Complain(context, outcome.message);
        return kExitUnreachable;
    case CardStatus::Cancelled: // the tool never gives up a wait of its own
        Complain(context, "the wait for the card was given up.");
        return kExitBusy;
    }
    // Reached for Done and Differs; RunWrite tests Differs after this call, since only it compares
    // what was read back.
    return kExitDone;
}

bool NoCardAnswers(const PortsReading &reading, const CommandLine &line,
                   const CommandContext &context) {
    // A base with no card behind it reads every register as FF; the jumpers named are the two
    // things that decide whether the card decodes this base.
    if (!reading.noCardAnswers) return false;
    Complain(context, "no card answers at control base address " + ToHex(*line.base, 3) +
                          ": every register reads FF. Check that the card's DF jumper is fitted "
                          "and that its jumpers A5 to A9 set " +
                          ToHex(*line.base, 3) + ".");
    return true;
}

void WarnOfInterruption(const CardOutcome &outcome, const CommandContext &context) {
    // Only a warning: the reading still goes on to be used, with a note that an earlier write was
    // cut short.
    if (outcome.interrupted)
        Complain(context, "warning: " + DescribeInterruptedWrite(*outcome.interrupted));
}

// The configuration file named "-": standard input, as much as a file may hold.
bool ReadStandardInput(std::istream &in, std::string &text, std::string &error) {
    char buffer[4096];
    // read() turns false at end of input even when it filled part of the buffer, so the gcount()
    // test keeps that last short block from being lost.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        // The check runs after each block, so the text may pass the limit by up to one buffer
        // before it is refused; the KiB figure in the message is rounded down by the integer
        // division.
        if (text.size() > kSmallFileLimit) {
            error =
                "standard input holds more than " + std::to_string(kSmallFileLimit / 1024) + " KiB";
            return false;
        }
    }
    return true;
}

// The ports as --config (a file, or "-" for standard input) or the words give them, some
// perhaps left out; nothing, with the reason told, when they cannot be read. The control
// base comes from the command line, or else from the file's BASE = line; a command that
// `needsBase` goes no further without one.
std::optional<ParsedConfiguration>
ReadConfiguration(CommandLine &line, const CommandContext &context, bool needsBase = true) {
    // The third member says whether the lines came from a file (true) or from the command-line
    // words (false).
    ConfigurationSource source;
    if (line.configFile.empty()) {
        source = {"the command line", line.assignments, false};
    } else {
        const bool standardInput = line.configFile == "-";
        std::string text, error;
        if (!(standardInput ? ReadStandardInput(context.in, text, error)
                            : ReadSmallFile(line.configFile, text, error))) {
            Complain(context, "cannot read the configuration file: " + error + ".");
            return std::nullopt;
        }
        // The text is split into lines here, so the parser sees file and standard input alike,
        // named for its messages by where they came from.
        source = {standardInput ? "standard input" : line.configFile, SplitLines(text), true};
    }
    ParsedConfiguration parsed = ParseConfiguration(source);
    // A parse that left ports out (incomplete) is passed on without a configuration; only a parse
    // that is neither whole nor incomplete is an error here.
    if (!parsed.configuration && !parsed.incomplete) {
        Complain(context, parsed.error);
        return std::nullopt;
    }
    // A --base on the command line wins over the file's BASE = line; `line` is changed in place,
    // which is why callers pass a copy of their command line.
    if (!line.base) line.base = parsed.given.controlBase;
    if (!line.base && needsBase) {
        Complain(context, line.command +
                              " needs the control base address: --base BASE, or BASE = BASE in "
                              "the configuration file");
        return std::nullopt;
    }
    return parsed;
}

// The same, every port given.
std::optional<PortConfiguration> LoadConfiguration(CommandLine &line, const CommandContext &context,
                                                   bool needsBase = true) {
    const std::optional<ParsedConfiguration> parsed = ReadConfiguration(line, context, needsBase);
    // An incomplete parse is an error for the callers of this function, since they need every
    // port; the parser's own error text says which ports are missing.
    if (parsed && !parsed->configuration) Complain(context, parsed->error);
    return parsed ? parsed->configuration : std::nullopt;
}

// Lines up as "port A  base 3F8  IRQ 4"; a register that decodes to no base or no IRQ is shown by
// its raw value, so a user can see what the card really holds.
std::string PortLine(int port, const ConfigRegisterValues &registers) {
    const PortRegisters held = DecodePort(registers, port);
    std::string line = std::string("port ") + PortLetter(port) + "  base " + ToHex(held.address, 3);
    if (!held.base) line += " (register holds " + ToHex(held.baseValue, 2) + ": no base)";
    line += "  IRQ " +
            (held.irq ? IrqText(*held.irq) : "- (register holds " + ToHex(held.irqValue, 2) + ")");
    return line;
}

// Without --json this does nothing, so callers build JSON text freely whether or not it is wanted.
void Report(const CommandContext &context, std::string_view key, std::string json) {
    if (context.json) context.json->object.Set(key, std::move(json));
}

// One port of the JSON output: where it is and what became of it.
std::string PortJson(int port, std::optional<uint32_t> base, std::optional<uint32_t> irq,
                     const std::string &status, const std::string &more = {}) {
    // `more` is appended inside the object as it stands, so it must already begin with ", " and be
    // valid JSON members, as DeviceJson's result does.
    return "{\"port\": " + JsonString(std::string(1, PortLetter(port))) +
           ", \"base\": " + JsonAddress(base) + ", \"irq\": " + JsonNumber(irq) +
           ", \"status\": " + JsonString(status) + more + "}";
}

// The ports as registers 1 to 13 give them; `status` says what each is to the command.
std::string DeviceJson(const std::optional<int> &device) {
    // The device is null when a port has none, and otherwise the path SerialDevicePath gives for
    // its number.
    return ", \"device\": " + (device ? JsonString(SerialDevicePath(*device)) : "null");
}

// `status` is called once per port, in port order, after the port is decoded, so callers may
// capture the readings they compare against.
std::string RegistersJson(const ConfigRegisterValues &registers,
                          const std::function<std::string(int port)> &status) {
    std::vector<std::string> ports;
    for (int port = 0; port < kPortCount; ++port) {
        const PortRegisters held = DecodePort(registers, port);
        ports.push_back(PortJson(port, held.base, held.irq, status(port)));
    }
    return JsonArray(ports);
}

// Whether a port's base and IRQ registers hold what `other` holds for it.
bool SamePort(const ConfigRegisterValues &one, const ConfigRegisterValues &other, int port) {
    // Compares the raw register values, not the decoded addresses, so two values that decode alike
    // but differ in their bits count as different.
    const PortRegisters mine = DecodePort(one, port), theirs = DecodePort(other, port);
    return mine.baseValue == theirs.baseValue && mine.irqValue == theirs.irqValue;
}

// Both ports are fixed offsets from the control base, printed as three hex digits for the dry run
// and the write listing.
std::string Ports(uint32_t controlBase) {
    return "index port " + ToHex(controlBase + kIndexPortOffset, 3) + ", data port " +
           ToHex(controlBase + kDataPortOffset, 3);
}

std::string RegisterMeaning(int index, const ConfigRegisterValues &values) {
    // Registers 1 to kPortCount hold port bases and the rest hold IRQs: with eight ports, register
    // 3 is port C's base and register 9 is IrqOwner(0)'s IRQ, read from values[8].
    if (index <= kPortCount)
        return std::string("base of port ") + PortLetter(index - 1) + ": " +
               ToHex(DecodePort(values, index - 1).address, 3);
    return "IRQ of " + IrqOwner(index - kPortCount - 1) + ": " + IrqText(values[index - 1]);
}

bool Confirmed(const CommandLine &line, const CommandContext &context) {
    // --yes answers without asking; without a terminal there is no one to ask, so the write is
    // refused rather than waiting on input that no one will give.
    if (line.yes) return true;
    if (!context.interactive) {
        Complain(context, "there is no terminal to ask on; add --yes to write without asking. "
                          "Nothing was written.");
        return false;
    }
    // On standard error, like every word that is not a result: the listing above may be
    // piped.
    context.err << "Write these resources to the card? [y/N] " << std::flush;
    std::string answer;
    std::getline(context.in, answer);
    // Only these four answers count as yes: "Yes", an empty line or the end of input all leave the
    // card unwritten.
    if (answer == "y" || answer == "Y" || answer == "yes" || answer == "YES") return true;
    context.err << "Nothing was written.\n";
    return false;
}

// Between two register writes the tool has nothing else to do: it sleeps.
RegisterPacing SleepingPacing() {
    // The first member is a millisecond clock from steady_clock, cut to 32 bits so it wraps about
    // every 49.7 days; the third sleeps for the whole wait it is given.
    return {[] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                return static_cast<uint32_t>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
            },
            {},
            [](uint32_t maxWaitMs) {
                std::this_thread::sleep_for(std::chrono::milliseconds(maxWaitMs));
            }};
}

// Conflicts are warnings and coverage and notes are notes, all on standard error, so that the
// listing on standard output stays a plain result.
void PrintChecks(const PortChecks &checks, const CommandContext &context) {
    for (const PortConflict &conflict : checks.conflicts)
        context.err << "Warning: " << conflict.message << "\n";
    for (const std::string &note : checks.coverage)
        context.err << "Note: " << note << "\n";
    for (const std::string &note : checks.notes)
        context.err << "Note: " << note << "\n";
}

// How the user gave the ports, to repeat in the commands the advice names.
std::string PortsArguments(const CommandLine &line) {
    // The file name and each word go through Printable, so the repeated command shows them as they
    // would have to be typed.
    if (!line.configFile.empty()) return "--config " + Printable(line.configFile);
    if (!line.assignments.empty()) {
        std::string words;
        for (const std::string &word : line.assignments)
            words += (words.empty() ? "" : " ") + Printable(word);
        return words;
    }
    // Reached only when the ports came from the card, so line.base must be set then.
    return "--base " + ToHex(*line.base, 3);
}

// The ports from --config, the words, or else the card's registers. The status is
// kExitDone with a configuration, and the exit status without one.
std::pair<std::optional<PortConfiguration>, int> PortsToHand(const CommandLine &line,
                                                             const CommandContext &context) {
    // Ports from a file or words are taken over the card: a file given to check or selftest is
    // never replaced by the record of the last write.
    if (!line.configFile.empty() || !line.assignments.empty()) {
        // The ports alone are what Linux is handed: no control base is needed.
        CommandLine given = line;
        std::optional<PortConfiguration> configuration = LoadConfiguration(given, context, false);
        return {configuration, configuration ? kExitDone : kExitUsage};
    }
    // After the restart the DF jumper is out and the registers no longer answer: the check
    // goes by what was last written to the card from this computer.
    if (line.command == "check" || line.command == "selftest") {
        if (std::optional<PortConfiguration> written =
                LastWrittenConfiguration(context.card, *line.base)) {
            context.out << "Checking against the port resources last written to the card at "
                        << ToHex(*line.base, 3) << ".\n";
            return {written, kExitDone};
        }
    }
    // This path dereferences line.base, so serial, check and selftest need --base when no ports
    // are given.
    const PortsReading reading = ReadPortResources(context.card, *line.base, kConfigRegisterCount);
    if (const int status = Failure(reading, line, context)) return {std::nullopt, status};
    WarnOfInterruption(reading, context);
    if (NoCardAnswers(reading, line, context)) return {std::nullopt, kExitNoCard};
    // The card's registers are turned into a configuration as if they were a file, and a half-set
    // card is refused rather than handed to Linux.
    const ParsedConfiguration parsed =
        ConfigurationOnCard(static_cast<uint16_t>(*line.base), reading.registers);
    if (!parsed.configuration) {
        Complain(context, "the card at " + ToHex(*line.base, 3) +
                              " holds no whole configuration to give Linux (" +
                              parsed.error.substr(0, parsed.error.size() - 1) +
                              "). Give the ports with --config FILE or as A=300:4 ... (with "
                              "the DF jumper out the registers do not answer), or write the "
                              "card first.");
        // kExitDiffers here tells a card whose registers hold no whole configuration apart from
        // one that cannot be reached.
        return {std::nullopt, kExitDiffers};
    }
    return {parsed.configuration, kExitDone};
}

// Fills the JSON for serial: each port as planned, the serial.conf lines, the clock, the UART
// counts and the steps.
void ReportSerial(const LinuxPortPlan &plan, const CommandContext &context) {
    std::vector<std::string> ports, lines;
    for (int port = 0; port < kPortCount; ++port) {
        const SerialConfEntry &entry = plan.entries[port];
        ports.push_back(PortJson(port, entry.port, entry.irq, "planned",
                                 ", \"device\": " + JsonString(SerialDevicePath(entry.device)) +
                                     ", \"baud_base\": " + JsonNumber(entry.baudBase)));
        lines.push_back(JsonString(SerialConfLine(entry)));
    }
    Report(context, "ports", JsonArray(ports));
    Report(context, "serial_conf", JsonArray(lines));
    Report(context, "clock", JsonString(BaudClockName(plan.clock)));
    Report(context, "nr_uarts",
           JsonNumber(plan.uartCount ? std::optional<long long>(*plan.uartCount) : std::nullopt));
    Report(context, "nr_uarts_needed", JsonNumber(plan.uartsNeeded));
    // kernel_parameter is given only when the kernel step is needed, so a script can test it for
    // null.
    Report(context, "kernel_parameter",
           plan.kernelStepNeeded ? JsonString(plan.kernelParameter) : "null");
    std::vector<std::string> steps;
    for (const std::string &step : plan.steps)
        steps.push_back(JsonString(step));
    Report(context, "steps", JsonArray(steps));
}

int InstallSerialConf(const CommandLine &line, const LinuxPortPlan &plan,
                      const LinuxPortsState &state, const CommandContext &context) {
    // A file that could not be read stops everything before the merge, so nothing is written over
    // a serial.conf whose contents are unknown.
    const SerialConfFile &file = state.serialConf;
    const std::string path = Printable(file.path); // its root may come from --root
    if (!file.error.empty()) {
        Complain(context, "cannot read " + path + ": " + file.error + ". Nothing was changed.");
        return kExitNotInstalled;
    }
    // A leftover interrupted install is cleaned up only as root, since others cannot change the
    // file; it comes before the merge so the merge sees the file as it stands.
    if (context.administrator) RemoveInterruptedInstall(file);
    // The merge decides whether anything changes; an unchanged file is left alone and leaves no
    // audit line.
    const SerialConfMerge merge = MergeSerialConf(file.text, plan.entries);
    // The audit line records the removed and added lines with the result, and is sent only once a
    // write has been tried.
    const auto audit = [&](const std::string &result) {
        SendAuditLine(SerialConfAuditLine(AuditUser(), file.path, merge.removed, merge.added,
                                          result, AuditProgram()));
    };
    // The notes and steps after this branch are printed whether or not the file changed, so a
    // rerun still says what is left to do.
    if (!merge.changed) {
        context.out << path << " already holds the card's lines; nothing to change.\n";
    } else {
        context.out << "Changes to " << path << (file.exists ? "" : " (a new file)") << ":\n";
        if (merge.removedHeader) context.out << "  - " << *merge.removedHeader << "\n";
        // The lines hold whatever the file held.
        for (const std::string &removed : merge.removed)
            context.out << "  - " << Printable(removed) << "\n";
        for (const std::string &added : merge.added)
            context.out << "  + " << Printable(added) << "\n";
        // The changes are listed before the root check, so a non-root user sees exactly what the
        // sudo command will write.
        if (!context.administrator) {
            Complain(context, "changing " + path +
                                  " needs root: run sudo settings-card serial --install " +
                                  PortsArguments(line) + ". Nothing was changed.");
            return kExitNeedsRoot;
        }
        std::string error;
        // A failed replace is audited with its reason; the success path announces the backup only
        // when there was an old file to keep.
        if (!ReplaceSerialConf(file, merge.text, error)) {
            Complain(context, error + ". Nothing was changed.");
            audit("failed: " + error);
            return kExitNotInstalled;
        }
        audit("written");
        context.out << "Wrote " << path;
        if (file.exists) context.out << "; the old file is " << path << kSerialConfBackupSuffix;
        context.out << ".\n";
    }
    // This note follows the file's changes and refers to the first line the merge removed, not to
    // anything new.
    if (merge.removedHeader)
        context.err << "Note: the first line \"" << *merge.removedHeader
                    << "\" is left out: Debian's setserial package deletes an /etc/serial.conf "
                       "that begins with it when the package is installed. The file is read "
                       "the same without it.\n";
    for (const std::string &type : merge.droppedTypes)
        context.err << "Note: " << Quoted(type)
                    << " is left out of a card port's line: the kernel finds the chip's type "
                       "itself (autoconfig), and a forced type shows a UART where none "
                       "answers.\n";
    // These steps are printed after a successful install too: serial.conf alone sets nothing until
    // setserial reads it and the kernel allows enough UARTs.
    if (!state.setserialInstalled)
        context.out << "Still needed: install Debian's setserial package (sudo apt install "
                       "setserial), which gives the devices their ports at every start-up.\n";
    if (plan.kernelStepNeeded) context.out << "Still needed: " << KernelStep(plan) << "\n";
    context.out << "Then remove the card's DF jumper and restart the machine; afterwards "
                   "settings-card check "
                << PortsArguments(line) << " says whether the kernel has every port, and "
                << "settings-card selftest " << PortsArguments(line)
                << " sends data through each.\n";
    return kExitDone;
}

// How the user gave the clock, to repeat in the commands the advice names.
std::string ClockArgument(const CommandLine &line) {
    // Only x8 is repeated, since x1 is the default; an unset clock compares unequal to X8 and
    // gives "".
    return line.clock == BaudClock::X8 ? " --clock x8" : "";
}
} // namespace

int RunProbe(const CommandLine &, const CommandContext &context) {
    // The probe port reading kDriverMissing means the card's ports cannot be reached, and
    // Problem() supplies the reason.
    const uint16_t value = context.card.In(kDriverProbePort);
    Report(context, "reachable", JsonBool(value != kDriverMissing));
    if (value == kDriverMissing) {
        Complain(context, "the card's ports cannot be reached. " + context.card.Problem());
        return kExitUnreachable;
    }
    context.out << "The card's ports can be reached (port " << ToHex(kDriverProbePort, 3)
                << " reads " << ToHex(value, 2) << ").\n";
    return kExitDone;
}

int RunRead(const CommandLine &line, const CommandContext &context) {
    // Needs no configuration, only the base; the status mapping order, no_base before no_irq,
    // gives a port with neither register set the status no_base.
    const PortsReading reading = ReadPortResources(context.card, *line.base, kConfigRegisterCount);
    if (const int status = Failure(reading, line, context)) return status;
    WarnOfInterruption(reading, context);
    if (NoCardAnswers(reading, line, context)) return kExitNoCard;
    Report(context, "ports", RegistersJson(reading.registers, [&](int port) {
               const PortRegisters held = DecodePort(reading.registers, port);
               return !held.base ? "no_base" : !held.irq ? "no_irq" : "ok";
           }));
    // --config-output prints the registers in the configuration-file form, so the output can later
    // be given back to write or verify.
    if (line.configOutput) {
        context.out << FormatConfiguration(static_cast<uint16_t>(*line.base), reading.registers);
    } else {
        for (int port = 0; port < kPortCount; ++port)
            context.out << PortLine(port, reading.registers) << "\n";
    }
    return kExitDone;
}

int RunWrite(const CommandLine &given, const CommandContext &context) {
    // A copy, because ReadConfiguration fills line.base from the file's BASE line.
    CommandLine line = given;
    std::optional<ParsedConfiguration> parsed = ReadConfiguration(line, context);
    if (!parsed) return kExitUsage;
    Report(context, "control_base", JsonAddress(line.base));
    // Asked before the session's own check, which comes only with the write: the notes
    // come first, and a dry run touches no port.
    const ControlBaseVerdict verdict =
        CheckControlBase(*line.base, IoPorts(context.places.root, context));
    if (!verdict.allowed) return Refused(verdict.refusal, line, context);
    for (const std::string &note : verdict.notes)
        context.err << "Note: " << note << "\n";
    // Ports left out keep what the card holds, which only a read can tell.
    if (parsed->incomplete && (line.dryRun || !(line.yes || context.interactive))) {
        if (line.dryRun) {
            Complain(context, parsed->error.substr(0, parsed->error.size() - 1) +
                                  ": the ports left out keep what the card holds, which --dry-run "
                                  "does not read. Give every port, or leave --dry-run out.");
            return kExitUsage;
        }
        // Called only for its message: without --yes and without a terminal it always refuses and
        // says why.
        Confirmed(line, context); // says why it cannot ask
        return kExitNotConfirmed;
    }
    std::optional<PortConfiguration> configuration = parsed->configuration;
    // An incomplete configuration starts out as all-zero values, which are replaced once the card
    // is read and the missing ports are filled in.
    ConfigRegisterValues values =
        configuration ? ToRegisterValues(*configuration) : ConfigRegisterValues{};

    // Every port is given on this path, because an incomplete configuration returned above, so
    // *configuration is set.
    if (line.dryRun) {
        context.out << "Would write to the card at " << ToHex(*line.base, 3) << " ("
                    << Ports(*line.base) << "), 10 ms apart:\n";
        for (int index = 1; index <= kConfigRegisterCount; ++index)
            context.out << "  register " << (index < 10 ? " " : "") << index << " = "
                        << ToHex(values[index - 1], 2) << "   " << RegisterMeaning(index, values)
                        << "\n";
        // Without a reading the card's own present bases are unknown (the nullopt), so its serial
        // ports are counted as other devices', as the note below says.
        PrintChecks(CheckBeforeWriting(*configuration, *line.base, std::nullopt,
                                       ReadLinuxState(context), std::nullopt)
                        .ports,
                    context);
        context.err << "Note: --dry-run reads no port, so the card's present serial ports count "
                       "as other devices' above.\n";
        context.out << "Nothing was written (--dry-run).\n";
        Report(context, "result", JsonString("dry run, nothing written"));
        Report(context, "changed", JsonBool(false));
        Report(context, "ports",
               RegistersJson(values, [](int) { return std::string("to_write"); }));
        return kExitDone;
    }

    // The card's present registers tell whether the write would change anything, and its
    // bases tell its own serial ports from other devices'. Without a way to go on there is
    // no point in reading them: no port is touched then.
    std::optional<CardReading> current;
    // What a script needs: whether the card changed, and each port as it was meant.
    const auto report = [&](const std::string &result) {
        // "changed" is true only for a result starting with "written", so every refusal and the
        // unchanged case report false.
        Report(context, "result", JsonString(result));
        Report(context, "changed", JsonBool(result.starts_with("written")));
        Report(context, "ports", RegistersJson(values, [&](int port) {
                   // Without a reading no port can be compared, so each is "unread"; after a read
                   // each is compared on its base and IRQ registers.
                   if (!current) return "unread";
                   return SamePort(current->registers, values, port) ? "unchanged" : "changed";
               }));
    };
    // A write the tool decides against once the card is read leaves its audit line too, as
    // every write does (WriteCard).
    const auto audit = [&](const std::string &result) {
        // Audits with the registers read, when there are any, then fills the JSON from the same
        // result, so each audited decision is reported the same way.
        AuditWrite(*line.base, current ? std::optional(current->registers) : std::nullopt, values,
                   result);
        report(result);
    };
    // The card is read only when a confirmation can follow; otherwise Confirmed will refuse, and
    // no port is touched at all.
    if (line.yes || context.interactive) {
        const PortsReading reading =
            ReadPortResources(context.card, *line.base, kConfigRegisterCount);
        if (const int status = Failure(reading, line, context)) {
            audit("not written, the card could not be read: " + reading.message);
            return status;
        }
        // Kept before the no-card check, so that its audit line already carries the FF registers
        // read.
        current = reading;
        // Writing into an open bus would only report afterwards that nothing was kept.
        if (NoCardAnswers(reading, line, context)) {
            audit("not written, no card answers");
            return kExitNoCard;
        }
        // Ports left out take the card's current values: with B=2F8:3 alone, the other seven ports
        // keep what their registers held.
        if (parsed->incomplete) {
            parsed = CompleteFromCard(*parsed, current->registers);
            if (!parsed->configuration) {
                Complain(context, parsed->error);
                audit("not written, the ports left out have no value on the card");
                return kExitDiffers;
            }
            configuration = parsed->configuration;
            values = ToRegisterValues(*configuration);
        }
        // Comparing with what is held lets a repeat run skip the write, and the restart it would
        // need; --force still writes.
        if (!line.force && AlreadyHeld(*current, values)) {
            context.out << "The card at " << ToHex(*line.base, 3)
                        << " already holds these resources: nothing was written, and no "
                           "restart is needed (--force writes them anyway).\n";
            audit("unchanged, nothing written");
            return kExitDone;
        }
    }
    // The listing and the checks go before the question so the user answers having seen them.
    context.out << "To be written to the card at " << ToHex(*line.base, 3) << " ("
                << Ports(*line.base) << "):\n";
    for (int port = 0; port < kPortCount; ++port)
        context.out << "  " << PortLine(port, values) << "\n";
    // Checks need the card's present bases to tell its own ports from other devices', so they run
    // only after a reading.
    if (current) {
        // The control base's notes came first, from the verdict above.
        const WriteCheck check =
            CheckBeforeWriting(*configuration, *line.base, CurrentPortBases(current->registers),
                               ReadLinuxState(context), current->interrupted);
        if (check.interrupted) {
            const std::string warning = DescribeInterruptedWrite(*check.interrupted);
            context.err << "Warning: " << warning << "\n";
            if (context.json) context.json->errors.push_back(JsonString("warning: " + warning));
        }
        PrintChecks(check.ports, context);
    }
    // Refusals after a read are audited; a write that was never read, because it could not be
    // confirmed, leaves no audit line.
    if (!Confirmed(line, context)) {
        if (current) audit("not confirmed, nothing written");
        return kExitNotConfirmed;
    }

    // The registers read are passed on, so WriteCard can use what was there before; a write
    // without a reading passes nullopt.
    const CardWriting writing =
        WriteCard(context.card, *line.base, values, SleepingPacing(),
                  current ? std::optional(current->registers) : std::nullopt);
    report(WriteResult(writing));
    if (const int status = Failure(writing, line, context)) return status;
    // Differs comes through Failure as kExitDone, so it is handled here: some bases did not read
    // back as written.
    if (writing.status == CardStatus::Differs) {
        std::string ports;
        // The differing indices are 1-based register numbers, and base registers match ports, so
        // {1, 3} reads "A, C".
        for (int index : writing.differing)
            ports += std::string(ports.empty() ? "" : ", ") + PortLetter(index - 1);
        Complain(context, "the card did not keep the base address written for port(s) " + ports +
                              ". Check the control base address and the DF jumper, then write "
                              "again.");
        return kExitUnreachable;
    }
    // Reached only when the bases read back as written, which is what "verified" means here.
    context.out << "Written and verified: registers 1 to 13 written, the bases of ports A to H "
                   "read back as written. Remove the DF jumper and restart the machine.\n";
    return kExitDone;
}

int RunVerify(const CommandLine &given, const CommandContext &context) {
    // A copy, because LoadConfiguration may fill line.base from the file's BASE line.
    CommandLine line = given;
    const std::optional<PortConfiguration> configuration = LoadConfiguration(line, context);
    if (!configuration) return kExitUsage;
    Report(context, "control_base", JsonAddress(line.base));
    const PortsReading reading = ReadPortResources(context.card, *line.base, kConfigRegisterCount);
    if (const int status = Failure(reading, line, context)) return status;
    WarnOfInterruption(reading, context);
    if (NoCardAnswers(reading, line, context)) return kExitNoCard;

    // The file is turned into the thirteen register values and compared with the card, register by
    // register.
    const ConfigRegisterValues expected = ToRegisterValues(*configuration);
    Report(context, "ports", RegistersJson(expected, [&](int port) {
               return SamePort(reading.registers, expected, port) ? "matches" : "differs";
           }));
    // "matches" compares all registers, while each port's status compares only its base and IRQ
    // registers, so the two can disagree.
    Report(context, "matches", JsonBool(reading.registers == expected));
    int differences = 0;
    // Each differing register is named with what the file meant, e.g. "register 9 (IRQ of ...)
    // holds 03 on the card, not 04".
    for (int index = 1; index <= kConfigRegisterCount; ++index) {
        if (reading.registers[index - 1] == expected[index - 1]) continue;
        ++differences;
        context.out << "register " << index << " (" << RegisterMeaning(index, expected)
                    << " in the file) holds " << ToHex(reading.registers[index - 1], 2)
                    << " on the card, not " << ToHex(expected[index - 1], 2) << "\n";
    }
    // One differing register reads "1 register", more read "N registers".
    if (differences) {
        context.out << "The card differs from " << Printable(line.configFile) << " in "
                    << differences << " register" << (differences > 1 ? "s" : "") << ".\n";
        return kExitDiffers;
    }
    context.out << "The card matches " << Printable(line.configFile) << ".\n";
    return kExitDone;
}

int RunSerial(const CommandLine &line, const CommandContext &context) {
    // With no configuration the status is already the exit status and its message has been given.
    const auto [configuration, status] = PortsToHand(line, context);
    if (!configuration) return status;
    const LinuxPortsState state = ReadLinuxState(context);
    // An unset --clock means x1; the plan's baud_base follows from the clock.
    const BaudClock clock = line.clock.value_or(BaudClock::X1);
    // The card's bases are named where the kernel already has a UART or another claim
    // before anything is written.
    const LinuxHandOff handOff = PlanLinuxHandOff(*configuration, state, clock);
    const LinuxPortPlan &plan = handOff.plan;
    const PortChecks &checks = handOff.checks;
    ReportSerial(plan, context);
    context.out << ClockAssumption(clock) << "\n";
    // --install prints the conflicts and the coverage, but not the plan's notes or steps, since
    // InstallSerialConf prints its own remaining steps.
    if (line.install) {
        for (const PortConflict &conflict : checks.conflicts)
            context.err << "Warning: " << conflict.message << "\n";
        for (const std::string &note : checks.coverage)
            context.err << "Note: " << note << "\n";
        return InstallSerialConf(line, plan, state, context);
    }

    context.out << "The card's ports as Linux will see them:\n";
    for (int port = 0; port < kPortCount; ++port) {
        const SerialConfEntry &entry = plan.entries[port];
        const std::string device = SerialDevicePath(entry.device);
        // Pads the device to a column: "/dev/ttyS4" (10 characters) gets 2 spaces, and a name of
        // 11 or more characters always gets 1.
        context.out << "  port " << PortLetter(port) << "  " << device
                    << std::string(12 - std::min<size_t>(device.size(), 11), ' ') << "base "
                    << ToHex(entry.port, 3) << "  IRQ " << IrqText(entry.irq) << "\n";
    }
    context.out << "Lines for /etc/serial.conf:\n";
    for (const SerialConfEntry &entry : plan.entries)
        context.out << "  " << SerialConfLine(entry) << "\n";
    for (const PortConflict &conflict : checks.conflicts)
        context.err << "Warning: " << conflict.message << "\n";
    for (const std::string &note : checks.coverage)
        context.err << "Note: " << note << "\n";
    for (const std::string &note : plan.notes)
        context.err << "Note: " << note << "\n";
    if (!handOff.serialConfUnreadable.empty())
        context.err << "Note: the devices /etc/serial.conf names could not be read ("
                    << handOff.serialConfUnreadable << ").\n";
    context.out << "Steps:\n";
    int step = 0;
    for (const std::string &text : plan.steps) {
        context.out << "  " << ++step << ". " << text;
        // A step about /etc/serial.conf gets the install command that carries out that step,
        // repeating how the user gave the ports and the clock.
        if (text.find("/etc/serial.conf.") != std::string::npos)
            context.out << " As root: settings-card serial --install " << PortsArguments(line)
                        << ClockArgument(line) << ".";
        context.out << "\n";
    }
    context.out << "  " << ++step << ". Then settings-card check " << PortsArguments(line)
                << ClockArgument(line)
                << " says whether the kernel has every port, and settings-card selftest "
                << PortsArguments(line) << " sends data through each.\n";
    return kExitDone;
}

int RunCheck(const CommandLine &line, const CommandContext &context) {
    const auto [configuration, status] = PortsToHand(line, context);
    if (!configuration) return status;
    // As in serial, an unset clock is x1, and the same clock must be given for the check to match
    // the lines written.
    const BaudClock clock = line.clock.value_or(BaudClock::X1);
    const KernelPortsReport report =
        CheckAfterRestart(*configuration, ReadLinuxState(context), clock);
    for (const std::string &note : report.notes)
        context.err << "Note: " << note << ".\n";
    context.out << "Assuming the card's baud clock is " << BaudClockName(clock) << " (baud_base "
                << BaudBase(clock) << ").\n";

    // Indexed by the KernelPortState value, so this list must stay in that enum's order; Ready
    // must be first.
    static constexpr const char *kStates[] = {"ready",         "not_known", "different_address",
                                              "different_irq", "no_uart",   "pc_port",
                                              "forced_type"};
    std::vector<std::string> ports;
    for (const KernelPortCheck &check : report.ports)
        ports.push_back(
            PortJson(check.port, check.base, check.irq, kStates[static_cast<int>(check.state)],
                     DeviceJson(check.device) + ", \"message\": " + JsonString(check.message) +
                         ", \"fix\": " +
                         (check.state == KernelPortState::Ready ? "null" : JsonString(check.fix))));
    Report(context, "ports", JsonArray(ports));
    // "ready" is true only when no port needs a fix; a ready port's fix is null in the JSON.
    Report(context, "ready", JsonBool(report.notReady == 0));
    for (const KernelPortCheck &check : report.ports) {
        context.out << "port " << PortLetter(check.port) << "  base " << ToHex(check.base, 3)
                    << "  IRQ " << IrqText(check.irq) << ": " << check.message << "\n";
        if (!check.clockNote.empty()) context.out << "  Note: " << check.clockNote << "\n";
        if (check.state == KernelPortState::Ready) continue;
        context.out << "  To do: " << check.fix << "\n";
    }
    // Any port not ready gives kExitNotReady, with the count of such ports, e.g. "3 of the eight
    // ports are not ready".
    if (report.notReady == 0) {
        context.out << "All eight ports are ready; settings-card selftest " << PortsArguments(line)
                    << " sends data through each.\n";
        return kExitDone;
    }
    context.out << report.notReady << " of the eight ports "
                << (report.notReady == 1 ? "is" : "are") << " not ready.\n";
    return kExitNotReady;
}

int RunSelfTest(const CommandLine &line, const CommandContext &context) {
    // Gets its ports as check does, so after the restart the record of the last write stands in
    // for the silent registers.
    const auto [configuration, status] = PortsToHand(line, context);
    if (!configuration) return status;
    const BaudClock clock = line.clock.value_or(BaudClock::X1);
    context.out << "Testing each port through its UART's internal loopback (nothing leaves the "
                   "connectors); assuming the card's baud clock is "
                << BaudClockName(clock) << ".\n";
    int failed = 0, skipped = 0;
    // Root saw which processes had the devices open before dropping its capabilities.
    const SelfTestPlaces places{context.systemRoot, JoinRoot(context.systemRoot, "dev"),
                                context.systemRoot == "/" ? context.rootSerialUsers : std::nullopt};
    // Indexed by the SelfTestVerdict value, so this list must stay in that enum's order.
    static constexpr const char *kVerdicts[] = {"ok",        "no_uart", "no_interrupts",
                                                "data_lost", "skipped", "not_tested"};
    std::vector<std::string> ports;
    for (const PortSelfTest &test : SelfTestPorts(*configuration, places, clock)) {
        ports.push_back(
            PortJson(test.port, test.base, test.irq, kVerdicts[static_cast<int>(test.verdict)],
                     DeviceJson(test.device) + ", \"message\": " + JsonString(test.message)));
        const std::string device = test.device ? SerialDevicePath(*test.device) : "-";
        context.out << "port " << PortLetter(test.port) << "  " << device
                    << std::string(12 - std::min<size_t>(device.size(), 11), ' ') << "base "
                    << ToHex(test.base, 3) << "  IRQ " << IrqText(test.irq) << ": " << test.message
                    << "\n";
        if (!test.clockNote.empty()) context.out << "  Note: " << test.clockNote << "\n";
        // Skipped ports count against neither passed nor failed; any other verdict but Ok counts
        // as failed.
        if (test.verdict == SelfTestVerdict::Skipped)
            ++skipped;
        else if (test.verdict != SelfTestVerdict::Ok)
            ++failed;
    }
    // Passed is derived, not counted: with eight ports, 1 failed and 2 skipped give 5 passed.
    const int passed = kPortCount - failed - skipped;
    Report(context, "ports", JsonArray(ports));
    Report(context, "passed", JsonNumber(passed));
    if (failed == 0 && skipped == 0) {
        context.out << "All eight ports passed.\n";
        return kExitDone;
    }
    context.out << passed << " of the eight ports passed, " << failed << " failed"
                << (skipped ? ", " + std::to_string(skipped) + " skipped" : "") << ".\n";
    // Skipped ports alone still exit with kExitDone: 0 failed and 2 skipped print "6 of the eight
    // ports passed, 0 failed, 2 skipped" and succeed.
    return failed ? kExitSelfTestFailed : kExitDone;
}
