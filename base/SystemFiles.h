#pragma once
// Small files the card core reads and writes: kernel tables under /proc and /sys, the
// user's configuration files and the write journal. Reads refuse anything that is not a
// regular file or is too large, so a FIFO or a device never hangs or floods a program;
// writes replace a file whole (AtomicFile.h).

#include <cstddef>
#include <string>

inline constexpr size_t kSmallFileLimit = 64 * 1024;

// The folder that holds proc, sys and etc: SETTINGS_SYSROOT when it is set and not empty,
// "/" otherwise, so both programs can be shown a machine laid out in a folder.
std::string SystemRoot();

// `relative` under `root`, which is "/" on a running system and a test's folder otherwise.
std::string JoinRoot(const std::string &root, const std::string &relative);

// The whole file into `text`, or false with a reason fit for the user in `error`.
// Files under /proc and /sys report no size, so the limit is checked on what is read.
bool ReadSmallFile(const std::string &path, std::string &text, std::string &error,
                   size_t limit = kSmallFileLimit);

// Writes `text` beside `path` and renames it over `path` (creating the folder), so readers
// see the old file or the new one, never half of one. The new file keeps the owner, group,
// mode and ACL of the one it replaces, or takes those of `attributesFrom` when that is
// given. A symbolic link is followed and its target replaced.
bool WriteFileAtomically(const std::string &path, const std::string &text, std::string &error,
                         const std::string &attributesFrom = {});

// The same for a record of this program's own (a write journal, the configuration last
// written) in a folder that others may write too: a link at `path` is replaced, never
// followed, and the new file is this process's, readable by all, whoever owned the old one.
bool WriteRecordAtomically(const std::string &path, const std::string &text, std::string &error);

// Appends one short record with a single write, so a program killed between two records
// leaves whole lines.
bool AppendLine(int fd, const std::string &line);
