// Linux's commands of settings-card: serial, check and selftest, which hand the card's ports
// to the kernel's serial driver and look at them there afterwards.

#include "cli/Commands.h"

#include "base/MessageText.h"
#include "base/SystemFiles.h"
#include "card/AuditLog.h"
#include "card/PortConfiguration.h"
#include "cli/CommandSupport.h"
#include "cli/JsonReport.h"
#include "linux/LinuxPorts.h"
#include "linux/SerialConf.h"
#include "linux/UartLoopback.h"
#include "workflow/CardWorkflow.h"

#include <algorithm>
#include <ostream>
#include <utility>

namespace {

// The JSON statuses of check and selftest.
const char *StateName(KernelPortState state) {
    // Gives the "status" string of a port in the JSON of check; a value that no case names falls
    // out of the switch to "unknown".
    switch (state) {
    case KernelPortState::Ready:
        return "ready";
    case KernelPortState::NotKnown:
        return "not_known";
    case KernelPortState::DifferentAddress:
        return "different_address";
    case KernelPortState::DifferentIrq:
        return "different_irq";
    case KernelPortState::NoUart:
        return "no_uart";
    case KernelPortState::PcPort:
        return "pc_port";
    case KernelPortState::ForcedType:
        return "forced_type";
    case KernelPortState::RangeClaimed:
        return "range_claimed";
    }
    return "unknown";
}

// Gives the "status" string of a port in selftest's JSON, with the same fallback to "unknown".
const char *VerdictName(SelfTestVerdict verdict) {
    switch (verdict) {
    case SelfTestVerdict::Ok:
        return "ok";
    case SelfTestVerdict::NoUart:
        return "no_uart";
    case SelfTestVerdict::NoInterrupts:
        return "no_interrupts";
    case SelfTestVerdict::DataLost:
        return "data_lost";
    case SelfTestVerdict::Skipped:
        return "skipped";
    case SelfTestVerdict::NotTested:
        return "not_tested";
    }
    return "unknown";
}

// Unlike JsonArray, which takes items that are already JSON, this quotes each text first: {"a",
// "b"} becomes ["a", "b"].
std::string JsonStrings(const std::vector<std::string> &texts) {
    std::vector<std::string> strings;
    for (const std::string &text : texts)
        strings.push_back(JsonString(text));
    return JsonArray(strings);
}

// Returns a fragment that begins with a comma, to be appended after PortJson's own members; a port
// with no device gets null.
std::string DeviceJson(const std::optional<int> &device) {
    return ", \"device\": " + (device ? JsonString(SerialDevicePath(*device)) : "null");
}

// How the user gave the ports, to repeat in the commands the advice names, with the
// simulated card and its root when --root gave one.
std::string PortsArguments(const CommandLine &line) {
    // The order of precedence is --config, then the assignment words, then --base. The advice
    // therefore repeats the form the user gave.
    std::string words;
    if (!line.configFile.empty()) {
        words = "--config " + ShellWord(line.configFile);
    } else if (!line.assignments.empty()) {
        for (const std::string &word : line.assignments)
            words += (words.empty() ? "" : " ") + ShellWord(word);
    } else {
        // Reached only when neither a file nor words were given, so it relies on line.base holding
        // a value.
        words = "--base " + ToHex(*line.base, 3);
    }
    // The simulator words are added only with --root. Without a simulator state they are --sim,
    // followed by --root= and the shell-quoted root.
    if (!line.root.empty())
        words +=
            (line.simulatorState.empty() ? " --sim" : " --sim=" + ShellWord(line.simulatorState)) +
            " --root=" + ShellWord(line.root);
    return words;
}

// A loopback test killed outright left a device looped back: given its settings back now,
// and said.
void RestoreKilledTests(const CommandContext &context) {
    // The dev directory is taken under the system root, so with a simulated root the simulated
    // devices are the ones restored.
    SelfTestPlaces places{context.systemRoot, JoinRoot(context.systemRoot, "dev")};
    places.records = context.card.Records();
    // One note for each device that was given back; when nothing was left looped back, nothing is
    // said.
    for (const RestoredDevice &restored : RestoreAfterKilledTests(places))
        context.report.Note(Notice::TestRestored, restored.message);
}

// Who runs the command the advice names.
enum class AsWho { User, Sudo, Root };

// settings-card as the advice names it, on the system root this run read: SETTINGS_SYSROOT
// goes along, through env for root, since sudo leaves the caller's environment behind.
std::string Tool(const CommandLine &line, const CommandContext &context, AsWho who) {
    // Only the Sudo form gets the sudo prefix.
    const std::string sudo = who == AsWho::Sudo ? "sudo " : "";
    // With --root, the root travels in PortsArguments, and "/" is the default, so neither case
    // needs the variable.
    if (!line.root.empty() || context.systemRoot == "/") return sudo + "settings-card";
    const std::string variable = "SETTINGS_SYSROOT=" + ShellWord(context.systemRoot);
    // For a system root of /img, Root gives "env SETTINGS_SYSROOT=/img settings-card", Sudo puts
    // "sudo " before that, and User gives "SETTINGS_SYSROOT=/img settings-card" without env.
    return sudo + (who == AsWho::User ? "" : "env ") + variable + " settings-card";
}

// The ports from --config, the words, or else the card's registers. The status is
// kExitDone with a configuration, and the exit status without one.
std::pair<std::optional<PortConfiguration>, int> PortsToHand(const CommandLine &line,
                                                             const CommandContext &context) {
    // Ports the user gave take precedence over the card and any record.
    if (!line.configFile.empty() || !line.assignments.empty()) {
        // The ports alone are what Linux is handed: no control base is needed.
        CommandLine given = line;
        // LoadConfiguration is given a copy, so the caller's const line stays as it was.
        std::optional<PortConfiguration> configuration = LoadConfiguration(given, context, false);
        // A load that fails ends the command with the usage status.
        return {configuration, configuration ? kExitDone : kExitUsage};
    }
    // After the restart the DF jumper is out and the registers no longer answer: the check
    // goes by what was last written to the card from this computer.
    if (line.command == "check" || line.command == "selftest") {
        // Only check and selftest fall back to the record of the last write; serial always reads
        // the registers.
        if (std::optional<PortConfiguration> written =
                LastWrittenConfiguration(context.card, *line.base)) {
            context.report.Out()
                << "Checking against the port resources last written to the card at "
                << ToHex(*line.base, 3) << ".\n";
            return {written, kExitDone};
        }
    }
    // Reads kConfigRegisterCount registers at the control base.
    const PortsReading reading = ReadPortResources(context.card, *line.base, kConfigRegisterCount);
    // Failure returns zero when the read went well; any other status ends the command as it is.
    if (const int status = Failure(reading, line, context)) return {std::nullopt, status};
    // The interruption warning is given before deciding whether any card answered, so it is shown
    // even when the command then stops.
    WarnOfInterruption(reading, context);
    if (NoCardAnswers(reading, line, context)) return {std::nullopt, kExitNoCard};
    // The base is narrowed to 16 bits for the parser.
    const ParsedConfiguration parsed =
        ConfigurationOnCard(static_cast<uint16_t>(*line.base), reading.registers);
    if (!parsed.configuration) {
        // The last character of the parser's error is dropped so that the error can sit inside the
        // parentheses.
        context.report.Error(kExitDiffers,
                             "the card at " + ToHex(*line.base, 3) +
                                 " holds no whole configuration to give Linux (" +
                                 parsed.error.substr(0, parsed.error.size() - 1) +
                                 "). Give the ports with --config FILE or as A=300:4 ... (with "
                                 "the DF jumper out the registers do not answer), or write the "
                                 "card first.");
        return {std::nullopt, kExitDiffers};
    }
    return {parsed.configuration, kExitDone};
}

// Fills only JSON members; Reporter::Set keeps them only with --json, so a text run shows none of
// this.
void ReportSerial(const LinuxPortPlan &plan, const CommandContext &context) {
    std::vector<std::string> ports, lines;
    for (int port = 0; port < kPortCount; ++port) {
        const SerialConfEntry &entry = plan.entries[port];
        // Each port is reported as "planned", with its device path and baud_base added after
        // PortJson's members.
        ports.push_back(PortJson(port, entry.port, entry.irq, "planned",
                                 ", \"device\": " + JsonString(SerialDevicePath(entry.device)) +
                                     ", \"baud_base\": " + JsonNumber(entry.baudBase)));
        lines.push_back(JsonString(SerialConfLine(entry)));
    }
    context.report.Set("ports", JsonArray(ports));
    context.report.Set("serial_conf", JsonArray(lines));
    context.report.Set("clock", JsonString(BaudClockName(plan.clock)));
    // The optional UART count is widened to long long; an unknown count is written as null.
    context.report.Set(
        "nr_uarts",
        JsonNumber(plan.uartCount ? std::optional<long long>(*plan.uartCount) : std::nullopt));
    context.report.Set("nr_uarts_needed", JsonNumber(plan.uartsNeeded));
    // This is null unless the plan needs a kernel step.
    context.report.Set("kernel_parameter",
                       plan.kernelStepNeeded ? JsonString(plan.kernelParameter) : "null");
    context.report.Set("steps", JsonStrings(plan.steps));
}

// Merges the planned lines into serial.conf. It refuses before any write when the file could not
// be read, setserial is missing or the caller is not root. With --check it only shows the change.
// Each write attempt is audited.
int InstallSerialConf(const CommandLine &line, const LinuxPortPlan &plan,
                      const LinuxPortsState &state, const CommandContext &context) {
    const SerialConfFile &file = state.serialConf;
    // The printable path is for text output only; the JSON gets file.path through JsonString.
    const std::string path = Printable(file.path); // its root may come from --root
    // A read error stops the command before the merge, so nothing is written and nothing is
    // audited.
    if (!file.error.empty()) {
        context.report.Error(kExitNotInstalled,
                             "cannot read " + path + ": " + file.error + ". Nothing was changed.");
        return kExitNotInstalled;
    }
    // Called only for an administrator outside --check.
    if (context.administrator && !line.check) RemoveInterruptedInstall(file);
    const SerialConfMerge merge = MergeSerialConf(file.text, plan.entries);
    // Whether the file changed, and how: the lines that went and came, as in the audit line.
    context.report.Set("file", JsonString(file.path));
    // These defaults are set first. On a successful write, "changed" and "backup" are set again,
    // and since JsonObject::Set replaces in place they keep these positions.
    context.report.Set("changed", JsonBool(false));
    if (line.check) context.report.Set("would_change", JsonBool(merge.changed));
    // The JSON "removed" list puts the dropped header first, while the audit line below gets
    // merge.removed without it.
    std::vector<std::string> removed = merge.removed;
    if (merge.removedHeader) removed.insert(removed.begin(), *merge.removedHeader);
    context.report.Set("removed", JsonStrings(removed));
    context.report.Set("added", JsonStrings(merge.added));
    context.report.Set("backup", "null");
    // Called only after a write was attempted, with "written" or "failed: ..."; a --check run, a
    // run with no change and a refused run send no audit line.
    const auto audit = [&](const std::string &result) {
        SendAuditLine(SerialConfAuditLine(AuditUser(), file.path, merge.removed, merge.added,
                                          result, AuditProgram()),
                      context.card.Records());
    };
    // setserial first, as the steps say: its installation may change the file it finds.
    if (merge.changed && !state.setserialInstalled) {
        // Checked only when the merge would change the file, so a file that already holds the
        // lines passes without setserial.
        context.report.Error(kExitNotInstalled,
                             "Debian's setserial package is not installed: install it first "
                             "(sudo apt install setserial), then run this again. Nothing was "
                             "changed.");
        return kExitNotInstalled;
    }
    // Even with nothing to change, the notes and the next steps below are still given.
    if (!merge.changed) {
        context.report.Out() << path << " already holds the card's lines; nothing to change.\n";
    } else {
        context.report.Out() << "Changes to " << path << (file.exists ? "" : " (a new file)")
                             << ":\n";
        if (merge.removedHeader) context.report.Out() << "  - " << *merge.removedHeader << "\n";
        // The lines hold whatever the file held.
        for (const std::string &removed : merge.removed)
            context.report.Out() << "  - " << Printable(removed) << "\n";
        for (const std::string &added : merge.added)
            context.report.Out() << "  + " << Printable(added) << "\n";
        // --check shows the difference and still ends with kExitDone.
        if (line.check) {
            context.report.Out() << "Nothing was written (--check).\n";
        } else {
            // A user who is not root gets the same command back with sudo and the same port words,
            // and the status kExitNeedsRoot.
            if (!context.administrator) {
                context.report.Error(kExitNeedsRoot,
                                     "changing " + path + " needs root: run " +
                                         Tool(line, context, AsWho::Sudo) + " serial --install " +
                                         PortsArguments(line) + ". Nothing was changed.");
                return kExitNeedsRoot;
            }
            std::string error;
            // A failed replacement is audited with its error before returning kExitNotInstalled.
            if (!ReplaceSerialConf(file, merge.text, error)) {
                context.report.Error(kExitNotInstalled, error + ". Nothing was changed.");
                audit("failed: " + error);
                return kExitNotInstalled;
            }
            audit("written");
            context.report.Set("changed", JsonBool(true));
            // A backup exists only when there was an old file; a new file reports backup null.
            if (file.exists)
                context.report.Set("backup", JsonString(file.path + kSerialConfBackupSuffix));
            context.report.Out() << "Wrote " << path;
            if (file.exists)
                context.report.Out() << "; the old file is " << path << kSerialConfBackupSuffix;
            context.report.Out() << ".\n";
        }
    }
    // Said whether or not the file was written, since the merged text leaves the header out in
    // every case.
    if (merge.removedHeader)
        context.report.Note(
            Notice::SerialConfHeaderLeft,
            "the first line \"" + *merge.removedHeader +
                "\" is left out: Debian's setserial package deletes an "
                "/etc/serial.conf that begins with it when the package is installed. "
                "The file is read the same without it.");
    for (const std::string &type : merge.droppedTypes)
        context.report.Note(
            Notice::UartTypeLeft,
            Quoted(type) + " is left out of a card port's line: the kernel finds the chip's type "
                           "itself (autoconfig), and a forced type shows a UART where none "
                           "answers.");
    // The kernel step is repeated here because the file alone does not complete the hand-off.
    if (plan.kernelStepNeeded) context.report.Out() << "Still needed: " << KernelStep(plan) << "\n";
    const std::string tool = Tool(line, context, AsWho::User);
    context.report.Out() << "Then remove the card's DF jumper and restart the machine; afterwards "
                         << tool << " check " << PortsArguments(line)
                         << " says whether the kernel has every port, and " << tool << " selftest "
                         << PortsArguments(line) << " sends data through each.\n";
    return kExitDone;
}

// How the user gave the clock, to repeat in the commands the advice names.
std::string ClockArgument(const CommandLine &line) {
    // The clock is repeated only when it is X8. An unset --clock compares unequal, and X1 is the
    // default anyway, so both give nothing.
    return line.clock == BaudClock::X8 ? " --clock x8" : "";
}

// The clock as --clock takes it: "x1", "x8".
std::string ClockOption(BaudClock clock) {
    return clock == BaudClock::X8 ? "x8" : "x1";
}
} // namespace

// Finds the ports, reads Linux's state and plans the hand-off at the chosen clock. It then either
// installs the plan or prints the listing, the serial.conf lines and numbered steps.
int RunSerial(const CommandLine &line, const CommandContext &context) {
    // When no configuration came back, status holds the error status, which is returned as it is.
    const auto [configuration, status] = PortsToHand(line, context);
    if (!configuration) return status;
    const LinuxPortsState state = ReadLinuxState(context);
    // Without --clock the X1 clock is assumed.
    const BaudClock clock = line.clock.value_or(BaudClock::X1);
    // The card's bases are named where the kernel already has a UART or another claim
    // before anything is written.
    const LinuxHandOff handOff = PlanLinuxHandOff(*configuration, state, clock);
    const LinuxPortPlan &plan = handOff.plan;
    const PortChecks &checks = handOff.checks;
    ReportSerial(plan, context);
    // The text names the other clock: at X1 it says to give --clock x8 if the X8 jumper is fitted,
    // and at X8 to give --clock x1 if it is not fitted.
    const BaudClock other = OtherClock(clock);
    context.report.Out() << ClockAssumption(clock) << "; give --clock " << ClockOption(other)
                         << " if its X8 jumper is "
                         << (other == BaudClock::X8 ? "fitted" : "not fitted") << ".\n";
    // With --install, the listing and steps are skipped; the conflicts are shown first, and
    // InstallSerialConf's status becomes the command's.
    if (line.install) {
        PrintConflicts(checks, context);
        return InstallSerialConf(line, plan, state, context);
    }

    context.report.Out() << "The card's ports as Linux will see them:\n";
    for (int port = 0; port < kPortCount; ++port) {
        const SerialConfEntry &entry = plan.entries[port];
        const std::string device = SerialDevicePath(entry.device);
        // Pads the device path to 12 columns and leaves at least one space: a path of 10
        // characters gets two spaces, and one of 11 or more gets one space.
        context.report.Out() << "  port " << PortLetter(port) << "  " << device
                             << std::string(12 - std::min<size_t>(device.size(), 11), ' ')
                             << "base " << ToHex(entry.port, 3) << "  IRQ " << IrqText(entry.irq)
                             << "\n";
    }
    context.report.Out() << "Lines for /etc/serial.conf:\n";
    for (const SerialConfEntry &entry : plan.entries)
        context.report.Out() << "  " << SerialConfLine(entry) << "\n";
    PrintConflicts(checks, context);
    for (const std::string &note : plan.notes)
        context.report.Note(Notice::KernelSerialPorts, note);
    // An unreadable serial.conf is only a note here; the plan is still printed.
    if (!handOff.serialConfUnreadable.empty())
        context.report.Note(Notice::SerialConfUnreadable,
                            "the devices /etc/serial.conf names could not be read (" +
                                handOff.serialConfUnreadable + ").");
    context.report.Out() << "Steps:\n";
    // The counter runs on after the plan's steps, so the final check and selftest advice gets the
    // next number.
    int step = 0;
    for (size_t index = 0; index < plan.steps.size(); ++index) {
        context.report.Out() << "  " << ++step << ". " << plan.steps[index];
        // The install command is attached only to the step at index serialConfStep; when no step
        // has that index, no step gets it.
        if (index == plan.serialConfStep)
            context.report.Out() << " As root: " << Tool(line, context, AsWho::Root)
                                 << " serial --install " << PortsArguments(line)
                                 << ClockArgument(line) << ".";
        context.report.Out() << "\n";
    }
    const std::string tool = Tool(line, context, AsWho::User);
    context.report.Out() << "  " << ++step << ". Then " << tool << " check " << PortsArguments(line)
                         << ClockArgument(line) << " says whether the kernel has every port, and "
                         << tool << " selftest " << PortsArguments(line)
                         << " sends data through each.\n";
    return kExitDone;
}

// Checks the kernel's view of each port against the configuration after the restart. It prints
// each port's state and shared fixes once, and ends with kExitNotReady if any port is not ready.
int RunCheck(const CommandLine &line, const CommandContext &context) {
    const auto [configuration, status] = PortsToHand(line, context);
    if (!configuration) return status;
    const BaudClock clock = line.clock.value_or(BaudClock::X1);
    // Devices left looped back by a killed selftest are restored before Linux's state is read for
    // the check.
    RestoreKilledTests(context);
    const KernelPortsReport report =
        CheckAfterRestart(*configuration, ReadLinuxState(context), clock);
    for (const std::string &note : report.notes)
        context.report.Note(Notice::SerialConfUnreadable, note + ".");
    context.report.Out() << "Assuming the card's baud clock is " << BaudClockName(clock)
                         << " (baud_base " << BaudBase(clock) << ").\n";

    std::vector<std::string> ports;
    // A ready port has "fix" null; every other port carries its fix and the commands for it.
    for (const KernelPortCheck &check : report.ports)
        ports.push_back(
            PortJson(check.port, check.base, check.irq, StateName(check.state),
                     DeviceJson(check.device) + ", \"message\": " + JsonString(check.message) +
                         ", \"fix\": " +
                         (check.state == KernelPortState::Ready ? "null" : JsonString(check.fix)) +
                         ", \"commands\": " + JsonStrings(check.commands)));
    context.report.Set("ports", JsonArray(ports));
    // "ready" is true only when no port is counted as not ready.
    context.report.Set("ready", JsonBool(report.notReady == 0));
    // A step that concerns several ports is said once, under the first of them.
    for (size_t index = 0; index < report.ports.size(); ++index) {
        const KernelPortCheck &check = report.ports[index];
        context.report.Out() << "port " << PortLetter(check.port) << "  base "
                             << ToHex(check.base, 3) << "  IRQ " << IrqText(check.irq) << ": "
                             << check.message << "\n";
        if (!check.clockNote.empty()) context.report.Out() << "  Note: " << check.clockNote << "\n";
        // The result names the ports that share this port's fix. When it is empty, there is
        // nothing to print under this port.
        const std::string together = PortsSharingFix(report.ports, index);
        if (together.empty()) continue;
        // With more than one port sharing the fix, the ports are named in parentheses; a single
        // port gets the fix alone.
        context.report.Out() << "  To do"
                             << (together.size() > 1 ? " (" + PortsNamed(together) + ")"
                                                     : std::string())
                             << ": " << check.fix << "\n";
    }
    // When every port is ready, the selftest command is suggested and the command exits with
    // kExitDone.
    if (report.notReady == 0) {
        context.report.Out() << "All eight ports are ready; " << Tool(line, context, AsWho::User)
                             << " selftest " << PortsArguments(line)
                             << " sends data through each.\n";
        return kExitDone;
    }
    // With notReady at 1 this reads "1 of the eight ports is not ready."; at 3 it reads "3 of the
    // eight ports are not ready."
    context.report.Out() << report.notReady << " of the eight ports "
                         << (report.notReady == 1 ? "is" : "are") << " not ready.\n";
    return kExitNotReady;
}

// Loopback-tests each port's UART, skipping ports that other processes may have open unless
// --force is given, and sums up the results. Only failures give a failing exit status.
int RunSelfTest(const CommandLine &line, const CommandContext &context) {
    const auto [configuration, status] = PortsToHand(line, context);
    if (!configuration) return status;
    const BaudClock clock = line.clock.value_or(BaudClock::X1);
    context.report.Out()
        << "Testing each port through its UART's internal loopback (nothing leaves the "
           "connectors); assuming the card's baud clock is "
        << BaudClockName(clock) << ".\n";
    // Root saw which processes had the devices open before dropping its capabilities.
    SelfTestPlaces places{context.systemRoot, JoinRoot(context.systemRoot, "dev"),
                          context.systemRoot == "/" ? context.rootSerialUsers : std::nullopt};
    // The scan from root is used only when the system root is "/"; in any other case, or when
    // there was no scan, the scan is made now as this user.
    if (!places.users) places.users = FindSerialDeviceUsers(context.systemRoot);
    // --force lets ports that may be open be tested anyway.
    places.force = line.force;
    places.records = context.card.Records();
    // Left-over loopbacks are restored before any new test begins.
    RestoreKilledTests(context);
    // Here places.users always holds a value. The wording of the note depends on --force: with it
    // such ports are tested, and without it they are skipped and the sudo command is named.
    if (places.users->unseen > 0)
        context.report.Note(
            Notice::OpenFilesUnseen,
            "the open files of " + std::to_string(places.users->unseen) +
                (places.users->unseen == 1 ? " process" : " processes") +
                " of other users (root's among them) could not be looked at, so a port "
                "one of them has open cannot be ruled out: " +
                (line.force ? std::string("--force tests such ports anyway")
                            : "such ports are skipped. Run selftest as root (" +
                                  Tool(line, context, AsWho::Sudo) + " selftest " +
                                  PortsArguments(line) + "), or give --force to test them anyway") +
                ".");
    std::vector<std::string> ports;
    const std::vector<PortSelfTest> tests = SelfTestPorts(*configuration, places, clock);
    for (const PortSelfTest &test : tests) {
        ports.push_back(
            PortJson(test.port, test.base, test.irq, VerdictName(test.verdict),
                     DeviceJson(test.device) + ", \"message\": " + JsonString(test.message)));
        // A port with no device is shown as "-".
        const std::string device = test.device ? SerialDevicePath(*test.device) : "-";
        context.report.Out() << "port " << PortLetter(test.port) << "  " << device
                             << std::string(12 - std::min<size_t>(device.size(), 11), ' ')
                             << "base " << ToHex(test.base, 3) << "  IRQ " << IrqText(test.irq)
                             << ": " << test.message << "\n";
        if (!test.clockNote.empty()) context.report.Out() << "  Note: " << test.clockNote << "\n";
    }
    const SelfTestSummary summary = SummarizeSelfTests(tests);
    context.report.Set("ports", JsonArray(ports));
    context.report.Set("passed", JsonNumber(summary.passed));
    if (summary.AllPassed()) {
        context.report.Out() << "All eight ports passed.\n";
        return kExitDone;
    }
    // A zero count is left out: passed 6, failed 1 and skipped 1 print "6 of the eight ports
    // passed, 1 failed, 1 skipped."
    const auto count = [](int number, const char *what) {
        return number ? ", " + std::to_string(number) + " " + what : std::string();
    };
    context.report.Out() << summary.passed << " of the eight ports passed"
                         << count(summary.failed, "failed")
                         << count(summary.notTested, "not tested")
                         << count(summary.skipped, "skipped") << ".\n";
    // Only failures give kExitSelfTestFailed; ports that were skipped or not tested alone still
    // end with kExitDone.
    return summary.Failed() ? kExitSelfTestFailed : kExitDone;
}
