#include "cli/Reporter.h"

#include <ostream>

Reporter::Reporter(std::ostream &out, std::ostream &err, bool json)
    : out_(out)
    , err_(err)
    , json_(json) {}

void Reporter::Error(const std::string &text) {
    err_ << "settings-card: " << text << "\n";
    errors_.push_back(JsonString(text));
}

void Reporter::Warning(const std::string &text) {
    err_ << "Warning: " << text << "\n";
    warnings_.push_back(JsonString(text));
}

void Reporter::Alert(const std::string &text) {
    err_ << "Warning: " << text << "\n";
    errors_.push_back(JsonString("warning: " + text));
}

void Reporter::Note(const std::string &text) {
    err_ << "Note: " << text << "\n";
    warnings_.push_back(JsonString("note: " + text));
}

void Reporter::Set(std::string_view key, std::string json) {
    if (json_) members_.Set(key, std::move(json));
}

std::string Reporter::JsonText(const std::vector<std::pair<std::string, std::string>> &envelope,
                               int exitStatus) const {
    JsonObject object;
    for (const auto &[key, value] : envelope)
        object.Set(key, value);
    object.Set("exit_status", JsonNumber(exitStatus))
        .Set("errors", JsonArray(errors_))
        .Set("warnings", JsonArray(warnings_));
    // The command's members after the envelope; one it sets again (its control base, when a
    // configuration file gives it) keeps the envelope's place.
    for (const auto &[key, value] : members_.Members())
        object.Set(key, value);
    return object.Text();
}
