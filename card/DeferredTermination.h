#pragma once
// A register write that stops half-way leaves the card with a mix of old and new
// values. While one of these lives, the signals that end a program by default and that can
// be caught are only noted (a real-time one only while the program leaves it at its
// default); when it ends, the previous handling comes back and the first noted signal is
// raised again, so the program ends as asked, with all 13 registers written. SIGPIPE is
// ignored meanwhile instead, so that a write to a closed pipe fails with EPIPE and the
// writes go on.
//
// Left alone: SIGKILL and SIGSTOP, which cannot be caught; SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGTRAP and SIGSYS, which the program's own instructions raise and after which
// it must not carry on; and SIGABRT, which it raises itself to stop at once.

#include <csignal>
#include <vector>

class DeferredTermination {
public:
    DeferredTermination();
    ~DeferredTermination();
    DeferredTermination(const DeferredTermination &) = delete;
    DeferredTermination &operator=(const DeferredTermination &) = delete;

    // The first signal that arrived, 0 for none.
    int Pending() const;

private:
    struct Replaced {
        int signal;
        struct sigaction previous;
    };
    std::vector<Replaced> replaced_;
};
