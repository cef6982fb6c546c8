/*
 * Keeps every command of settings-card in one fixed table, with lookups over it. Each entry sets
 * only the members that differ from CommandEntry's defaults. Takes matches an option by its flag
 * word alone, while CommandsTaking matches the whole option text with its value. FindCommandEntry
 * and CommandsTaking scan the table in order, so the table's order is the order in which messages
 * name the commands.
 */
#include "cli/CommandTable.h"

#include <algorithm>
#include <array>

namespace {

using Base = CommandEntry::Base;

// The 9 must match the count of entries: more will not compile, while fewer leave default entries
// with empty names and no runner. Designated initializers must follow the order in which
// CommandEntry declares its members. Each help text is a raw string that ends in a newline, with
// continuation lines indented so the descriptions line up in one column. serve has no run function
// and refuses --json. write alone sets needsPorts, and verify alone needsFile.
const std::array<CommandEntry, 9> kCommands = {{
    {.name = "probe",
     .run = RunProbe,
     .help = R"(  probe                          say whether the card's ports can be reached, and if
                                 not, why
)"},
    {.name = "read",
     .run = RunRead,
     .base = Base::Always,
     .options = {"--base BASE", "--config"},
     .help = R"(  read --base BASE               read the ports' base addresses and IRQs
       [--config]                as a configuration file to edit
)"},
    {.name = "write",
     .run = RunWrite,
     .base = Base::UnlessInFile,
     .takesPorts = true,
     .needsPorts = true,
     .asksFirst = true,
     .options = {"--base BASE", "--config FILE", "--yes", "--dry-run", "--check", "--force"},
     .help = R"(  write [--base BASE] --config FILE
                                 (BASE = in the file stands for --base)
  write --base BASE A=300:4 B=308:3 C=310:A D=318:B E=320 F=328 G=330 H=338 EFGH=5
                                 check, show and confirm, then write the 13 registers
                                 on a 10 ms grid and read the bases back
       [--yes]                   write without asking (needed without a terminal)
       [--dry-run]               print the 13 register writes and touch no port
       [--check]                 read the card and say, port by port, what the write
                                 would change; write nothing
       [--force]                 write even when the card already holds the ports
                                 (without it such a write changes nothing and says so)
)"},
    {.name = "restore",
     .run = RunRestore,
     .base = Base::Always,
     .asksFirst = true,
     .options = {"--base BASE", "--yes", "--dry-run", "--check", "--force"},
     .help = R"(  restore --base BASE            write back the configuration the last write from
                                 this computer replaced (each write that changes the
                                 card keeps it), as write does: checked, shown and
                                 confirmed; --yes, --dry-run, --check and --force as
                                 for write
)"},
    {.name = "verify",
     .run = RunVerify,
     .base = Base::UnlessInFile,
     .needsFile = true,
     .options = {"--base BASE", "--config FILE"},
     .help = R"(  verify [--base BASE] --config FILE
                                 compare the card with a configuration file (the
                                 ports it leaves out are not compared)
)"},
    {.name = "serial",
     .run = RunSerial,
     .base = Base::UnlessPortsGiven,
     .takesPorts = true,
     .options = {"--base BASE", "--config FILE", "--clock x1|x8", "--install", "--check"},
     .help = R"(  serial --base BASE | --config FILE | A=300:4 ...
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
                                 as /etc/serial.conf.bak), once setserial is
                                 installed; without root, show what would change
       [--check]                 with --install: say what the merge would change;
                                 write nothing
)"},
    {.name = "check",
     .run = RunCheck,
     .base = Base::UnlessPortsGiven,
     .takesPorts = true,
     .options = {"--base BASE", "--config FILE", "--clock x1|x8"},
     .help = R"(  check --base BASE | --config FILE | A=300:4 ...
                                 after the restart: whether the kernel has each port at
                                 its address and IRQ with a UART found there, and the
                                 commands that fix it where not; with --base alone,
                                 against what was last written to the card from this
                                 computer
       [--clock x1|x8]           the baud clock the fix commands give
)"},
    {.name = "selftest",
     .run = RunSelfTest,
     .base = Base::UnlessPortsGiven,
     .takesPorts = true,
     .options = {"--base BASE", "--config FILE", "--clock x1|x8", "--force"},
     .help = R"(  selftest --base BASE | --config FILE | A=300:4 ...
                                 after the restart: for each port, loop its UART back
                                 on itself (nothing leaves the connector), send a
                                 pattern, read it back and watch its IRQ fire; needs
                                 access to /dev/ttyS* (the group dialout), skips a
                                 device another program has open or locked, and gives
                                 each device its settings back
       [--clock x1|x8]           accepted as for serial and check
       [--force]                 test a port even where a program of another user may
                                 have it open (only root sees every program's files)
)"},
    {.name = "serve",
     .takesJson = false,
     .help = R"(  serve                          for Settings: answer its port requests on standard
                                 input and output, one line each
)"},
}};

// "--config" of "--config FILE".
std::string_view Flag(std::string_view option) {
    // When there is no space, find gives npos and substr keeps the whole text: "--yes" stays
    // "--yes", while "--clock x1|x8" gives "--clock".
    return option.substr(0, option.find(' '));
}

} // namespace

bool CommandEntry::Takes(std::string_view flag) const {
    // Because only the flag word is compared, Takes("--config") is true both for read's bare
    // "--config" and for write's "--config FILE".
    return std::any_of(options.begin(), options.end(),
                       [flag](std::string_view option) { return Flag(option) == flag; });
}

std::span<const CommandEntry> CommandTable() {
    // The span views the static array, so it stays valid for the life of the program.
    return kCommands;
}

// An exact, case-sensitive match by linear scan. The pointer points into the static table and must
// not be freed; an unknown or empty word gives nullptr.
const CommandEntry *FindCommandEntry(std::string_view name) {
    for (const CommandEntry &command : kCommands)
        if (command.name == name) return &command;
    return nullptr;
}

std::string CommandsTaking(std::string_view option) {
    std::vector<std::string_view> names;
    for (const CommandEntry &command : kCommands)
        if (std::find(command.options.begin(), command.options.end(), option) !=
            command.options.end())
            names.push_back(command.name);
    std::string text;
    // Joins the names with ", " and puts " and " before the last. For write, verify and serial:
    // "write", then ", verify", then " and serial". One name stands alone, and no match gives an
    // empty string.
    for (size_t i = 0; i < names.size(); ++i)
        text += std::string(i == 0                  ? ""
                            : i + 1 == names.size() ? " and "
                                                    : ", ") +
                std::string(names[i]);
    return text;
}
