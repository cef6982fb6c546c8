#include "DeferredTermination.h"

namespace {

volatile sig_atomic_t pendingSignal = 0;

void NoteSignal(int signal) {
    if (pendingSignal == 0) pendingSignal = signal;
}

} // namespace

DeferredTermination::DeferredTermination() {
    pendingSignal = 0;
    struct sigaction note {};
    note.sa_handler = NoteSignal;
    sigemptyset(&note.sa_mask);
    note.sa_flags = SA_RESTART; // the writes' sleeps and file calls carry on
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &note, &previous_[i]);
}

DeferredTermination::~DeferredTermination() {
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &previous_[i], nullptr);
    if (const int signal = pendingSignal) {
        pendingSignal = 0;
        raise(signal);
    }
}

int DeferredTermination::Pending() const {
    return pendingSignal;
}
