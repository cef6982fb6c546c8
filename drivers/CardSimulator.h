#pragma once
// The serial card at register level, for running the program without the card. It answers
// like the card with the port-disable jumper fitted: only the low 10 address bits are
// decoded, the index port (base + 1) selects one of 16 registers and the data port
// (base + 2) reads or writes it. Registers 1-8 hold the port base addresses / 8, 9-12 the
// IRQs of ports A-D and 13 the IRQ of ports E-H.
//
// The card's state lives in a small text file so that it survives restarts and can be
// prepared by hand:
//
//     base = 300        # control base address, hex
//     driver = present  # or missing: every In gives kDriverMissing
//     reg1 = 60         # reg1 .. reg13, hex bytes, all required
//
// The file is read at construction and again by Refresh() before each register sequence,
// and rewritten atomically after every register write. A file that is malformed, cut
// short, oversized or not a regular file is left untouched and the simulator behaves as a
// missing driver. A symbolic link is followed: its target is replaced, the link stays.

#include "drivers/PortIO.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CardSimulator : public PortBackend {
public:
    struct Options {
        std::string statePath = {}; // empty: in memory only, never saved
        std::string logPath = {};   // empty: no log; a regular file, not the state file
        // Milliseconds for the log; empty: steady clock since construction.
        std::function<uint64_t()> clock = {};
    };

    static constexpr uint32_t kDefaultBase = 0x300;
    static constexpr int kRegisterCount = 16;

    CardSimulator()
        : CardSimulator(Options()) {}
    explicit CardSimulator(Options options);
    ~CardSimulator() override;
    CardSimulator(const CardSimulator &) = delete;
    CardSimulator &operator=(const CardSimulator &) = delete;

    // Configured by ORVANT_SIM_CARD (state file) and ORVANT_SIM_LOG (log file).
    static std::unique_ptr<CardSimulator> FromEnvironment();

    uint16_t In(uint32_t port) override;
    void Out(uint32_t port, uint8_t value) override;
    // Also names a failed save, until Refresh() or the next save that works.
    std::string Problem() const override;
    // The resolved state file's path + ".lock"; empty for the in-memory card.
    std::string LockPath() const;
    // Beside the state file and named after it, so each simulated card keeps its own.
    std::string RecordsPrefix() const;
    // The lock and the records of a card kept in `statePath`; empty for a card kept in
    // memory.
    static CardSite SiteFor(const std::string &statePath);
    CardSite Site() const { return SiteFor(options_.statePath); }
    // Re-reads the state file, forgets an earlier save failure and removes temporary files
    // a crash left behind. Only with the lock held: another program may be mid-save (through
    // the names earlier versions used; those of ReplaceFile name their writer).
    void Refresh();
    // The register writes since the last call reach the disk (they were only renamed into
    // place); at the end of each register sequence.
    void MakeDurable();

    // The card has a state file: it was written, or the file was given with a card in it.
    bool Kept() const;

    // Register 0-15 as stored; 0xFF for any other index.
    uint8_t Register(int index) const;
    // As the state file gives it; the card decodes it modulo 0x400.
    uint32_t Base() const { return base_; }
    bool DriverPresent() const { return driverPresent_; }
    // The state file was refused, could not be read or parsed; Problem() says why.
    bool Malformed() const { return !malformedReason_.empty(); }

private:
    void Load();
    void Save();
    void OpenLog();
    void Log(const char *direction, uint32_t port, unsigned value);
    bool Answers() const { return driverPresent_ && !Malformed(); }

    Options options_;
    uint32_t base_ = kDefaultBase;
    bool driverPresent_ = true;
    std::array<uint8_t, kRegisterCount> registers_{};
    uint8_t index_ = 0;
    uint8_t systemPort_ = 0x20; // port 0x61, an ordinary byte
    std::string malformedReason_;
    std::string unsynced_;             // the state file as last replaced, not yet synced to disk
    std::string saveProblem_;          // from the last register write; cleared by Refresh()
    bool saveFailureReported_ = false; // on stderr, once until a save succeeds
    int logFd_ = -1;
};
