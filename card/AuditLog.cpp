#include "card/AuditLog.h"

#include "base/HexText.h"
#include "base/MessageText.h"

#include <cerrno>
#include <cstdlib>

#include <pwd.h>
#include <syslog.h>
#include <unistd.h>

namespace {

std::string Registers(const ConfigRegisterValues &values) {
    std::string text;
    for (uint8_t value : values)
        text += (text.empty() ? "" : ",") + ToHex(value, 2);
    return text;
}

// Lines of a file, each quoted, joined with " | ".
std::string Lines(const std::vector<std::string> &lines) {
    if (lines.empty()) return "none";
    std::string text;
    for (const std::string &line : lines)
        text += (text.empty() ? "" : " | ") + Quoted(line);
    return text;
}

// Replaced by tests; otherwise lines go to the system log. Set before any thread starts.
AuditSink installedSink;

} // namespace

std::string AuditProgram() {
    return program_invocation_short_name;
}

std::string AuditUser() {
    const uid_t uid = getuid();
    const passwd *entry = getpwuid(uid);
    std::string user =
        (entry ? Printable(entry->pw_name) : std::string("?")) + " (uid " + std::to_string(uid);
    // Only root's word on who called sudo counts: anyone else could set it.
    if (const char *caller = std::getenv("SUDO_USER"); uid == 0 && caller && *caller)
        user += ", through sudo from " + Printable(caller);
    return user + ")";
}

std::string WriteAuditLine(const std::string &user, uint32_t controlBase,
                           const std::optional<ConfigRegisterValues> &before,
                           const ConfigRegisterValues &after, const std::string &result,
                           const std::string &program) {
    return (program.empty() ? std::string() : Printable(program) + ": ") + "write by " + user +
           ": card at " + ToHex(controlBase, 3) + ", registers 1-13 before " +
           (before ? Registers(*before) : std::string("unread")) + ", to write " +
           Registers(after) + ": " + Printable(result);
}

std::string SerialConfAuditLine(const std::string &user, const std::string &path,
                                const std::vector<std::string> &removed,
                                const std::vector<std::string> &added, const std::string &result,
                                const std::string &program) {
    return (program.empty() ? std::string() : Printable(program) + ": ") + "serial.conf by " +
           user + ": " + Printable(path) + ", removed " + Lines(removed) + ", added " +
           Lines(added) + ": " + Printable(result);
}

void AuditWrite(uint32_t controlBase, const std::optional<ConfigRegisterValues> &before,
                const ConfigRegisterValues &after, const std::string &result) {
    SendAuditLine(WriteAuditLine(AuditUser(), controlBase, before, after, result, AuditProgram()));
}

AuditSink ReplaceAuditSink(AuditSink sink) {
    std::swap(installedSink, sink);
    return sink;
}

void SendAuditLine(const std::string &line) {
    if (installedSink) return installedSink(line);
    openlog("settings-card", LOG_PID, LOG_USER);
    syslog(LOG_NOTICE, "%s", line.c_str());
    closelog();
}
