/*
 * Turns the argument words into a CommandLine in two passes: first the command word is found,
 * because whether a bare --config is a flag or takes a file depends on it, then one Parser walks
 * the words in order, filling options and port assignments and keeping only the first error. Once
 * the walk ends without an error, Check tests the combination against the command's CommandEntry
 * and stops at the first rule broken. The file also maps exit statuses to their JSON names and
 * builds the --help text, whose command lines come from the command table.
 */
#include "cli/CommandLine.h"

#include "base/MessageText.h"
#include "card/PortConfiguration.h"
#include "cli/CommandTable.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

namespace {

bool IsCommand(std::string_view word) {
    return FindCommandEntry(word) != nullptr;
}

// read --config is a flag (print a configuration file), not a file to read.
bool ReadsConfigAsFlag(std::string_view command) {
    // True for a command that lists --config but takes neither ports nor a file, so a bare
    // --config there asks for a configuration to be printed rather than naming one.
    const CommandEntry *entry = FindCommandEntry(command);
    return entry && entry->Takes("--config") && !entry->takesPorts && !entry->needsFile;
}

bool IsOption(std::string_view word) {
    // A lone "-" is not an option, so "--config -" can take it as its value, meaning standard
    // input.
    return word.size() > 1 && word[0] == '-';
}

// The command decides what --config means, and it may come after the options.
std::string FindCommand(const std::vector<std::string> &arguments) {
    // A known command wins wherever it stands: for "--base 300 read" the second loop alone would
    // pick "300". Without a known command the first non-option word is taken, and Check then
    // reports it as an unknown command.
    for (const std::string &word : arguments)
        if (IsCommand(word)) return word;
    for (const std::string &word : arguments)
        if (!IsOption(word)) return word;
    return {};
}

class Parser {
public:
    explicit Parser(const std::vector<std::string> &arguments)
        : arguments_(arguments) {}

    ParsedCommandLine Parse() {
        // Set before the walk so that Option, meeting a bare --config, can already ask what this
        // command means by it.
        result_.line.command = FindCommand(arguments_);
        bool commandSeen = false;
        // The walk ends at the first error; words after it are never looked at.
        for (next_ = 0; next_ < arguments_.size() && result_.error.empty();) {
            const std::string word = arguments_[next_++];
            if (!IsOption(word)) {
                // Only the first occurrence of the command word is taken as the command; a repeat
                // becomes an assignment or an unexpected argument.
                if (!commandSeen && word == result_.line.command)
                    commandSeen = true;
                else if (const CommandEntry *entry = FindCommandEntry(result_.line.command);
                         entry && entry->takesPorts && word.find('=') != std::string::npos)
                    result_.line.assignments.push_back(word);
                else
                    Fail("unexpected argument " + Quoted(word));
                continue;
            }
            // Option may take the following word as its value, advancing next_ past it.
            Option(word);
        }
        if (result_.error.empty()) Check();
        return result_;
    }

private:
    void Fail(const std::string &error) {
        // Later errors never overwrite the first, so the message names the earliest problem.
        if (result_.error.empty()) result_.error = error;
    }

    // The value of --name=VALUE or --name VALUE.
    std::optional<std::string> Value(const std::string &name, const std::string &word) {
        // The attached form needs '=' directly after the name: "--base=300" gives "300", and
        // "--base=" gives an empty string for the option's own check to judge.
        if (word.size() > name.size() && word[name.size()] == '=')
            return word.substr(name.size() + 1);
        // The detached form takes the next word only when it is not an option, so "--base --yes"
        // fails here instead of swallowing --yes.
        if (next_ < arguments_.size() && !IsOption(arguments_[next_])) return arguments_[next_++];
        Fail(name + " needs a value");
        return std::nullopt;
    }

    static bool Is(const std::string &word, const std::string &name) {
        // Matches the name alone or the name followed by '=', so a longer word such as "--basex"
        // falls through to the unknown-option error.
        return word == name || word.rfind(name + "=", 0) == 0;
    }

    // An option that takes one value may be given once: a second would silently win.
    bool Once(const std::string &name) {
        // given_ is keyed by the name passed in; "--sim=FILE" has its own key, so a plain --sim,
        // which takes no value, may be repeated freely.
        if (given_.insert(name).second) return true;
        Fail(name + " is given twice");
        return false;
    }

    void Option(const std::string &word) {
        CommandLine &line = result_.line;
        if (word == "--help" || word == "-h") {
            line.help = true;
        } else if (word == "--version" || word == "-V") {
            line.version = true;
        } else if (word == "--report-caps") {
            line.reportCaps = true;
        } else if (word == "--json") {
            line.json = true;
        } else if (word == "--yes" || word == "-y") {
            line.yes = true;
        } else if (word == "--dry-run") {
            line.dryRun = true;
        } else if (word == "--check") {
            line.check = true;
        } else if (word == "--force") {
            line.force = true;
        } else if (word == "--install") {
            line.install = true;
        } else if (word == "--sim") {
            line.simulate = true;
        } else if (word.rfind("--sim=", 0) == 0) {
            if (!Once("--sim=FILE")) return;
            line.simulate = true;
            line.simulatorState = word.substr(6);
            if (line.simulatorState.empty()) Fail("--sim= needs the simulated card's state file");
        } else if (Is(word, "--clock")) {
            if (!Once("--clock")) return;
            if (auto value = Value("--clock", word)) {
                line.clock = ParseBaudClock(*value);
                if (!line.clock)
                    Fail("--clock takes the card's baud clock, x1 or x8, not " + Quoted(*value));
            }
        } else if (Is(word, "--root")) {
            if (!Once("--root")) return;
            if (auto value = Value("--root", word)) line.root = *value;
        } else if (Is(word, "--base")) {
            if (!Once("--base")) return;
            if (auto value = Value("--base", word)) {
                line.base = ParseHexAddress(*value);
                if (!line.base)
                    Fail("--base takes the control base address in hexadecimal, such as 300 or "
                         "0x300, not " +
                         Quoted(*value));
            }
        } else if (word == "--config" && ReadsConfigAsFlag(line.command)) {
            line.configOutput = true;
        } else if (Is(word, "--config")) {
            if (!Once("--config")) return;
            if (auto value = Value("--config", word)) line.configFile = *value;
        } else {
            // Only the part before '=' is echoed, so a value given with an unknown option does not
            // appear in the error.
            Fail("unknown option " + Printable(word.substr(0, word.find('='))));
        }
    }

    // What the command table says each command takes and needs.
    void Check() {
        const CommandLine &line = result_.line;
        // Help, version and --report-caps skip every rule below, so they work whatever command or
        // options stand beside them.
        if (line.help || line.version || line.reportCaps) return;
        const std::string &command = line.command;
        if (command.empty()) return Fail("no command given");
        const CommandEntry *entry = FindCommandEntry(command);
        if (!entry) return Fail("unknown command " + Quoted(command));
        // Ports count as given either way; NeedsBase uses this for commands whose control base may
        // be omitted when ports are given.
        const bool ports = !line.configFile.empty() || !line.assignments.empty();
        if (!line.base && NeedsBase(*entry, line, ports))
            return Fail(command + " needs the control base address, e.g. --base 300" +
                        (entry->HandsPortsToLinux()
                             ? " (or the ports, as --config FILE or A=300:4 ...)"
                             : ""));
        if (line.json && !entry->takesJson) return Fail("--json does not go with " + command);
        if (line.json && line.configOutput) return Fail("choose --json or --config, not both");
        if ((line.yes || line.dryRun) && !entry->Takes("--yes"))
            return Fail("--yes and --dry-run go with " + CommandsTaking("--yes") + " only");
        if (line.check && !entry->Takes("--check"))
            return Fail("--check goes with " + CommandsTaking("--check") + " only");
        if (line.check && line.dryRun) return Fail("choose --check or --dry-run, not both");
        if (line.force && !entry->Takes("--force"))
            return Fail("--force goes with " + CommandsTaking("--force") + " only");
        if (line.install && !entry->Takes("--install"))
            return Fail("--install goes with " + CommandsTaking("--install") + " only");
        // serial writes nothing without --install: its --check plans the merge only.
        if (line.check && entry->Takes("--install") && !line.install)
            return Fail("--check goes with " + command + " --install only");
        if (!line.configFile.empty() && !entry->takesPorts && !entry->needsFile)
            return Fail("--config FILE goes with " + CommandsTaking("--config FILE"));
        if (line.clock && !entry->Takes("--clock"))
            return Fail("--clock goes with " + CommandsTaking("--clock x1|x8") + " only");
        // The two empties are equal when neither or both were given; either case fails, so exactly
        // one source of ports passes.
        if (entry->needsPorts && line.configFile.empty() == line.assignments.empty())
            return Fail(command + " needs either --config FILE or the ports as A=300:4 ... EFGH=5");
        // Reached by commands that take ports without needing them, where giving both sources
        // would otherwise pass.
        if (!line.configFile.empty() && !line.assignments.empty())
            return Fail("give the ports either as --config FILE or as A=300:4 ..., not both");
        if (entry->needsFile && line.configFile.empty())
            return Fail(command + " needs the file to compare with, as --config FILE");
        // With "--config -" standard input carries the file, so the confirming question could not
        // be read there; --yes, --dry-run or --check avoid asking.
        if (entry->asksFirst && line.configFile == "-" && !line.yes && !line.dryRun && !line.check)
            return Fail("--config - reads the ports from standard input, where " + command +
                        " cannot ask first: add --yes");
        if (!line.root.empty() && !line.simulate)
            return Fail("--root is for trying the tool with the simulated card (--sim) only");
    }

    static bool NeedsBase(const CommandEntry &entry, const CommandLine &line, bool ports) {
        switch (entry.base) {
        case CommandEntry::Base::Never:
            return false;
        case CommandEntry::Base::Always:
            return true;
        case CommandEntry::Base::UnlessInFile:
            return line.configFile.empty();
        case CommandEntry::Base::UnlessPortsGiven:
            return !ports;
        }
        // Reached only for an enum value outside the four cases, and then a base is required.
        return true;
    }

    const std::vector<std::string> &arguments_;
    size_t next_ = 0;
    std::set<std::string> given_; // the single-value options seen so far
    ParsedCommandLine result_;
};

} // namespace

namespace {

// Indexed by exit status; the static_assert ties the length to kExitNoCard, status 11, being the
// last.
constexpr std::array<std::string_view, 12> kExitStatusCodes = {
    "done",          "differs",    "usage",     "refused",       "unreachable",     "busy",
    "not_confirmed", "needs_root", "not_ready", "not_installed", "selftest_failed", "no_card",
};
static_assert(kExitStatusCodes.size() == kExitNoCard + 1);

} // namespace

std::string_view ExitStatusCode(int status) {
    // A negative status or one of 12 or more gives "unknown" instead of reading past the array.
    return status >= 0 && static_cast<size_t>(status) < kExitStatusCodes.size()
               ? kExitStatusCodes[static_cast<size_t>(status)]
               : "unknown";
}

std::span<const std::string_view> ExitStatusCodes() {
    return kExitStatusCodes;
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string> &arguments) {
    // The Parser holds a reference to arguments, which outlives it because the temporary lasts
    // only for this call.
    return Parser(arguments).Parse();
}

namespace {
// The commands' lines of --help, in the table's order.
std::string CommandsHelp() {
    std::string text;
    for (const CommandEntry &command : CommandTable())
        text += command.help;
    return text;
}
} // namespace

std::string HelpText() {
    // The command lines from the table are placed between the two raw strings, after "Commands:".
    return R"(Usage: settings-card COMMAND [OPTIONS]

Reads and writes the configuration registers of the eight-port PC/104 serial card:
the I/O base address of each port A to H, an IRQ for each of A to D, and one IRQ
that E to H share. Fit the card's DF jumper first; only then do the registers answer.

Commands:
)" + CommandsHelp() +
           R"(
  BASE is the control base address set with the card's jumpers A5 to A9, in
  hexadecimal with or without 0x (100 to 3E0 in steps of 20). Port bases are
  hexadecimal from 100 to 3F8 in steps of 8, also with or without 0x; IRQs are 2, 3,
  4, 5, 6, 7, A, B, C or F.

Configuration file: one line per port, '#' starts a comment:
  BASE = 300       the control base address, when --base does not give it
  A = 300:4        base and IRQ of ports A to D
  E = 320          base of ports E to H
  EFGH = 5         the IRQ that ports E to H share
'read --config' prints such a file; writing it back changes nothing. '--config -'
reads it from standard input (write then needs --yes). A write may give some ports
only, in the file or as words: the others keep what the card holds, read first, and
the whole configuration is shown before it is written.

Options:
  --json           print one JSON object on standard output instead of the text, for
                   every command but serve (the schema is in settings-card(8))
  --sim[=FILE]     use the simulated card instead of the real one (the same as
                   ORVANT_PORTIO=sim, with ORVANT_SIM_CARD=FILE); without FILE the
                   simulator uses ORVANT_SIM_CARD, or a card kept in memory
  --root=DIR       with --sim only: read proc, sys and etc under DIR, as with
                   SETTINGS_SYSROOT=DIR
  --report-caps    print this process's capability sets: as it starts, with raw port
                   access raised, and lowered again (the port helper takes it too)
  --help           show this text
  --version, -V    show the version

Environment:
  SETTINGS_SYSROOT=DIR   read /proc, /sys and /etc under DIR instead of / (a machine
                   laid out in a folder): always for serial and check, and for the
                   warnings before a write; for the control base rule only with the
                   simulated card, since with real ports a folder of the user's own
                   could hide another device's claim

Privilege: anyone may run the tool; it holds no capability (root's serial --install
keeps CAP_CHOWN, to give /etc/serial.conf its owner and group back). The real card's
ports are reached through its port helper, /usr/libexec/settings/settings-card-io,
which only members of the group settings-card may run (sudo adduser $USER
settings-card, then log in again); it alone carries CAP_SYS_RAWIO and makes it
effective only while it opens a validated port.

Before a write the tool warns of port ranges that another device holds, of the PC's
own COM port addresses, and of IRQs that /proc/interrupts or another serial port
shows in use, and says whether the kernel makes enough serial ports; the user may
still go on. Run as root it reads /proc/ioports; for others the kernel shows only
the serial ports, PnP and PCI devices in /sys, and the tool says what it could
not check.

Safety: only control bases the jumpers can set, outside the system board's ports
000-0FF and not claimed in /proc/ioports by another driver, are ever used. One
program at a time uses the registers (it waits up to 2 s for another). A write is
recorded among the card's records until it ends (/var/lib/settings-card for the real
card, beside a simulated card's state file), so a write that was cut off is reported
by the next read or write, whoever makes it; SIGTERM, SIGINT, SIGHUP, SIGQUIT,
SIGUSR1 and the other signals that end a program but can be caught wait until all 13
registers are written.

Exit status:
  0  done: read, written and verified, the card matches the file, the serial ports
     are ready (check), or /etc/serial.conf holds the lines (serial --install)
  1  the card differs from the file (verify), or holds no whole configuration to
     give Linux (serial, check)
  2  the command line or the configuration file is wrong, or leaves out a port that
     the card holds no value for (write)
  3  the control base address may not be used; no port was touched
  4  the card's ports cannot be reached, or the card did not keep the write
  5  another program kept the card's registers busy
  6  the write was not confirmed
  7  serial --install would change /etc/serial.conf and needs root; nothing changed
  8  check: the kernel does not have every port at its address and IRQ yet
  9  /etc/serial.conf could not be read or written, or setserial is not installed
     yet (serial --install); nothing changed
  10 selftest: a port did not pass (no UART, no interrupts, data lost, or not
     tested), or every port was skipped
  11 no card answers at the control base address (every register reads FF): the
     DF jumper is not fitted or the jumpers set another address
)";
}
