#include "card/CardLock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr auto kRetryInterval = std::chrono::milliseconds(10);
}

CardLock::Result CardLock::Take(const std::string &path, int waitMs,
                                const std::function<bool(int waitedMs)> &stillWaiting) {
    Release();
    error_.clear();
    if (path.empty()) return Result::Taken;

    // A simulated card's folder may not exist before its first write.
    std::error_code ignored; // opening reports what went wrong
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (!Open(path)) return Result::Failed;
        for (;;) {
            if (flock(fd_, LOCK_EX | LOCK_NB) == 0) break;
            if (errno != EWOULDBLOCK && errno != EINTR) {
                error_ =
                    "Cannot lock the card's lock file " + path + ": " + std::strerror(errno) + ".";
                Release();
                return Result::Failed;
            }
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) {
                Release();
                return Result::Busy;
            }
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
            if (stillWaiting && !stillWaiting(static_cast<int>(waited.count()))) {
                Release();
                return Result::Cancelled;
            }
            std::this_thread::sleep_for(kRetryInterval);
        }
        // A lock file removed or replaced while we waited locks nothing that the next
        // program would see: lock the one the path names now.
        struct stat held {
        }, named{};
        if (fstat(fd_, &held) == 0 && lstat(path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            path_ = path;
            return Result::Taken;
        }
        Release();
        if (std::chrono::steady_clock::now() >= deadline) return Result::Busy;
    }
}

bool CardLock::Open(const std::string &path) {
    // Read-only is enough for flock, so a lock file made by another user still works.
    // O_NONBLOCK: a FIFO planted under the lock's name must not hang us. An existing file is
    // opened without O_CREAT, which a sticky folder refuses for another user's file
    // (fs.protected_regular); a missing one is made, unless another program just did.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
    fd_ = open(path.c_str(), flags);
    if (fd_ < 0 && errno == ENOENT) {
        fd_ = open(path.c_str(), flags | O_CREAT | O_EXCL, 0644);
        if (fd_ < 0 && errno == EEXIST) fd_ = open(path.c_str(), flags);
    }
    if (fd_ < 0) {
        error_ = "Cannot open the card's lock file " + path + ": " + std::strerror(errno) + ".";
        return false;
    }
    struct stat info {};
    if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        error_ = "The card's lock file " + path + " is not a regular file; remove it.";
        Release();
        return false;
    }
    return true;
}

void CardLock::Release() {
    if (fd_ >= 0) close(fd_); // closing drops the flock
    fd_ = -1;
    path_.clear();
}

void CardLock::RemoveAndRelease() {
    if (fd_ >= 0 && !path_.empty()) unlink(path_.c_str());
    Release();
}
