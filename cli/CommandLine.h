#pragma once
// What settings-card was asked to do, read from its arguments, and the exit statuses it
// answers with. Parsing touches no port and no file.

#include "linux/SerialConf.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum ExitStatus {
    kExitDone = 0,
    kExitDiffers = 1,         // the card does not hold what was written or what the file says
    kExitUsage = 2,           // the command line or a configuration file is wrong
    kExitRefused = 3,         // the control base may not be used; no port was touched
    kExitUnreachable = 4,     // the ports cannot be reached, or the card did not keep a write
    kExitBusy = 5,            // another program held the card's registers
    kExitNotConfirmed = 6,    // the write was not confirmed
    kExitNeedsRoot = 7,       // serial --install would change /etc/serial.conf but is not root
    kExitNotReady = 8,        // check: the kernel does not have every port where the card puts it
    kExitNotInstalled = 9,    // /etc/serial.conf could not be read or written; nothing changed
    kExitSelfTestFailed = 10, // selftest: a port did not pass its loopback test
    kExitNoCard = 11          // every register read FF: no card answers at the control base
};

// The status as --json codes an error that leads to it: "usage", "no_card", ...; the codes
// are kept across versions.
std::string_view ExitStatusCode(int status);
// The code of every status, 0 to 11.
std::span<const std::string_view> ExitStatusCodes();

struct CommandLine {
    std::string command; // probe, read, write, verify, serial, check, selftest or serve
    std::optional<uint32_t> base;
    bool json = false;
    bool configOutput = false;            // read --config
    std::string configFile;               // write/verify/serial/check --config FILE
    std::vector<std::string> assignments; // write/serial/check A=300:4 ...
    bool install = false;                 // serial --install
    std::optional<BaudClock> clock;       // serial/check/selftest --clock x1|x8
    bool yes = false;
    bool dryRun = false;
    bool check = false; // write --check: read the card and say what would change
    bool force = false; // write: even when the card already holds the configuration
    bool simulate = false;
    std::string simulatorState; // --sim=FILE
    std::string root;           // --root=DIR, with the simulator only: stands for SETTINGS_SYSROOT
    bool reportCaps = false;    // --report-caps: the capability sets, for checking the packaging
    bool help = false;
    bool version = false;
};

struct ParsedCommandLine {
    CommandLine line;
    std::string error; // empty when the line is usable
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string> &arguments);

std::string HelpText();
