#pragma once
// One program at a time on the card's configuration registers: a read or write sequence
// holds an exclusive flock on the back end's lock file, so two sequences never
// interleave their index and data writes. The lock goes with the open file, so a program
// that dies releases it.

#include <functional>
#include <string>

inline constexpr char kCardBusyMessage[] = "Another program is using the card's configuration "
                                           "registers; try again when it has finished.";
inline constexpr int kCardLockWaitMs = 2000;

class CardLock {
public:
    enum class Result { Taken, Busy, Failed, Cancelled };

    CardLock() = default;
    ~CardLock() { Release(); }
    CardLock(const CardLock &) = delete;
    CardLock &operator=(const CardLock &) = delete;

    // Waits up to waitMs for a program that holds it, asking `stillWaiting` (with the time
    // waited) between two tries; Cancelled when it says no. An empty path has nothing to
    // share and is always taken. Failed leaves the reason in Error().
    Result Take(const std::string &path, int waitMs = kCardLockWaitMs,
                const std::function<bool(int waitedMs)> &stillWaiting = {});
    void Release();
    // Removes the lock file, then releases it: a program waiting for it then finds that the
    // path names another file, and locks that instead.
    void RemoveAndRelease();
    const std::string &Error() const { return error_; }

private:
    bool Open(const std::string &path);

    int fd_ = -1;
    std::string path_; // of the lock held
    std::string error_;
};
