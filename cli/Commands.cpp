#include "Commands.h"

#include "PortConfiguration.h"
#include "SystemFiles.h"

#include <chrono>
#include <istream>
#include <ostream>
#include <thread>

namespace {

void Complain(const CommandContext &context, const std::string &text) {
    context.err << "settings-card: " << text << "\n";
}

// The verdict on the control base, or a message and nothing when it may not be used.
std::optional<ControlBaseVerdict> AllowedBase(const CommandLine &line,
                                              const CommandContext &context) {
    ControlBaseVerdict verdict =
        CheckControlBase(*line.base, ReadIoPortClaims(context.places.root));
    if (verdict.allowed) return verdict;
    Complain(context, "control base address " + ToHex(*line.base, 3) +
                          " may not be used: " + verdict.refusal + " No port was touched.");
    return std::nullopt;
}

// The exit status for a sequence that did not get to the registers, with its message.
int Failure(const CardOutcome &outcome, const CommandContext &context) {
    switch (outcome.status) {
    case CardStatus::Done:
    case CardStatus::Differs:
        break;
    case CardStatus::Refused:
        Complain(context, outcome.message);
        return kExitRefused;
    case CardStatus::Busy:
        Complain(context, outcome.message);
        return kExitBusy;
    case CardStatus::DriverMissing:
        Complain(context, "the card's ports cannot be reached. " + outcome.message);
        return kExitUnreachable;
    case CardStatus::Failed:
        Complain(context, outcome.message);
        return kExitUnreachable;
    }
    return kExitDone;
}

void WarnOfInterruption(const CardOutcome &outcome, const CommandContext &context) {
    if (outcome.interrupted)
        Complain(context, "warning: " + DescribeInterruptedWrite(*outcome.interrupted));
}

std::optional<PortConfiguration> LoadConfiguration(const CommandLine &line,
                                                   const CommandContext &context) {
    ConfigurationSource source;
    if (line.configFile.empty()) {
        source = {"the command line", line.assignments, false};
    } else {
        std::string text, error;
        if (!ReadSmallFile(line.configFile, text, error)) {
            Complain(context, "cannot read the configuration file: " + error + ".");
            return std::nullopt;
        }
        source = {line.configFile, SplitLines(text), true};
    }
    ParsedConfiguration parsed = ParseConfiguration(source);
    if (!parsed.configuration) Complain(context, parsed.error);
    return parsed.configuration;
}

std::string PortLine(int port, const ConfigRegisterValues &registers) {
    const uint32_t base = registers[port] * kPortBaseStep;
    const int irqRegister = kPortCount + std::min(port, kIrqCount - 1);
    const std::string irq = IrqText(registers[irqRegister]);
    std::string line = std::string("port ") + PortLetter(port) + "  base " + ToHex(base, 3);
    if (!IsPortBase(base)) line += " (register holds " + ToHex(registers[port], 2) + ": no base)";
    line += "  IRQ " +
            (irq.empty() ? "- (register holds " + ToHex(registers[irqRegister], 2) + ")" : irq);
    return line;
}

std::string JsonPorts(uint32_t controlBase, const ConfigRegisterValues &registers) {
    std::string json = "{\"control_base\": \"" + ToHex(controlBase, 3) + "\", \"ports\": [";
    for (int port = 0; port < kPortCount; ++port) {
        const uint32_t base = registers[port] * kPortBaseStep;
        const std::string irq = IrqText(registers[kPortCount + std::min(port, kIrqCount - 1)]);
        json += std::string(port ? ", " : "") + "{\"port\": \"" + PortLetter(port) +
                "\", \"base\": \"" + ToHex(base, 3) +
                "\", \"valid_base\": " + (IsPortBase(base) ? "true" : "false") +
                ", \"irq\": " + (irq.empty() ? "null" : "\"" + irq + "\"") + "}";
    }
    return json + "]}";
}

std::string Ports(uint32_t controlBase) {
    return "index port " + ToHex(controlBase + kIndexPortOffset, 3) + ", data port " +
           ToHex(controlBase + kDataPortOffset, 3);
}

std::string RegisterMeaning(int index, const ConfigRegisterValues &values) {
    if (index <= kPortCount)
        return std::string("base of port ") + PortLetter(index - 1) + ": " +
               ToHex(values[index - 1] * kPortBaseStep, 3);
    return "IRQ of " + IrqOwner(index - kPortCount - 1) + ": " + IrqText(values[index - 1]);
}

bool Confirmed(const CommandLine &line, const CommandContext &context) {
    if (line.yes) return true;
    if (!context.interactive) {
        Complain(context, "there is no terminal to ask on; add --yes to write without asking. "
                          "Nothing was written.");
        return false;
    }
    context.out << "Write these resources to the card? [y/N] " << std::flush;
    std::string answer;
    std::getline(context.in, answer);
    if (answer == "y" || answer == "Y" || answer == "yes" || answer == "YES") return true;
    context.out << "Nothing was written.\n";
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

int RunProbe(const CommandContext &context) {
    const uint16_t value = context.ports.In(kDriverProbePort);
    if (value == kDriverMissing) {
        Complain(context, "the card's ports cannot be reached. " + context.ports.Problem());
        return kExitUnreachable;
    }
    context.out << "The card's ports can be reached (port " << ToHex(kDriverProbePort, 3)
                << " reads " << ToHex(value, 2) << ").\n";
    return kExitDone;
}

int RunRead(const CommandLine &line, const CommandContext &context) {
    if (!AllowedBase(line, context)) return kExitRefused;
    const CardReading reading =
        ReadCard(context.ports, *line.base, kConfigRegisterCount, context.places);
    if (const int status = Failure(reading, context)) return status;
    WarnOfInterruption(reading, context);
    if (line.json) {
        context.out << JsonPorts(*line.base, reading.registers) << "\n";
    } else if (line.configOutput) {
        context.out << FormatConfiguration(static_cast<uint16_t>(*line.base), reading.registers);
    } else {
        for (int port = 0; port < kPortCount; ++port)
            context.out << PortLine(port, reading.registers) << "\n";
    }
    return kExitDone;
}

int RunWrite(const CommandLine &line, const CommandContext &context) {
    const std::optional<PortConfiguration> configuration = LoadConfiguration(line, context);
    if (!configuration) return kExitUsage;
    const std::optional<ControlBaseVerdict> verdict = AllowedBase(line, context);
    if (!verdict) return kExitRefused;
    const ConfigRegisterValues values = ToRegisterValues(*configuration);

    for (const std::string &note : verdict->notes)
        context.out << "Note: " << note << "\n";
    if (line.dryRun) {
        context.out << "Would write to the card at " << ToHex(*line.base, 3) << " ("
                    << Ports(*line.base) << "), 10 ms apart:\n";
        for (int index = 1; index <= kConfigRegisterCount; ++index)
            context.out << "  register " << (index < 10 ? " " : "") << index << " = "
                        << ToHex(values[index - 1], 2) << "   " << RegisterMeaning(index, values)
                        << "\n";
        context.out << "Nothing was written (--dry-run).\n";
        return kExitDone;
    }

    context.out << "To be written to the card at " << ToHex(*line.base, 3) << " ("
                << Ports(*line.base) << "):\n";
    for (int port = 0; port < kPortCount; ++port)
        context.out << "  " << PortLine(port, values) << "\n";
    if (const auto interrupted =
            FindInterruptedWrite(JournalFolder(context.places), static_cast<uint16_t>(*line.base)))
        context.out << "Warning: " << DescribeInterruptedWrite(*interrupted) << "\n";
    if (!Confirmed(line, context)) return kExitNotConfirmed;

    const CardWriting writing =
        WriteCard(context.ports, *line.base, values, SleepingPacing(), context.places);
    if (const int status = Failure(writing, context)) return status;
    if (writing.status == CardStatus::Differs) {
        std::string ports;
        for (int index : writing.differing)
            ports += std::string(ports.empty() ? "" : ", ") + PortLetter(index - 1);
        Complain(context, "the card did not keep the base address written for port(s) " + ports +
                              ". Check the control base address and the DF jumper, then write "
                              "again.");
        return kExitDiffers;
    }
    context.out << "Written and verified: registers 1 to 13 written, the bases of ports A to H "
                   "read back as written. Remove the DF jumper and restart the machine.\n";
    return kExitDone;
}

int RunVerify(const CommandLine &line, const CommandContext &context) {
    const std::optional<PortConfiguration> configuration = LoadConfiguration(line, context);
    if (!configuration) return kExitUsage;
    if (!AllowedBase(line, context)) return kExitRefused;
    const CardReading reading =
        ReadCard(context.ports, *line.base, kConfigRegisterCount, context.places);
    if (const int status = Failure(reading, context)) return status;
    WarnOfInterruption(reading, context);

    const ConfigRegisterValues expected = ToRegisterValues(*configuration);
    int differences = 0;
    for (int index = 1; index <= kConfigRegisterCount; ++index) {
        if (reading.registers[index - 1] == expected[index - 1]) continue;
        ++differences;
        context.out << "register " << index << " (" << RegisterMeaning(index, expected)
                    << " in the file) holds " << ToHex(reading.registers[index - 1], 2)
                    << " on the card, not " << ToHex(expected[index - 1], 2) << "\n";
    }
    if (differences) {
        context.out << "The card differs from " << line.configFile << " in " << differences
                    << " register" << (differences > 1 ? "s" : "") << ".\n";
        return kExitDiffers;
    }
    context.out << "The card matches " << line.configFile << ".\n";
    return kExitDone;
}
