#pragma once
// What the card's commands and Linux's share: the exit status of a sequence that did not get
// to the registers, the ports as a configuration file or the words give them, the JSON of one
// port and the checks before a write.

#include "cli/Commands.h"
#include "linux/LinuxPorts.h"
#include "workflow/CardWorkflow.h"

#include <optional>
#include <string>
#include <string_view>

// The kernel's serial ports, claims and serial.conf under the command's system root.
LinuxPortsState ReadLinuxState(const CommandContext &context);

// The control base may not be used: says why, and gives the exit status.
int Refused(const std::string &refusal, const CommandLine &line, const CommandContext &context);
// The exit status for a sequence that did not get to the registers, with its message;
// kExitDone when it did.
int Failure(const CardOutcome &outcome, const CommandLine &line, const CommandContext &context);
// Every register read FF: says so, and true.
bool NoCardAnswers(const PortsReading &reading, const CommandLine &line,
                   const CommandContext &context);
void WarnOfInterruption(const CardOutcome &outcome, const CommandContext &context);

// The ports as --config (a file, or "-" for standard input) or the words give them, some
// perhaps left out; nothing, with the reason told, when they cannot be read. The control
// base comes from the command line, or else from the file's BASE = line; a command that
// `needsBase` goes no further without one.
std::optional<ParsedConfiguration>
ReadConfiguration(CommandLine &line, const CommandContext &context, bool needsBase = true);
// The same, every port given.
std::optional<PortConfiguration> LoadConfiguration(CommandLine &line, const CommandContext &context,
                                                   bool needsBase = true);

// One port of the JSON output: where it is and what became of it; `more` adds members.
std::string PortJson(int port, std::optional<uint32_t> base, std::optional<uint32_t> irq,
                     const std::string &status, const std::string &more = {});
// Other devices on the ports' ranges and IRQs (warnings), and what could not be checked
// (notes).
void PrintConflicts(const PortChecks &checks, const CommandContext &context);
// The same, and whether the kernel makes enough serial ports.
void PrintChecks(const PortChecks &checks, const CommandContext &context);
