#pragma once
// The serial-lock convention: /run/lock/LCK..ttyS4 holds the process id of the program that
// has /dev/ttyS4, as ten ASCII characters and a newline ("      1234\n"); some old programs
// wrote a binary int instead. A program that finds a live holder's lock leaves the device
// alone; a lock whose process is gone, or that names none, is stale and may be taken over.

#include <string>

struct SerialLockFinding {
    enum class State {
        Free,       // no lock file
        Held,       // a live process holds it
        Stale,      // its process is gone, or it names none
        Unreadable, // not a lock file this program can read: a symbolic link, a FIFO, ...
        Failed,     // this program could not make its own (SerialLock only)
    };
    State state = State::Free;
    long pid = 0;    // the holder, for Held and a dead one for Stale
    std::string why; // for Unreadable, and what a stale lock held
};

// Whether process `pid` is there (another user's included).
bool ProcessAlive(long pid);

// What the lock file at `path` says, without following a link or opening a FIFO.
SerialLockFinding InspectSerialLock(const std::string &path);

// This process's lock on a device, taken as the convention has it: created whole when there
// is none; a stale one replaced at once, so that no moment passes without a lock there; a
// live holder's respected, also one that appears while this one is taken. Removed again, if
// it is still this process's, when it goes.
class SerialLock {
public:
    explicit SerialLock(std::string path);
    ~SerialLock();
    SerialLock(const SerialLock &) = delete;
    SerialLock &operator=(const SerialLock &) = delete;

    bool Held() const { return held_; }
    // Why it is not held: the live holder, or what kept the lock from being made.
    const SerialLockFinding &Refusal() const { return refusal_; }

private:
    bool Take();

    std::string path_;
    bool held_ = false;
    SerialLockFinding refusal_;
};
