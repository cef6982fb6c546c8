#include "cli/CommandLine.h"

#include "base/MessageText.h"
#include "card/PortConfiguration.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 8> kCommands = {"probe",  "read",  "write",    "verify",
                                                       "serial", "check", "selftest", "serve"};

// Commands that hand the ports to Linux, or look at them there afterwards.
bool HandsPortsToLinux(std::string_view command) {
    return command == "serial" || command == "check" || command == "selftest";
}

// Commands that take the ports as A=300:4 ... words.
bool TakesPorts(std::string_view command) {
    return command == "write" || HandsPortsToLinux(command);
}

bool IsCommand(std::string_view word) {
    return std::find(kCommands.begin(), kCommands.end(), word) != kCommands.end();
}

bool IsOption(std::string_view word) {
    return word.size() > 1 && word[0] == '-';
}

// The command decides what --config means, and it may come after the options.
std::string FindCommand(const std::vector<std::string> &arguments) {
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
        result_.line.command = FindCommand(arguments_);
        bool commandSeen = false;
        for (next_ = 0; next_ < arguments_.size() && result_.error.empty();) {
            const std::string word = arguments_[next_++];
            if (!IsOption(word)) {
                if (!commandSeen && word == result_.line.command)
                    commandSeen = true;
                else if (TakesPorts(result_.line.command) && word.find('=') != std::string::npos)
                    result_.line.assignments.push_back(word);
                else
                    Fail("unexpected argument " + Quoted(word));
                continue;
            }
            Option(word);
        }
        if (result_.error.empty()) Check();
        return result_;
    }

private:
    void Fail(const std::string &error) {
        if (result_.error.empty()) result_.error = error;
    }

    // The value of --name=VALUE or --name VALUE.
    std::optional<std::string> Value(const std::string &name, const std::string &word) {
        if (word.size() > name.size() && word[name.size()] == '=')
            return word.substr(name.size() + 1);
        if (next_ < arguments_.size() && !IsOption(arguments_[next_])) return arguments_[next_++];
        Fail(name + " needs a value");
        return std::nullopt;
    }

    static bool Is(const std::string &word, const std::string &name) {
        return word == name || word.rfind(name + "=", 0) == 0;
    }

    // An option that takes one value may be given once: a second would silently win.
    bool Once(const std::string &name) {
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
        } else if (word == "--config" && line.command == "read") {
            line.configOutput = true;
        } else if (Is(word, "--config")) {
            if (!Once("--config")) return;
            if (auto value = Value("--config", word)) line.configFile = *value;
        } else {
            Fail("unknown option " + Printable(word.substr(0, word.find('='))));
        }
    }

    void Check() {
        const CommandLine &line = result_.line;
        if (line.help || line.version || line.reportCaps) return;
        const std::string &command = line.command;
        if (command.empty()) return Fail("no command given");
        if (!IsCommand(command)) return Fail("unknown command " + Quoted(command));
        const bool ports = !line.configFile.empty() || !line.assignments.empty();
        // serial, check and selftest read the configuration from the card only when it is
        // not given.
        const bool fromCard = HandsPortsToLinux(command) && !ports;
        // A configuration file may carry the control base instead.
        const bool baseInFile =
            !line.configFile.empty() && (command == "write" || command == "verify");
        if (command != "probe" && command != "serve" && !line.base && !baseInFile &&
            (command == "read" || command == "write" || command == "verify" || fromCard))
            return Fail(command + " needs the control base address, e.g. --base 300" +
                        (fromCard ? " (or the ports, as --config FILE or A=300:4 ...)" : ""));
        if (line.json && command == "serve") return Fail("--json does not go with serve");
        if (line.json && line.configOutput) return Fail("choose --json or --config, not both");
        if ((line.yes || line.dryRun || line.force) && command != "write")
            return Fail("--yes, --dry-run and --force go with write only");
        if (line.install && command != "serial") return Fail("--install goes with serial only");
        if (line.install && line.json) return Fail("choose --json or --install, not both");
        if (!line.configFile.empty() && command != "write" && command != "verify" &&
            !HandsPortsToLinux(command))
            return Fail("--config FILE goes with write, verify, serial, check and selftest");
        if (line.clock && !HandsPortsToLinux(command))
            return Fail("--clock goes with serial, check and selftest only");
        if (command == "write" && line.configFile.empty() == line.assignments.empty())
            return Fail("write needs either --config FILE or the ports as A=300:4 ... EFGH=5");
        if (!line.configFile.empty() && !line.assignments.empty())
            return Fail("give the ports either as --config FILE or as A=300:4 ..., not both");
        if (command == "verify" && line.configFile.empty())
            return Fail("verify needs the file to compare with, as --config FILE");
        if (command == "write" && line.configFile == "-" && !line.yes && !line.dryRun)
            return Fail("--config - reads the ports from standard input, where write cannot ask "
                        "first: add --yes");
        if (!line.root.empty() && !line.simulate)
            return Fail("--root is for trying the tool with the simulated card (--sim) only");
    }

    const std::vector<std::string> &arguments_;
    size_t next_ = 0;
    std::set<std::string> given_; // the single-value options seen so far
    ParsedCommandLine result_;
};

} // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string> &arguments) {
    return Parser(arguments).Parse();
}

std::string HelpText() {
    return R"(Usage: settings-card COMMAND [OPTIONS]

Reads and writes the configuration registers of the eight-port PC/104 serial card:
the I/O base address of each port A to H, an IRQ for each of A to D, and one IRQ
that E to H share. Fit the card's DF jumper first; only then do the registers answer.

Commands:
  probe                          say whether the card's ports can be reached, and if
                                 not, why
  read --base BASE               read the ports' base addresses and IRQs
       [--config]                as a configuration file to edit
  write --base BASE --config FILE
  write --base BASE A=300:4 B=308:3 C=310:A D=318:B E=320 F=328 G=330 H=338 EFGH=5
                                 check, show and confirm, then write the 13 registers
                                 on a 10 ms grid and read the bases back
       [--yes]                   write without asking (needed without a terminal)
       [--dry-run]               print the 13 register writes and touch no port
       [--force]                 write even when the card already holds the ports
                                 (without it such a write changes nothing and says so)
  verify --base BASE --config FILE
                                 compare the card with a configuration file
  serial --base BASE | --config FILE | A=300:4 ...
                                 the ports as Linux will see them: a /dev/ttyS device
                                 for each (never the console's or the PC's COM ports),
                                 the lines for Debian's /etc/serial.conf, the kernel's
                                 nr_uarts if it must grow, and the steps in order; the
                                 configuration is read from the card when it is not
                                 given
       [--clock x1|x8]           the card's baud clock (its X8 jumper), for each
                                 line's baud_base: X1 115200 (the default), X8 921600
       [--install]               as root: merge the lines into /etc/serial.conf (lines
                                 of the same devices replaced, keeping options of the
                                 user's own, everything else kept, the old file kept
                                 as /etc/serial.conf.bak); without root, show what
                                 would change
  check --base BASE | --config FILE | A=300:4 ...
                                 after the restart: whether the kernel has each port at
                                 its address and IRQ with a UART found there, and the
                                 commands that fix it where not; with --base alone,
                                 against what was last written to the card from this
                                 computer
       [--clock x1|x8]           the baud clock the fix commands give
  selftest --base BASE | --config FILE | A=300:4 ...
                                 after the restart: for each port, loop its UART back
                                 on itself (nothing leaves the connector), send a
                                 pattern, read it back and watch its IRQ fire; needs
                                 access to /dev/ttyS* (the group dialout), skips a
                                 device another program has open or locked, and gives
                                 each device its settings back
       [--clock x1|x8]           accepted as for serial and check
  serve                          for Settings: answer its port requests on standard
                                 input and output, one line each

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
                   access raised, and lowered again
  --help           show this text
  --version, -V    show the version

Environment:
  SETTINGS_SYSROOT=DIR   read /proc, /sys and /etc under DIR instead of / (a machine
                   laid out in a folder): always for serial and check, and for the
                   warnings before a write; for the control base rule only with the
                   simulated card, since with real ports a folder of the user's own
                   could hide another device's claim

Privilege: the tool may carry CAP_SYS_RAWIO in its permitted set (the package grants
it to members of the group settings-card). It drops every other capability at start
(root's serial --install keeps CAP_CHOWN, to give /etc/serial.conf its owner and group
back) and makes raw port access effective only while it opens a validated port.

Before a write the tool warns of port ranges that another device holds, of the PC's
own COM port addresses, and of IRQs that /proc/interrupts or another serial port
shows in use, and says whether the kernel makes enough serial ports; the user may
still go on. Run as root it reads /proc/ioports; for others the kernel shows only
the serial ports, PnP and PCI devices in /sys, and the tool says what it could
not check.

Safety: only control bases the jumpers can set, outside the system board's ports
000-0FF and not claimed in /proc/ioports by another driver, are ever used. One
program at a time uses the registers (it waits up to 2 s for another). A write is
recorded in ${XDG_STATE_HOME:-~/.local/state}/settings until it ends, so a write that
was cut off is reported by the next read or write; SIGTERM, SIGINT, SIGHUP, SIGQUIT,
SIGUSR1 and the other signals that end a program but can be caught wait until all 13
registers are written.

Exit status:
  0  done: read, written and verified, the card matches the file, the serial ports
     are ready (check), or /etc/serial.conf holds the lines (serial --install)
  1  the card differs from the file (verify), or holds no whole configuration to
     give Linux (serial, check)
  2  the command line or the configuration file is wrong
  3  the control base address may not be used; no port was touched
  4  the card's ports cannot be reached, or the card did not keep the write
  5  another program kept the card's registers busy
  6  the write was not confirmed
  7  serial --install would change /etc/serial.conf and needs root; nothing changed
  8  check: the kernel does not have every port at its address and IRQ yet
  9  /etc/serial.conf could not be read or written; nothing changed
  10 selftest: a port did not pass (no UART, no interrupts, data lost, or not
     tested)
  11 no card answers at the control base address (every register reads FF): the
     DF jumper is not fitted or the jumpers set another address
)";
}
