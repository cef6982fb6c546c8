#pragma once
// The commands of settings-card. Each prints what the user asked for on `out`, problems
// on `err`, and returns the exit status.

#include "CardSequences.h"
#include "CommandLine.h"
#include "PortIO.h"

#include <iosfwd>

struct CommandContext {
    PortBackend &ports;
    CardPlaces places;
    std::istream &in;
    std::ostream &out;
    std::ostream &err;
    bool interactive = false; // a terminal to ask the user on
};

int RunProbe(const CommandContext &context);
int RunRead(const CommandLine &line, const CommandContext &context);
int RunWrite(const CommandLine &line, const CommandContext &context);
int RunVerify(const CommandLine &line, const CommandContext &context);
