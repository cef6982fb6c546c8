/*
 * Turns the outcomes of RegularFile and AtomicFile into true or false with a sentence for the
 * user, always passing the path through Printable. SystemRoot and JoinRoot build paths under a
 * root taken from the environment. Both atomic writers go through Replace and differ only in the
 * FileReplacement options they pass.
 */
#include "base/SystemFiles.h"

#include "base/AtomicFile.h"
#include "base/MessageText.h"
#include "base/RegularFile.h"
#include "base/WriteAll.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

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
    // An empty value counts as unset.
    return root && *root ? root : "/";
}

std::string JoinRoot(const std::string &root, const std::string &relative) {
    // `relative` must not start with '/': std::filesystem's operator/ lets an absolute path
    // replace the root, so JoinRoot("/tmp/t", "/proc") gives "/proc".
    return (std::filesystem::path(root.empty() ? "/" : root) / relative).string();
}

bool ReadSmallFile(const std::string &path, std::string &text, std::string &error, size_t limit) {
    RegularFileText file = ReadRegularFile(path, limit);
    // Cleared first, so a failed read leaves `text` empty rather than stale.
    text.clear();
    if (file) {
        text = std::move(file.text);
        return true;
    }
    // The path may come from the command line.
    const std::string shown = Printable(path);
    if (file.notRegular)
        error = shown + " is " + Kind(*file.notRegular) + ", not a regular file";
    else if (file.tooLarge)
        error = shown + " is larger than " + std::to_string(limit / 1024) + " KiB";
    else
        error = shown + ": " + Reason(file.error);
    return false;
}

namespace {
bool Replace(const std::string &path, const std::string &text, const FileReplacement &how,
             std::string &error) {
    const FileReplaced replaced = ReplaceFile(path, text, how);
    if (replaced) return true;
    // noTemporary tells whether the temporary file beside `path` could not be made, or whether
    // writing or renaming failed.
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
    // The newline is joined to the line first, so both go to WriteAll as one buffer.
    return WriteAll(fd, line + "\n");
}
