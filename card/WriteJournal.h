#pragma once
// A record of a register write in progress, so that an interrupted write is never
// silent. Before the first of the 13 writes the intended values go into a journal among
// the card's records (written atomically); each register written is appended, and why the
// write stopped when the writing program can still say; after the last the journal is
// removed. A journal still there at the next read or write of the same
// control base means the card may hold a mix of old and new values. The real card's
// records are shared by everyone who may use the card; a simulated card's lie beside it.

#include "card/ConfigRegisters.h"
#include "card/PortConfiguration.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// ${XDG_STATE_HOME:-~/.local/state}/settings
std::string DefaultStateFolder();

// Where the records of writes to one card are kept: files in `folder` whose names start
// with `prefix`: /var/lib/settings-card/write-journal-300.txt for the real card,
// /x/card.txt.written-300.conf beside a simulated card's state file /x/card.txt, and
// ~/.local/state/settings/written-300.conf for a simulated card kept in memory.
struct CardRecords {
    // A folder of the records' own.
    CardRecords(std::string folder) // NOLINT: a folder stands for its records
        : folder(std::move(folder)) {}
    CardRecords(std::string folder, std::string prefix)
        : folder(std::move(folder))
        , prefix(std::move(prefix)) {}
    // From a back end's records prefix: "/var/lib/settings-card/", "/x/card.txt.".
    static CardRecords FromPrefix(const std::string &prefix);

    std::string folder;
    std::string prefix;
    // The simulated card's state file (CardSite::simulatedCard); empty for the real card.
    std::string simulatedCard;
    std::string Path(const std::string &name) const;
};

struct InterruptedWrite {
    uint16_t controlBase = 0;
    // The last register known written, 0 when none was.
    int lastWritten = 0;
    // The values the write was for; empty when the journal could not be read.
    std::optional<ConfigRegisterValues> intended;
    std::string path;
    // Why it stopped, when the program writing it could still say (a helper that died, a
    // refused request); empty when that program was itself cut off.
    std::string reason = {};
};

std::optional<InterruptedWrite> FindInterruptedWrite(const CardRecords &records,
                                                     uint16_t controlBase);
// "The last write to the card at 300 stopped after register 5 of 13 ..."
std::string DescribeInterruptedWrite(const InterruptedWrite &interrupted);

// The configuration last written completely to the card at `controlBase`, kept in the
// state folder so that the ports can be checked against the kernel after the restart, when
// the DF jumper is out and the registers no longer answer.
bool SaveWrittenConfiguration(const CardRecords &records, uint16_t controlBase,
                              const ConfigRegisterValues &values, std::string &error);
// That configuration, if one was kept and is still readable.
std::optional<PortConfiguration> LoadWrittenConfiguration(const CardRecords &records,
                                                          uint16_t controlBase);

// Where a write keeps the configuration the card held before it ("previous-300.conf"
// among the card's records), so that it can be written back (settings-card restore).
std::string PreviousConfigurationPath(const CardRecords &records, uint16_t controlBase);
bool SavePreviousConfiguration(const CardRecords &records, uint16_t controlBase,
                               const ConfigRegisterValues &values, std::string &error);

class WriteJournal {
public:
    WriteJournal() = default;
    ~WriteJournal();
    WriteJournal(const WriteJournal &) = delete;
    WriteJournal &operator=(const WriteJournal &) = delete;

    // Records the intended values; false (with the reason) when that is impossible, and
    // then nothing may be written.
    bool Begin(const CardRecords &records, uint16_t controlBase, const ConfigRegisterValues &values,
               std::string &error);
    void Written(int registerNumber);
    // The write cannot go on: why, for the next program that finds the journal.
    void Stopped(const std::string &reason);
    // All 13 written: the journal goes.
    void Finish();

private:
    std::string path_;
    int fd_ = -1;
};
