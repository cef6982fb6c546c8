#pragma once
// The commands of settings-card. Each prints what the user asked for on `out`, and notes,
// warnings, errors and its question on `err`, so that a script can take the results
// alone; it returns the exit status.

#include "card/CardSequences.h"
#include "card/ControlBase.h"
#include "cli/CommandLine.h"
#include "cli/JsonReport.h"
#include "linux/UartLoopback.h"

#include <iosfwd>
#include <optional>
#include <string>

// What --json prints at the end: the command's findings and its errors.
struct JsonRun {
    JsonObject object;
    std::vector<std::string> errors; // JSON strings
};

struct CommandContext {
    // The card, in this process; its places give the control-base rule's /proc/ioports.
    CardSession &card;
    CardPlaces places;
    std::istream &in;
    std::ostream &out;
    std::ostream &err;
    bool interactive = false; // a terminal to ask the user on
    // Holds proc, sys and etc for the serial-port advice and check (SETTINGS_SYSROOT, or
    // --root with the simulator).
    std::string systemRoot = "/";
    bool administrator = false; // may change /etc/serial.conf
    // Which processes had serial devices open, as root saw it before dropping the
    // capabilities that show other processes' files; nothing for other users.
    std::optional<SerialDeviceUsers> rootSerialUsers = std::nullopt;
    // With --json: where the commands put what the JSON object reports. Their text then
    // goes nowhere (`out` discards it) and diagnostics still go to `err`.
    JsonRun *json = nullptr;
};

int RunProbe(const CommandLine &line, const CommandContext &context);
int RunRead(const CommandLine &line, const CommandContext &context);
int RunWrite(const CommandLine &line, const CommandContext &context);
int RunVerify(const CommandLine &line, const CommandContext &context);
int RunSerial(const CommandLine &line, const CommandContext &context);
int RunCheck(const CommandLine &line, const CommandContext &context);
int RunSelfTest(const CommandLine &line, const CommandContext &context);
