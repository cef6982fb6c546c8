/*
 * Reports why a card or configuration step stopped and returns the exit status the command ends
 * with, and gathers the ports a command acts on. ReadConfiguration takes them from the assignment
 * words, a named file or standard input, parses them and fills a missing control base from the
 * file; LoadConfiguration builds on it and also requires every port. Refused, Failure and
 * NoCardAnswers each speak through context.report and hand back the status or a stop signal.
 * PrintConflicts and PrintChecks turn port checks into warnings and notes.
 */
#include "cli/CommandSupport.h"

#include "base/MessageText.h"
#include "base/SystemFiles.h"
#include "card/PortConfiguration.h"
#include "cli/JsonReport.h"
#include "linux/LinuxPorts.h"
#include "workflow/CardWorkflow.h"

#include <istream>
#include <ostream>

namespace {

// The configuration file named "-": standard input, as much as a file may hold.
bool ReadStandardInput(std::istream &in, std::string &text, std::string &error) {
    char buffer[4096];
    // read() turns false on a short final chunk, but gcount() still holds its bytes, so the second
    // test appends that tail. The next read gets nothing and ends the loop. Example: 5000 bytes
    // read as 4096, then 904 (read false, gcount 904), then 0.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        // Checked after each append, so the refusal comes with at most one buffer past the limit
        // read. The message gives the limit in whole KiB by integer division.
        if (text.size() > kSmallFileLimit) {
            error =
                "standard input holds more than " + std::to_string(kSmallFileLimit / 1024) + " KiB";
            return false;
        }
    }
    return true;
}

} // namespace

LinuxPortsState ReadLinuxState(const CommandContext &context) {
    // /proc/ioports as root read it at start-up where the system root is this machine's.
    CardPlaces places = context.places;
    // A copy, so that only this read sees the system root and context.places is left as it was.
    places.root = context.systemRoot;
    return ReadLinuxPortsState(context.systemRoot, IoPortClaimsAt(places));
}

int Refused(const std::string &refusal, const CommandLine &line, const CommandContext &context) {
    // Dereferences line.base, so callers must have set the control base before refusing.
    context.report.Error(kExitRefused, "control base address " + ToHex(*line.base, 3) +
                                           " may not be used: " + refusal +
                                           " No port was touched.");
    return kExitRefused;
}

int Failure(const CardOutcome &outcome, const CommandLine &line, const CommandContext &context) {
    switch (outcome.status) {
    // The registers were reached: this returns kExitDone, and the caller chooses any differs
    // status itself.
    case CardStatus::Done:
    case CardStatus::Differs:
        break;
    case CardStatus::Refused:
        return Refused(outcome.message, line, context);
    case CardStatus::Busy:
        context.report.Error(kExitBusy, outcome.message);
        return kExitBusy;
    case CardStatus::DriverMissing:
        context.report.Error(kExitUnreachable,
                             "the card's ports cannot be reached. " + outcome.message);
        return kExitUnreachable;
    case CardStatus::Failed:
        context.report.Error(kExitUnreachable, outcome.message);
        return kExitUnreachable;
    case CardStatus::Cancelled: // the tool never gives up a wait of its own
        context.report.Error(kExitBusy, "the wait for the card was given up.");
        return kExitBusy;
    }
    return kExitDone;
}

bool NoCardAnswers(const PortsReading &reading, const CommandLine &line,
                   const CommandContext &context) {
    // Reports nothing and returns false when any register answered; on true the caller stops with
    // kExitNoCard. Needs line.base set.
    if (!reading.noCardAnswers) return false;
    context.report.Error(kExitNoCard,
                         "no card answers at control base address " + ToHex(*line.base, 3) +
                             ": every register reads FF. Check that the card's DF jumper is fitted "
                             "and that its jumpers A5 to A9 set " +
                             ToHex(*line.base, 3) + ".");
    return true;
}

void WarnOfInterruption(const CardOutcome &outcome, const CommandContext &context) {
    if (outcome.interrupted)
        context.report.Alert(Notice::InterruptedWrite,
                             DescribeInterruptedWrite(*outcome.interrupted));
}

std::optional<ParsedConfiguration>
ReadConfiguration(CommandLine &line, const CommandContext &context, bool needsBase) {
    ConfigurationSource source;
    if (line.configFile.empty()) {
        // The third member is false for words from the command line and true for text from a file
        // or standard input.
        source = {"the command line", line.assignments, false};
    } else {
        // Only the exact name "-" means standard input; any other name is read as a file.
        const bool standardInput = line.configFile == "-";
        std::string text, error;
        if (!(standardInput ? ReadStandardInput(context.in, text, error)
                            : ReadSmallFile(line.configFile, text, error))) {
            context.report.Error(kExitUsage, "cannot read the configuration file: " + error + ".");
            return std::nullopt;
        }
        source = {standardInput ? "standard input" : line.configFile, SplitLines(text), true};
    }
    ParsedConfiguration parsed = ParseConfiguration(source);
    // A configuration that only leaves ports out passes here without a configuration, so commands
    // that compare what was given can still go on; any other parse failure is a usage error.
    if (!parsed.configuration && !parsed.incomplete) {
        context.report.Error(kExitUsage, parsed.error);
        return std::nullopt;
    }
    // A --base on the command line wins over the file's BASE =. line is written here so later
    // messages can use *line.base.
    if (!line.base) line.base = parsed.given.controlBase;
    if (!line.base && needsBase) {
        context.report.Error(kExitUsage,
                             line.command +
                                 " needs the control base address: --base BASE, or BASE = BASE in "
                                 "the configuration file");
        return std::nullopt;
    }
    return parsed;
}

std::optional<PortConfiguration> LoadConfiguration(CommandLine &line, const CommandContext &context,
                                                   bool needsBase) {
    const std::optional<ParsedConfiguration> parsed = ReadConfiguration(line, context, needsBase);
    // A configuration left incomplete becomes a usage error here; every failure returns nothing
    // with its message already reported.
    if (parsed && !parsed->configuration) context.report.Error(kExitUsage, parsed->error);
    return parsed ? parsed->configuration : std::nullopt;
}

std::string PortJson(int port, std::optional<uint32_t> base, std::optional<uint32_t> irq,
                     const std::string &status, const std::string &more) {
    // `more` is appended right after the status value, so it must begin with ", " to keep the
    // object valid, as in ", \"kept\": true".
    return "{\"port\": " + JsonString(PortLetterText(port)) + ", \"base\": " + JsonAddress(base) +
           ", \"irq\": " + JsonNumber(irq) + ", \"status\": " + JsonString(status) + more + "}";
}

void PrintConflicts(const PortChecks &checks, const CommandContext &context) {
    for (const PortConflict &conflict : checks.conflicts)
        context.report.Warning(conflict.irqOwner >= 0 ? Notice::IrqInUse
                               : conflict.pcComPort   ? Notice::PcComPort
                                                      : Notice::PortRangeInUse,
                               conflict.message);
    for (const std::string &note : checks.coverage)
        context.report.Note(Notice::CheckCoverage, note);
}

void PrintChecks(const PortChecks &checks, const CommandContext &context) {
    PrintConflicts(checks, context);
    for (const std::string &note : checks.notes)
        context.report.Note(Notice::KernelSerialPorts, note);
}
