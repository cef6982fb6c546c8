#include "cli/Reporter.h"

#include <array>
#include <ostream>

namespace {

constexpr std::array<std::string_view, 13> kNoticeCodes = {
    "port_range_in_use",
    "pc_com_port",
    "irq_in_use",
    "check_coverage",
    "kernel_serial_ports",
    "control_base",
    "dry_run_unread",
    "test_restored",
    "serial_conf_header_left",
    "uart_type_left",
    "serial_conf_unreadable",
    "open_files_unseen",
    "interrupted_write",
};
static_assert(kNoticeCodes.size() == static_cast<size_t>(Notice::InterruptedWrite) + 1);

std::string Entry(std::string_view code, const std::string &text) {
    return JsonObject().Set("code", JsonString(code)).Set("message", JsonString(text)).Text();
}

// A warning's entry says whether the text calls it a warning (the user should look) or a
// note (what was or could not be checked), so that a script may pass on the one alone.
std::string Entry(std::string_view code, const std::string &text, std::string_view level) {
    return JsonObject()
        .Set("code", JsonString(code))
        .Set("message", JsonString(text))
        .Set("level", JsonString(level))
        .Text();
}

} // namespace

std::string_view NoticeCode(Notice notice) {
    return kNoticeCodes[static_cast<size_t>(notice)];
}

std::span<const std::string_view> NoticeCodes() {
    return kNoticeCodes;
}

Reporter::Reporter(std::ostream &out, std::ostream &err, bool json)
    : out_(out)
    , err_(err)
    , json_(json) {}

void Reporter::Error(ExitStatus status, const std::string &text) {
    err_ << "settings-card: " << text << "\n";
    errors_.push_back(Entry(ExitStatusCode(status), text));
}

void Reporter::Warning(Notice notice, const std::string &text) {
    err_ << "Warning: " << text << "\n";
    warnings_.push_back(Entry(NoticeCode(notice), text, "warning"));
}

void Reporter::Alert(Notice notice, const std::string &text) {
    err_ << "Warning: " << text << "\n";
    errors_.push_back(Entry(NoticeCode(notice), text));
}

void Reporter::Note(Notice notice, const std::string &text) {
    err_ << "Note: " << text << "\n";
    warnings_.push_back(Entry(NoticeCode(notice), text, "note"));
}

void Reporter::Aside(const std::string &text) {
    err_ << "Note: " << text << "\n";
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
