#pragma once
// Reading and writing the card as both programs do it, with every rule that protects the
// hardware: a session that allows the control base and holds the card (CardSession.h), no
// write into a missing driver, an interrupted write never silent, a write that the card did
// not keep never reported as done. The programs only word the outcome for their users.

#include "card/CardSession.h"
#include "card/ConfigRegisters.h"
#include "card/WriteJournal.h"

#include <optional>
#include <string>
#include <vector>

enum class CardStatus {
    Done,
    Refused,       // the control base is not allowed; no port was touched
    Busy,          // another program holds the card's lock
    DriverMissing, // the ports cannot be reached; message says why
    Failed,        // anything else that kept the sequence from being done
    Differs,       // written, but the read-back differs
    Cancelled,     // the user gave up waiting for another program; nothing was done
};

struct CardOutcome {
    CardStatus status = CardStatus::Done;
    std::string message;
    // A journal of an earlier write that did not finish.
    std::optional<InterruptedWrite> interrupted;
};

struct CardReading : CardOutcome {
    ConfigRegisterValues registers{}; // the first `count` of them read
};

struct CardWriting : CardOutcome {
    // Registers (1 to 8) that read back otherwise than written.
    std::vector<int> differing;
};

// Reads registers 1 to `count` at `controlBase`.
CardReading ReadCard(CardSession &card, uint32_t controlBase, int count);

// Writes registers 1 to 13 on the 10 ms grid of `pacing`, then reads back the port bases
// (registers 1 to 8). Termination signals wait until the writes are done. Every write, from
// whichever program and however it ends, leaves one audit line (AuditLog.h), with `before`
// as what the card held when the caller read it; a `before` that differs from `values` is
// kept as the card's previous configuration (SavePreviousConfiguration) before the first
// register is written.
CardWriting WriteCard(CardSession &card, uint32_t controlBase, const ConfigRegisterValues &values,
                      const RegisterPacing &pacing,
                      const std::optional<ConfigRegisterValues> &before = std::nullopt);

// How a write ended, as its audit line and settings-card's JSON "result" say it: "written
// and verified", "failed: WHY", ...
std::string WriteResult(const CardWriting &writing);
