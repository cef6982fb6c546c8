#pragma once
// Where every word of a settings-card command goes, from one call each: results on standard
// output, errors, warnings and notes on standard error, so that a script can take the
// results alone; with --json the results go nowhere and one object says it all, errors in
// its "errors", warnings and notes in its "warnings", each with a code that stays the same
// when its words change.

#include "cli/CommandLine.h"
#include "cli/JsonReport.h"

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What a warning or note is about, as --json names it (settings-card(8), JSON OUTPUT).
// Codes are kept across versions: a new kind of warning gets a new code.
enum class Notice {
    PortRangeInUse,       // another device holds a port's range
    PcComPort,            // a port lies where the PC's own COM port is looked for
    IrqInUse,             // another device uses an IRQ the card is given
    CheckCoverage,        // what the checks against other devices read, or could not
    KernelSerialPorts,    // how many serial ports the kernel makes, or why it is not known
    ControlBase,          // what is known of the control base's ports
    DryRunUnread,         // --dry-run read no port
    TestRestored,         // a killed self-test's device was given its settings back
    SerialConfHeaderLeft, // serial.conf's first line is left out
    UartTypeLeft,         // a forced UART type is left out of a card port's line
    SerialConfUnreadable, // /etc/serial.conf or the devices it names could not be read
    OpenFilesUnseen,      // other users' open serial devices could not be looked at
    InterruptedWrite,     // the last write to the card was cut off (among the errors)
};

// "port_range_in_use", ...
std::string_view NoticeCode(Notice notice);
// Every code, in the order of the enumeration.
std::span<const std::string_view> NoticeCodes();

class Reporter {
public:
    // `json`: one object instead of the text results.
    Reporter(std::ostream &out, std::ostream &err, bool json);

    // The text results.
    std::ostream &Out() { return json_ ? discarded_ : out_; }
    // A question to the user, on a terminal.
    std::ostream &Ask() { return err_; }

    // "settings-card: TEXT"; among the JSON errors, coded as the exit status it leads to.
    void Error(ExitStatus status, const std::string &text);
    // "Warning: TEXT"; among the JSON warnings: the user may still go on.
    void Warning(Notice notice, const std::string &text);
    // "Warning: TEXT", and among the JSON errors: a state of the card the user must deal
    // with before trusting it (a write that was cut off).
    void Alert(Notice notice, const std::string &text);
    // "Note: TEXT"; among the JSON warnings.
    void Note(Notice notice, const std::string &text);
    // "Note: TEXT" alone: for a fact the JSON object gives as a member of its own.
    void Aside(const std::string &text);

    // A member of the JSON object; nothing without --json.
    void Set(std::string_view key, std::string json);
    bool Json() const { return json_; }

    // The object with its envelope first: what the command set, then the exit status, the
    // errors and the warnings.
    std::string JsonText(const std::vector<std::pair<std::string, std::string>> &envelope,
                         int exitStatus) const;

private:
    std::ostream &out_;
    std::ostream &err_;
    bool json_ = false;
    std::ostream discarded_{nullptr};
    JsonObject members_;
    std::vector<std::string> errors_;   // JSON objects
    std::vector<std::string> warnings_; // JSON objects
};
