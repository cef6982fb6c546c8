/*
 * Finds and reads system files under a root folder that SETTINGS_SYSROOT can move, and replaces
 * files through ReplaceFile. Reading accepts only a regular file and stops once the text grows
 * past a size limit. Every failure becomes a message that names the path through Printable and the
 * reason through strerror.
 */
#include "SystemFiles.h"

#include "AtomicFile.h"
#include "MessageText.h"
#include "WriteAll.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

const char *Kind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

} // namespace

std::string SystemRoot() {
    const char *root = std::getenv("SETTINGS_SYSROOT");
    // An empty variable counts as unset, giving "/".
    return root && *root ? root : "/";
}

std::string JoinRoot(const std::string &root, const std::string &relative) {
    // JoinRoot("/tmp/sys", "etc/serial.conf") gives "/tmp/sys/etc/serial.conf". A relative part
    // starting with '/' would make std::filesystem drop the root, so such parts are written
    // without one.
    return (std::filesystem::path(root.empty() ? "/" : root) / relative).string();
}

bool ReadSmallFile(const std::string &path, std::string &text, std::string &error, size_t limit) {
    text.clear();
    // The path may come from the command line.
    const std::string shown = Printable(path);
    // O_NONBLOCK keeps the open of a named pipe from waiting for a writer; the fstat check below
    // then rejects the pipe.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = shown + ": " + Reason(errno);
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = shown + " is " + Kind(info.st_mode) + ", not a regular file";
        close(fd);
        return false;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = shown + ": " + Reason(errno);
            close(fd);
            return false;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<size_t>(got));
        // The limit is checked after each chunk of up to 4096 bytes. For a limit of 65536 the
        // message says "larger than 64 KiB".
        if (text.size() > limit) {
            error = shown + " is larger than " + std::to_string(limit / 1024) + " KiB";
            close(fd);
            return false;
        }
    }
    close(fd);
    return true;
}

namespace {
bool Replace(const std::string &path, const std::string &text, const FileReplacement &how,
             std::string &error) {
    const FileReplaced replaced = ReplaceFile(path, text, how);
    if (replaced) return true;
    // noTemporary separates a failure to create the temporary file beside the target from a
    // failure to write or replace the target itself.
    error = (replaced.noTemporary ? "cannot create a file beside " : "cannot write ") +
            Printable(path) + ": " + Reason(replaced.error);
    return false;
}
} // namespace

bool WriteFileAtomically(const std::string &path, const std::string &text, std::string &error,
                         const std::string &attributesFrom) {
    return Replace(path, text, {.attributesFrom = attributesFrom}, error);
}

bool WriteRecordAtomically(const std::string &path, const std::string &text, std::string &error) {
    return Replace(path, text, {.ownRecord = true}, error);
}

bool AppendLine(int fd, const std::string &line) {
    return WriteAll(fd, line + "\n");
}
