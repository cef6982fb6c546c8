#pragma once
// The commands of settings-card in one table: each one's name, what runs it, whether it
// needs the control base, whether it takes the ports as A=300:4 ... words, the options it
// takes and its lines of --help. The parser's checks, the dispatch, --help and the test that
// holds the bash completion and the manual to the commands all read it.

#include "cli/Commands.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct CommandEntry {
    // When the command needs --base (or BASE = in a file) to go on.
    enum class Base {
        Never,            // probe, serve
        Always,           // read
        UnlessInFile,     // write, verify: a configuration file may carry it
        UnlessPortsGiven, // serial, check, selftest: it reads the ports from the card
    };

    std::string_view name;
    // Runs the command; serve, which answers on its session alone, has none.
    int (*run)(const CommandLine &line, const CommandContext &context) = nullptr;
    Base base = Base::Never;
    bool takesPorts = false; // A=300:4 ... EFGH=5, or --config FILE
    bool needsPorts = false; // write: the ports are what it is for
    bool needsFile = false;  // verify: a file to compare with
    bool asksFirst = false;  // write: asks on a terminal before it acts
    bool takesJson = true;   // --json
    // Options beyond those every command takes (--sim, --root with --sim, --json, --help),
    // with the value they want: "--base BASE", "--config FILE", "--clock x1|x8", "--yes".
    std::vector<std::string_view> options = {};
    // The command's lines under "Commands:" in --help.
    std::string_view help;

    // Whether it takes the option named `flag` ("--config").
    bool Takes(std::string_view flag) const;
    bool HandsPortsToLinux() const { return base == Base::UnlessPortsGiven; }
};

std::span<const CommandEntry> CommandTable();
// The command called `name`; nothing for a word that is none.
const CommandEntry *FindCommandEntry(std::string_view name);
// "write, verify, serial, check and selftest": the commands that take `option` ("--config
// FILE"), as the parser's messages name them.
std::string CommandsTaking(std::string_view option);
