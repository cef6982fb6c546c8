#pragma once
// Writes all of `data` to `fd`, carrying on after short writes and interrupted calls; false
// (with errno) when the descriptor refuses. One write() per call where the kernel allows, so
// lines appended to a shared log or journal stay whole.

#include <cerrno>
#include <string_view>

#include <unistd.h>

inline bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}
