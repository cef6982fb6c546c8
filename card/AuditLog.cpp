#include "card/AuditLog.h"

#include "base/HexText.h"
#include "base/MessageText.h"
#include "base/SystemFiles.h"
#include "drivers/PortIO.h"

#include <cerrno> // program_invocation_short_name
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

namespace {

// A list of lines longer than this is given as its count and a hash: the whole line must
// stay below what log daemons keep (1 KiB for some, 8 KiB for most).
constexpr size_t kListLimit = 512;
// A result longer than this is cut: it is a sentence, and its start says what happened.
constexpr size_t kResultLimit = 400;

// Replaced by tests; otherwise lines go to the system log. Set before any thread starts.
AuditSink installedSink;
std::string systemLogSocket = "/dev/log";
bool unreachableSaid = false;

std::string Registers(const ConfigRegisterValues &values) {
    std::string text;
    for (uint8_t value : values)
        text += (text.empty() ? "" : ",") + ToHex(value, 2);
    return text;
}

std::string QuotedExactly(std::string_view text) {
    return "\"" + Escaped(text) + "\"";
}

// 64-bit FNV-1a over the lines, each ended by a newline: enough to tell two lists apart.
std::string LinesHash(const std::vector<std::string> &lines) {
    uint64_t hash = 14695981039346656037ULL;
    for (const std::string &line : lines)
        for (unsigned char c : line + "\n") {
            hash ^= c;
            hash *= 1099511628211ULL;
        }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Lines of a file, each quoted, joined with " | "; a long list as its count and hash.
std::string Lines(const std::vector<std::string> &lines) {
    if (lines.empty()) return "none";
    std::string text;
    for (const std::string &line : lines)
        text += (text.empty() ? "" : " | ") + QuotedExactly(line);
    if (text.size() <= kListLimit) return text;
    return std::to_string(lines.size()) + " lines (FNV-1a " + LinesHash(lines) + ")";
}

std::string Result(const std::string &result) {
    if (result.size() <= kResultLimit) return QuotedExactly(result);
    return QuotedExactly(result.substr(0, kResultLimit)) + " (cut)";
}

std::string ProgramPrefix(const std::string &program) {
    return program.empty() ? std::string() : Escaped(program) + ": ";
}

// One datagram (or, for a daemon that listens on a stream, one connection) to the system
// log's socket, as syslog(3) sends it: "<13>Dec 13 19:40:00 settings-card[123]: LINE".
bool SendToSystemLog(const std::string &line, std::string &error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (systemLogSocket.size() >= sizeof address.sun_path) {
        error = "the path of its socket is too long";
        return false;
    }
    std::memcpy(address.sun_path, systemLogSocket.c_str(), systemLogSocket.size() + 1);
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%b %e %H:%M:%S", &local);
    const std::string message = "<" + std::to_string(LOG_USER | LOG_NOTICE) + ">" + stamp +
                                " settings-card[" + std::to_string(getpid()) + "]: " + line;
    for (const int type : {SOCK_DGRAM, SOCK_STREAM}) {
        const int fd = socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
        if (fd < 0) break;
        const bool connected =
            connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        const bool sent =
            connected &&
            send(fd, message.c_str(), message.size() + (type == SOCK_STREAM), MSG_NOSIGNAL) ==
                static_cast<ssize_t>(message.size() + (type == SOCK_STREAM));
        const int reason = errno;
        close(fd);
        if (sent) return true;
        error = systemLogSocket + ": " + std::strerror(reason);
        if (!connected && reason != EPROTOTYPE) break;
    }
    return false;
}

// The line where the system log could not take it: audit.log among the card's records.
bool AppendToRecords(const std::string &line, const CardRecords &records, std::string &path) {
    path = records.Path("audit.log");
    // Never through a link, and never into a FIFO or a device put in its place.
    const int fd = open(path.c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0660);
    if (fd < 0) return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return false;
    }
    // Every member of the card's group appends to the real card's, whoever made it.
    if (info.st_uid == geteuid() && (info.st_mode & 0660) != 0660) fchmod(fd, 0660);
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
    const bool written = AppendLine(fd, std::string(stamp) + " " + line);
    close(fd);
    return written;
}

} // namespace

std::string AuditProgram() {
    return program_invocation_short_name;
}

std::string AuditUser() {
    const uid_t uid = getuid();
    const passwd *entry = getpwuid(uid);
    std::string user =
        (entry ? Escaped(entry->pw_name) : std::string("?")) + " (uid " + std::to_string(uid);
    // Only root's word on who called sudo counts: anyone else could set it.
    if (const char *caller = std::getenv("SUDO_USER"); uid == 0 && caller && *caller)
        user += ", through sudo from " + Escaped(caller);
    return user + ")";
}

std::string WriteAuditLine(const std::string &user, uint32_t controlBase,
                           const std::optional<ConfigRegisterValues> &before,
                           const ConfigRegisterValues &after, const std::string &result,
                           const std::string &program, const std::string &simulatedCard) {
    const std::string card = simulatedCard.empty() ? "card"
                             : simulatedCard == kSimulatedInMemory
                                 ? "simulated card in memory"
                                 : "simulated card " + QuotedExactly(simulatedCard);
    return ProgramPrefix(program) + "write by " + user + ": " + Result(result) + ", " + card +
           " at " + ToHex(controlBase, 3) + ", registers 1-13 before " +
           (before ? Registers(*before) : std::string("unread")) + ", to write " + Registers(after);
}

std::string SerialConfAuditLine(const std::string &user, const std::string &path,
                                const std::vector<std::string> &removed,
                                const std::vector<std::string> &added, const std::string &result,
                                const std::string &program) {
    return ProgramPrefix(program) + "serial.conf by " + user + ": " + Result(result) + ", file " +
           QuotedExactly(path) + ", removed " + Lines(removed) + ", added " + Lines(added);
}

void AuditWrite(const CardRecords &records, uint32_t controlBase,
                const std::optional<ConfigRegisterValues> &before,
                const ConfigRegisterValues &after, const std::string &result) {
    SendAuditLine(WriteAuditLine(AuditUser(), controlBase, before, after, result, AuditProgram(),
                                 records.simulatedCard),
                  records);
}

AuditSink ReplaceAuditSink(AuditSink sink) {
    std::swap(installedSink, sink);
    return sink;
}

std::string ReplaceSystemLogSocket(std::string path) {
    std::swap(systemLogSocket, path);
    unreachableSaid = false;
    return path;
}

void SendAuditLine(const std::string &line, const CardRecords &records) {
    if (installedSink) return installedSink(line);
    std::string why;
    if (SendToSystemLog(line, why)) return;
    std::string path;
    const bool kept = AppendToRecords(line, records, path);
    if (unreachableSaid) return;
    unreachableSaid = true;
    const std::string where =
        kept ? "the audit line went to " + Printable(path) + " instead."
             : "nor could " + Printable(path) + " be written: the audit line is lost.";
    std::fprintf(stderr, "%s: the system log could not be reached (%s); %s\n",
                 program_invocation_short_name, Printable(why).c_str(), where.c_str());
}
