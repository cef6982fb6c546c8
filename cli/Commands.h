#pragma once
// The commands of settings-card. Each says what it found and what went wrong through its
// Reporter, which words it as text or as JSON, and returns the exit status.

#include "card/CardSequences.h"
#include "card/ControlBase.h"
#include "cli/CommandLine.h"
#include "cli/Reporter.h"
#include "linux/UartLoopback.h"

#include <iosfwd>
#include <optional>
#include <string>

struct CommandContext {
    // The card, in this process; its places give the control-base rule's /proc/ioports.
    CardSession &card;
    CardPlaces places;
    std::istream &in;
    // Results, errors, warnings and notes, as text or as one JSON object.
    Reporter &report;
    bool interactive = false; // a terminal to ask the user on
    // Holds proc, sys and etc for the serial-port advice and check (SETTINGS_SYSROOT, or
    // --root with the simulator).
    std::string systemRoot = "/";
    bool administrator = false; // may change /etc/serial.conf
    // Which processes had serial devices open, as root saw it before dropping the
    // capabilities that show other processes' files; nothing for other users.
    std::optional<SerialDeviceScan> rootSerialUsers = std::nullopt;
};

int RunProbe(const CommandLine &line, const CommandContext &context);
int RunRead(const CommandLine &line, const CommandContext &context);
int RunWrite(const CommandLine &line, const CommandContext &context);
int RunVerify(const CommandLine &line, const CommandContext &context);
int RunRestore(const CommandLine &line, const CommandContext &context);
int RunSerial(const CommandLine &line, const CommandContext &context);
int RunCheck(const CommandLine &line, const CommandContext &context);
int RunSelfTest(const CommandLine &line, const CommandContext &context);
