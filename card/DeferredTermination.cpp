#include "card/DeferredTermination.h"

#include <iterator>

namespace {

volatile sig_atomic_t pendingSignal = 0;

void NoteSignal(int signal) {
    if (pendingSignal == 0) pendingSignal = signal;
}

// Each ends the program by default and may be sent to it by a user, a terminal, a
// supervisor or a resource limit.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM,  SIGUSR1,
                                  SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,  SIGXCPU,
                                  SIGXFSZ, SIGIO,   SIGPWR,    SIGSTKFLT};

bool HasDefaultAction(int signal) {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
           current.sa_handler == SIG_DFL;
}

} // namespace

DeferredTermination::DeferredTermination() {
    pendingSignal = 0;
    std::vector<int> noted(std::begin(kEndingSignals), std::end(kEndingSignals));
    // A real-time signal that the program handles carries data for its handler, which
    // raising it again would lose; only those that would end the program wait.
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        if (HasDefaultAction(signal)) noted.push_back(signal);

    struct sigaction note {};
    note.sa_handler = NoteSignal;
    sigemptyset(&note.sa_mask);
    note.sa_flags = SA_RESTART; // the writes' sleeps and file calls carry on
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);

    replaced_.reserve(noted.size() + 1);
    const auto replace = [this](int signal, const struct sigaction &handling) {
        Replaced entry{signal, {}};
        if (sigaction(signal, &handling, &entry.previous) == 0) replaced_.push_back(entry);
    };
    for (int signal : noted)
        replace(signal, note);
    replace(SIGPIPE, ignore);
}

DeferredTermination::~DeferredTermination() {
    for (const Replaced &entry : replaced_)
        sigaction(entry.signal, &entry.previous, nullptr);
    if (const int signal = pendingSignal) {
        pendingSignal = 0;
        raise(signal);
    }
}

int DeferredTermination::Pending() const {
    return pendingSignal;
}
