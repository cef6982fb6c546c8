#pragma once
// Opening and reading the small files the programs take from users and from the kernel:
// their configuration files, the simulated card's state, /proc and /sys tables. Only a
// regular file is read, so a FIFO never waits for a writer and a device never floods the
// program; each caller words the outcome for its own users.

#include <cstddef>
#include <optional>
#include <string>

#include <sys/types.h>

struct RegularFileText {
    std::string text;
    int error = 0; // errno when the file could not be opened or read
    // The type bits (S_IFMT) of a file that is there but is no regular file.
    std::optional<mode_t> notRegular;
    bool tooLarge = false; // more than the limit; text holds no more than one byte past it
    explicit operator bool() const { return error == 0 && !notRegular && !tooLarge; }
};

// Opens `path` with `flags` (O_RDONLY, or O_WRONLY | O_CREAT | O_APPEND ...), non-blocking
// so that a FIFO without its other end never waits, and gives the descriptor only for a
// regular file. Otherwise -1, with errno set or notRegular the type found.
int OpenRegularFile(const std::string &path, int flags, std::optional<mode_t> &notRegular);

// The whole file, up to `limit` bytes. Files under /proc and /sys report no size, so the
// limit is checked on what is read.
RegularFileText ReadRegularFile(const std::string &path, size_t limit);
