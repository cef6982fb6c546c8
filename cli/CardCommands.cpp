// The card's commands of settings-card: probe, read, write and verify.

#include "cli/Commands.h"

#include "base/MessageText.h"
#include "card/AuditLog.h"
#include "card/PortConfiguration.h"
#include "card/WriteJournal.h"
#include "cli/CommandSupport.h"
#include "cli/JsonReport.h"
#include "linux/LinuxPorts.h"
#include "workflow/CardWorkflow.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <istream>
#include <ostream>
#include <thread>
#include <utility>

#include <unistd.h>

namespace {

std::string PortLine(int port, const ConfigRegisterValues &registers) {
    const PortRegisters held = DecodePort(registers, port);
    std::string line = std::string("port ") + PortLetter(port) + "  base " + ToHex(held.address, 3);
    if (!held.base) line += " (register holds " + ToHex(held.baseValue, 2) + ": no base)";
    line += "  IRQ " +
            (held.irq ? IrqText(*held.irq) : "- (register holds " + ToHex(held.irqValue, 2) + ")");
    return line;
}

// The ports as registers 1 to 13 give them; `status` says what each is to the command.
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
    const PortRegisters mine = DecodePort(one, port), theirs = DecodePort(other, port);
    return mine.baseValue == theirs.baseValue && mine.irqValue == theirs.irqValue;
}

std::string Ports(uint32_t controlBase) {
    return "index port " + ToHex(controlBase + kIndexPortOffset, 3) + ", data port " +
           ToHex(controlBase + kDataPortOffset, 3);
}

std::string RegisterMeaning(int index, const ConfigRegisterValues &values) {
    if (index <= kPortCount)
        return std::string("base of port ") + PortLetter(index - 1) + ": " +
               ToHex(DecodePort(values, index - 1).address, 3);
    return "IRQ of " + IrqOwner(index - kPortCount - 1) + ": " + IrqText(values[index - 1]);
}

bool Confirmed(const CommandLine &line, const CommandContext &context) {
    if (line.yes) return true;
    if (!context.interactive) {
        context.report.Error(kExitNotConfirmed,
                             "there is no terminal to ask on; add --yes to write without asking. "
                             "Nothing was written.");
        return false;
    }
    // On standard error, like every word that is not a result: the listing above may be
    // piped.
    context.report.Ask() << "Write these resources to the card? [y/N] " << std::flush;
    std::string answer;
    // At the end of input (Ctrl-D) the terminal gave no newline: the answer starts one.
    if (!std::getline(context.in, answer)) context.report.Ask() << "\n";
    if (answer == "y" || answer == "Y" || answer == "yes" || answer == "YES") return true;
    context.report.Ask() << "Nothing was written.\n";
    return false;
}

// Between two register writes the tool has nothing else to do: it sleeps.
RegisterPacing SleepingPacing() {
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

} // namespace

int RunProbe(const CommandLine &, const CommandContext &context) {
    const uint16_t value = context.card.In(kDriverProbePort);
    context.report.Set("reachable", JsonBool(value != kDriverMissing));
    if (value == kDriverMissing) {
        context.report.Error(kExitUnreachable,
                             "the card's ports cannot be reached. " + context.card.Problem());
        return kExitUnreachable;
    }
    context.report.Out() << "The card's ports can be reached (port " << ToHex(kDriverProbePort, 3)
                         << " reads " << ToHex(value, 2) << ").\n";
    return kExitDone;
}

int RunRead(const CommandLine &line, const CommandContext &context) {
    const PortsReading reading = ReadPortResources(context.card, *line.base, kConfigRegisterCount);
    if (const int status = Failure(reading, line, context)) return status;
    WarnOfInterruption(reading, context);
    if (NoCardAnswers(reading, line, context)) return kExitNoCard;
    context.report.Set("ports", RegistersJson(reading.registers, [&](int port) {
                           const PortRegisters held = DecodePort(reading.registers, port);
                           return !held.base ? "no_base" : !held.irq ? "no_irq" : "ok";
                       }));
    if (line.configOutput) {
        context.report.Out() << FormatConfiguration(static_cast<uint16_t>(*line.base),
                                                    reading.registers);
    } else {
        for (int port = 0; port < kPortCount; ++port)
            context.report.Out() << PortLine(port, reading.registers) << "\n";
    }
    return kExitDone;
}

namespace {

// A write as it takes shape: the configuration given, the registers it comes to, and what
// the card held when it was read.
struct WritePlan {
    CommandLine line;
    ParsedConfiguration parsed;
    std::optional<PortConfiguration> configuration;
    ConfigRegisterValues values{};
    std::optional<CardReading> current;

    std::optional<ConfigRegisterValues> Before() const {
        return current ? std::optional(current->registers) : std::nullopt;
    }
};

// What a script needs: how the write ended, whether the card changed, and each port as it
// was meant.
void ReportWrite(const WritePlan &plan, const std::string &result, const CommandContext &context) {
    context.report.Set("result", JsonString(result));
    context.report.Set("changed", JsonBool(result.starts_with("written")));
    context.report.Set("ports", RegistersJson(plan.values, [&plan](int port) {
                           if (!plan.current) return "unread";
                           return SamePort(plan.current->registers, plan.values, port) ? "unchanged"
                                                                                       : "changed";
                       }));
}

// A write the tool decides against once the card is read leaves its audit line too, as
// every write does (WriteCard).
void NotWritten(const WritePlan &plan, const std::string &result, const CommandContext &context) {
    AuditWrite(context.card.Records(), *plan.line.base, plan.Before(), plan.values, result);
    ReportWrite(plan, result, context);
}

// --dry-run: the 13 register writes and the checks, no port touched.
int DryRun(const WritePlan &plan, const CommandContext &context) {
    const uint32_t base = *plan.line.base;
    context.report.Out() << "Would write to the card at " << ToHex(base, 3) << " (" << Ports(base)
                         << "), 10 ms apart:\n";
    for (int index = 1; index <= kConfigRegisterCount; ++index)
        context.report.Out() << "  register " << (index < 10 ? " " : "") << index << " = "
                             << ToHex(plan.values[index - 1], 2) << "   "
                             << RegisterMeaning(index, plan.values) << "\n";
    PrintChecks(CheckBeforeWriting(*plan.configuration, base, std::nullopt, ReadLinuxState(context),
                                   std::nullopt)
                    .ports,
                context);
    context.report.Note(Notice::DryRunUnread,
                        "--dry-run reads no port, so the card's present serial ports count "
                        "as other devices' above.");
    context.report.Out() << "Nothing was written (--dry-run).\n";
    context.report.Set("result", JsonString("dry run, nothing written"));
    context.report.Set("changed", JsonBool(false));
    context.report.Set("ports",
                       RegistersJson(plan.values, [](int) { return std::string("to_write"); }));
    return kExitDone;
}

// The card's present registers tell whether the write would change anything, and its bases
// tell its own serial ports from other devices'; they fill in the ports left out. The exit
// status when the write goes no further.
std::optional<int> ReadBeforeWriting(WritePlan &plan, const CommandContext &context) {
    const PortsReading reading =
        ReadPortResources(context.card, *plan.line.base, kConfigRegisterCount);
    if (const int status = Failure(reading, plan.line, context)) {
        NotWritten(plan, "not written, the card could not be read: " + reading.message, context);
        return status;
    }
    plan.current = reading;
    // Writing into an open bus would only report afterwards that nothing was kept.
    if (NoCardAnswers(reading, plan.line, context)) {
        NotWritten(plan, "not written, no card answers", context);
        return kExitNoCard;
    }
    if (plan.parsed.incomplete) {
        plan.parsed = CompleteFromCard(plan.parsed, reading.registers);
        // What the user left out must be given after all: the command line is to mend.
        if (!plan.parsed.configuration) {
            context.report.Error(kExitUsage, plan.parsed.error);
            NotWritten(plan, "not written, the ports left out have no value on the card", context);
            return kExitUsage;
        }
        plan.configuration = plan.parsed.configuration;
        plan.values = ToRegisterValues(*plan.configuration);
    }
    if (!plan.line.force && AlreadyHeld(reading, plan.values)) {
        context.report.Out() << "The card at " << ToHex(*plan.line.base, 3)
                             << " already holds these resources: nothing was written, and no "
                                "restart is needed (--force writes them anyway).\n";
        NotWritten(plan, "unchanged, nothing written", context);
        return kExitDone;
    }
    return std::nullopt;
}

// What is about to be written, and what the user should know first.
void ShowWrite(const WritePlan &plan, const CommandContext &context) {
    const uint32_t base = *plan.line.base;
    context.report.Out() << "To be written to the card at " << ToHex(base, 3) << " (" << Ports(base)
                         << "):\n";
    for (int port = 0; port < kPortCount; ++port)
        context.report.Out() << "  " << PortLine(port, plan.values) << "\n";
    if (!plan.current) return;
    // The control base's notes came first, from the verdict before the read.
    const WriteCheck check =
        CheckBeforeWriting(*plan.configuration, base, CurrentPortBases(plan.current->registers),
                           ReadLinuxState(context), plan.current->interrupted);
    if (check.interrupted)
        context.report.Alert(Notice::InterruptedWrite,
                             DescribeInterruptedWrite(*check.interrupted));
    PrintChecks(check.ports, context);
}

// The write itself, and how it ended.
int Write(const WritePlan &plan, const CommandContext &context) {
    const CardWriting writing =
        WriteCard(context.card, *plan.line.base, plan.values, SleepingPacing(), plan.Before());
    ReportWrite(plan, WriteResult(writing), context);
    if (const int status = Failure(writing, plan.line, context)) return status;
    if (writing.status == CardStatus::Differs) {
        std::string ports;
        for (int index : writing.differing)
            ports += std::string(ports.empty() ? "" : ", ") + PortLetter(index - 1);
        context.report.Error(kExitUnreachable,
                             "the card did not keep the base address written for port(s) " + ports +
                                 ". Check the control base address and the DF jumper, then write "
                                 "again.");
        return kExitUnreachable;
    }
    context.report.Out()
        << "Written and verified: registers 1 to 13 written, the bases of ports A to H "
           "read back as written. Remove the DF jumper and restart the machine.\n";
    return kExitDone;
}

} // namespace

// --check: the card as it is against what the write would give, port by port; nothing is
// written, so no question is asked and no audit line is left.
int CheckWrite(WritePlan &plan, const CommandContext &context) {
    const uint32_t base = *plan.line.base;
    const PortsReading reading = ReadPortResources(context.card, base, kConfigRegisterCount);
    if (const int status = Failure(reading, plan.line, context)) return status;
    WarnOfInterruption(reading, context);
    if (NoCardAnswers(reading, plan.line, context)) return kExitNoCard;
    if (plan.parsed.incomplete) {
        plan.parsed = CompleteFromCard(plan.parsed, reading.registers);
        if (!plan.parsed.configuration) {
            context.report.Error(kExitUsage, plan.parsed.error);
            return kExitUsage;
        }
        plan.configuration = plan.parsed.configuration;
        plan.values = ToRegisterValues(*plan.configuration);
    }
    const ConfigRegisterValues &held = reading.registers;
    context.report.Out() << "The card at " << ToHex(base, 3)
                         << " holds, and the write would give:\n";
    std::vector<std::string> ports;
    std::string changing;
    for (int port = 0; port < kPortCount; ++port) {
        const bool same = SamePort(held, plan.values, port);
        const PortRegisters now = DecodePort(held, port), meant = DecodePort(plan.values, port);
        context.report.Out() << "  " << PortLine(port, held) << "   "
                             << (same ? "unchanged"
                                      : "-> base " + ToHex(meant.address, 3) + "  IRQ " +
                                            IrqText(meant.irqValue))
                             << "\n";
        if (!same) changing += std::string(changing.empty() ? "" : ", ") + PortLetter(port);
        ports.push_back(PortJson(port, meant.base, meant.irq, same ? "unchanged" : "would_change",
                                 ", \"card_base\": " + JsonAddress(now.base) +
                                     ", \"card_irq\": " + JsonNumber(now.irq)));
    }
    PrintChecks(CheckBeforeWriting(*plan.configuration, base, CurrentPortBases(held),
                                   ReadLinuxState(context), std::nullopt)
                    .ports,
                context);
    // Every register is some port's base or IRQ: no other can change.
    const bool wouldChange = !changing.empty();
    context.report.Out() << (wouldChange
                                 ? "The write would change port" +
                                       std::string(changing.size() > 1 ? "s " : " ") + changing
                                 : std::string("The card holds these resources "
                                               "already: the write would change nothing"))
                         << ". Nothing was written (--check).\n";
    context.report.Set("result", JsonString("check, nothing written"));
    context.report.Set("changed", JsonBool(false));
    context.report.Set("would_change", JsonBool(wouldChange));
    context.report.Set("ports", JsonArray(ports));
    return kExitDone;
}

// Plan (the configuration and the control base), read the card, show and confirm, then
// write and report.
int RunWrite(const CommandLine &given, const CommandContext &context) {
    WritePlan plan;
    plan.line = given;
    const std::optional<ParsedConfiguration> parsed = ReadConfiguration(plan.line, context);
    if (!parsed) return kExitUsage;
    plan.parsed = *parsed;
    const CommandLine &line = plan.line;
    context.report.Set("control_base", JsonAddress(line.base));
    const ControlBaseVerdict verdict = CheckControlBaseBeforeWriting(*line.base, context.places);
    if (!verdict.allowed) return Refused(verdict.refusal, line, context);
    for (const std::string &note : verdict.notes)
        context.report.Note(Notice::ControlBase, note);
    plan.configuration = plan.parsed.configuration;
    if (plan.configuration) plan.values = ToRegisterValues(*plan.configuration);
    if (line.check) return CheckWrite(plan, context);
    // Ports left out keep what the card holds, which only a read can tell.
    if (plan.parsed.incomplete && (line.dryRun || !(line.yes || context.interactive))) {
        if (line.dryRun) {
            context.report.Error(
                kExitUsage, plan.parsed.error.substr(0, plan.parsed.error.size() - 1) +
                                ": the ports left out keep what the card holds, which --dry-run "
                                "does not read. Give every port, or leave --dry-run out.");
            return kExitUsage;
        }
        Confirmed(line, context); // says why it cannot ask
        return kExitNotConfirmed;
    }
    if (line.dryRun) return DryRun(plan, context);

    // Without a way to go on there is no point in reading the card: no port is touched then.
    if (line.yes || context.interactive)
        if (const std::optional<int> status = ReadBeforeWriting(plan, context)) return *status;
    ShowWrite(plan, context);
    if (!Confirmed(line, context)) {
        if (plan.current) NotWritten(plan, "not confirmed, nothing written", context);
        return kExitNotConfirmed;
    }
    return Write(plan, context);
}

// The configuration the last write replaced, written back as write --config writes a file:
// the same checks, question and audit line, and the one it replaces is kept in its turn.
int RunRestore(const CommandLine &given, const CommandContext &context) {
    CommandLine line = given;
    // A base that may not be used is refused as every command refuses it, file or not.
    const ControlBaseVerdict verdict = CheckControlBaseBeforeWriting(*line.base, context.places);
    if (!verdict.allowed) return Refused(verdict.refusal, line, context);
    const std::string path =
        PreviousConfigurationPath(context.card.Records(), static_cast<uint16_t>(*line.base));
    if (access(path.c_str(), F_OK) != 0) {
        context.report.Error(kExitUsage, "no configuration of the card at " + ToHex(*line.base, 3) +
                                             " was kept to restore (" + Printable(path) +
                                             " is not there): only a write from this computer "
                                             "that changed the card keeps one.");
        return kExitUsage;
    }
    context.report.Out() << "Restoring the configuration the last write replaced ("
                         << Printable(path) << ").\n";
    line.configFile = path;
    return RunWrite(line, context);
}

int RunVerify(const CommandLine &given, const CommandContext &context) {
    CommandLine line = given;
    const std::optional<ParsedConfiguration> parsed = ReadConfiguration(line, context);
    if (!parsed) return kExitUsage;
    context.report.Set("control_base", JsonAddress(line.base));
    const PortsReading reading = ReadPortResources(context.card, *line.base, kConfigRegisterCount);
    if (const int status = Failure(reading, line, context)) return status;
    WarnOfInterruption(reading, context);
    if (NoCardAnswers(reading, line, context)) return kExitNoCard;

    // A file may leave ports out, as for write: those are not compared.
    const PartialConfiguration &file = parsed->given;
    const ConfigRegisterValues expected = GivenOnTopOf(file, reading.registers);
    const auto compared = [&file](int port) {
        return file.bases[port] || file.irqs[std::min(port, kIrqCount - 1)];
    };
    context.report.Set("ports", RegistersJson(expected, [&](int port) {
                           if (!compared(port)) return "not_given";
                           return SamePort(reading.registers, expected, port) ? "matches"
                                                                              : "differs";
                       }));
    context.report.Set("matches", JsonBool(reading.registers == expected));
    int differences = 0;
    for (int index = 1; index <= kConfigRegisterCount; ++index) {
        if (reading.registers[index - 1] == expected[index - 1]) continue;
        ++differences;
        context.report.Out() << "register " << index << " (" << RegisterMeaning(index, expected)
                             << " in the file) holds " << ToHex(reading.registers[index - 1], 2)
                             << " on the card, not " << ToHex(expected[index - 1], 2) << "\n";
    }
    const std::string leftOut =
        parsed->incomplete ? " (the ports it leaves out were not compared)" : "";
    if (differences) {
        context.report.Out() << "The card differs from " << Printable(line.configFile) << " in "
                             << differences << " register" << (differences > 1 ? "s" : "")
                             << leftOut << ".\n";
        return kExitDiffers;
    }
    context.report.Out() << "The card matches " << Printable(line.configFile) << leftOut << ".\n";
    return kExitDone;
}
