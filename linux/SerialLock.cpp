/*
 * Reads and takes device lock files in the convention the header describes. InspectSerialLock
 * classifies a lock without following a link. It reads at most 64 bytes and takes the pid either
 * from the text form or from a binary int of exactly sizeof(int) bytes. SerialLock's constructor
 * runs Take, which writes this process's lock into a temporary file beside the lock. Take then
 * hard-links that file into place, or renames it over a stale lock, so the lock file never appears
 * half written; the destructor removes the lock only while it still names this process.
 */
#include "linux/SerialLock.h"

#include "base/SystemFiles.h"
#include "base/Wording.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "      1234\n": blanks, digits and a newline, with a digit among them.
bool IsTextPid(const std::string &text) {
    // A digit is required, so an empty or all-blank file is not text; unless it is exactly
    // sizeof(int) bytes it leaves pid 0, which InspectSerialLock calls stale because it names no
    // process.
    bool digit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c != ' ' && c != '\n')
            return false;
    }
    return digit;
}

// The lock's text for this process.
std::string OwnLockText() {
    char text[16];
    // %10ld pads to ten characters: pid 1234 gives "      1234\n", eleven bytes with the newline,
    // which the 16-byte buffer holds with its terminator.
    std::snprintf(text, sizeof text, "%10ld\n", static_cast<long>(getpid()));
    return text;
}

// Writes this process's lock into a new file of its own beside `path`, to be linked or
// renamed into place whole; empty when it cannot be made.
std::string MakeOwnLockFile(const std::string &path) {
    const size_t slash = path.rfind('/');
    // The temporary is LTMP.<pid> in the lock's folder. A leftover with this pid from an earlier
    // run is unlinked first, because O_EXCL would otherwise refuse to create it.
    const std::string temporary =
        (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "LTMP." +
        std::to_string(getpid());
    unlink(temporary.c_str());
    const int fd =
        open(temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return {};
    const std::string text = OwnLockText();
    // A short write counts as failure, and the partial file is unlinked, so no lock ever holds
    // part of a pid.
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    if (!written) {
        unlink(temporary.c_str());
        return {};
    }
    return temporary;
}

bool IsOwnLock(const std::string &path) {
    // Reads the lock back: after a link or rename, only this check shows whose lock actually
    // stands there.
    const SerialLockFinding finding = InspectSerialLock(path);
    return finding.pid == getpid();
}

} // namespace

bool ProcessAlive(long pid) {
    // Signal 0 only tests for the process; EPERM means it exists under another user, so it counts
    // as alive. Zero and negative pids are never alive, which keeps kill from addressing process
    // groups.
    return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

SerialLockFinding InspectSerialLock(const std::string &path) {
    SerialLockFinding finding;
    struct stat info {};
    // lstat, so a symbolic link is seen as itself and not followed; a missing file is Free with
    // pid 0.
    if (lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return finding;
        finding.state = SerialLockFinding::State::Unreadable;
        finding.why = std::strerror(errno);
        return finding;
    }
    // Only regular files are read; a FIFO is never opened.
    if (!S_ISREG(info.st_mode)) {
        finding.state = SerialLockFinding::State::Unreadable;
        finding.why = Worded(S_ISLNK(info.st_mode)    ? Phrase("SerialLock", "a symbolic link")
                             : S_ISFIFO(info.st_mode) ? Phrase("SerialLock", "a FIFO")
                                                      : Phrase("SerialLock", "not a regular file"));
        return finding;
    }
    std::string text, error;
    if (!ReadSmallFile(path, text, error, 64)) {
        finding.state = SerialLockFinding::State::Unreadable;
        finding.why = error;
        return finding;
    }
    // The text form is tried first. Otherwise a file of exactly sizeof(int) bytes is read as a
    // binary pid in this machine's byte order; any other content leaves pid 0.
    if (IsTextPid(text)) {
        finding.pid = std::strtol(text.c_str(), nullptr, 10);
    } else if (text.size() == sizeof(int)) {
        int binary = 0;
        std::memcpy(&binary, text.data(), sizeof binary);
        finding.pid = binary;
    }
    // This process's own pid counts as held without the kill check.
    if (finding.pid == getpid() || ProcessAlive(finding.pid)) {
        finding.state = SerialLockFinding::State::Held;
    } else {
        finding.state = SerialLockFinding::State::Stale;
        finding.why = finding.pid > 0 ? Worded(Phrase("SerialLock", "process %1 is gone"),
                                               {std::to_string(finding.pid)})
                                      : Worded(Phrase("SerialLock", "it names no process"));
    }
    return finding;
}

SerialLock::SerialLock(std::string path)
    : path_(std::move(path)) {
    held_ = Take();
}

SerialLock::~SerialLock() {
    // held_ is true only when Take succeeded. A lock that another process put in place meanwhile
    // is left alone.
    if (held_ && IsOwnLock(path_)) unlink(path_.c_str());
}

// Up to two attempts. A lock that vanishes between the failed link and the inspection sends the
// loop round again. A Held or Unreadable lock becomes the refusal, and a Stale one is replaced by
// rename.
bool SerialLock::Take() {
    const std::string own = MakeOwnLockFile(path_);
    if (own.empty()) {
        refusal_.state = SerialLockFinding::State::Failed;
        refusal_.why =
            Worded(Phrase("SerialLock", "it could not be made: %1"), {std::strerror(errno)});
        return false;
    }
    bool taken = false;
    // A lock that goes while this one is taken is tried for once more.
    for (int attempt = 0; attempt < 2 && !taken; ++attempt) {
        // link fails with EEXIST whenever any lock is there, so making the lock and checking for
        // an existing one are a single atomic step.
        if (link(own.c_str(), path_.c_str()) == 0) {
            taken = true;
            break;
        }
        if (errno != EEXIST) {
            refusal_.state = SerialLockFinding::State::Failed;
            refusal_.why =
                Worded(Phrase("SerialLock", "it could not be made: %1"), {std::strerror(errno)});
            break;
        }
        const SerialLockFinding found = InspectSerialLock(path_);
        if (found.state == SerialLockFinding::State::Free) continue;
        if (found.state != SerialLockFinding::State::Stale) {
            refusal_ = found;
            break;
        }
        // The stale lock is replaced whole: there is a lock file at every moment, and a
        // program that took it over meanwhile is seen below.
        if (rename(own.c_str(), path_.c_str()) != 0) {
            refusal_.state = SerialLockFinding::State::Failed;
            refusal_.why = Worded(Phrase("SerialLock", "its stale lock could not be replaced: %1"),
                                  {std::strerror(errno)});
            break;
        }
        // Another program may take over the stale lock just after this rename; reading the lock
        // back shows that, and its finding becomes the refusal.
        if (!IsOwnLock(path_)) {
            refusal_ = InspectSerialLock(path_);
            return false;
        }
        // The rename moved the temporary into place, so there is no temporary left to unlink.
        return true;
    }
    // After a successful link the temporary is a second name for the lock file; unlinking it
    // leaves the lock in place.
    unlink(own.c_str());
    return taken;
}
