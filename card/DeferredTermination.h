#pragma once
// A register write that stops half-way leaves the card with a mix of old and new
// values. While one of these lives, SIGINT, SIGTERM and SIGHUP are only noted; when it
// ends, the previous handling comes back and a noted signal is raised again, so the
// program ends as asked, with all 13 registers written.

#include <csignal>

class DeferredTermination {
public:
    DeferredTermination();
    ~DeferredTermination();
    DeferredTermination(const DeferredTermination &) = delete;
    DeferredTermination &operator=(const DeferredTermination &) = delete;

    // The first signal that arrived, 0 for none.
    int Pending() const;

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction previous_[3] = {};
};
