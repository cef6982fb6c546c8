#pragma once
// Where every word of a settings-card command goes, from one call each: results on standard
// output, errors, warnings and notes on standard error, so that a script can take the
// results alone; with --json the results go nowhere and one object says it all, errors in
// its "errors", warnings and notes in its "warnings".

#include "cli/JsonReport.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class Reporter {
public:
    // `json`: one object instead of the text results.
    Reporter(std::ostream &out, std::ostream &err, bool json);

    // The text results.
    std::ostream &Out() { return json_ ? discarded_ : out_; }
    // A question to the user, on a terminal.
    std::ostream &Ask() { return err_; }

    // "settings-card: TEXT"; among the JSON errors.
    void Error(const std::string &text);
    // "Warning: TEXT"; among the JSON warnings: the user may still go on.
    void Warning(const std::string &text);
    // "Warning: TEXT", and "warning: TEXT" among the JSON errors: a state of the card the
    // user must deal with before trusting it (a write that was cut off).
    void Alert(const std::string &text);
    // "Note: TEXT"; among the JSON warnings as "note: TEXT".
    void Note(const std::string &text);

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
    std::vector<std::string> errors_;   // JSON strings
    std::vector<std::string> warnings_; // JSON strings
};
