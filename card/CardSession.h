#pragma once
// One program's turn at the card's configuration registers. Begin checks the control base
// and takes the card's lock, or says why not (Busy, Refused, Failed); In and Out then reach
// the card's index and data ports; End gives the card back. Both programs reach the card
// through a session: settings-card in its own process (LocalCardSession), the GUI through
// settings-card serve (ServedCardSession), whose server runs a LocalCardSession of its own.
// So the rules that protect the hardware sit in one place, LocalCardSession::Begin.

#include "base/SystemFiles.h"
#include "card/CardLock.h"
#include "card/ControlBase.h"
#include "card/WriteJournal.h"
#include "drivers/PortIO.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CardSimulator;

// Where the core looks on this system; tests point both at folders of their own.
struct CardPlaces {
    // Holds proc/ioports for the control-base rule. With real ports only "/" may be used:
    // a folder of the user's choosing could hide another device's claim.
    std::string root = SystemRoot();
    // The records of writes (the journal, the configuration last written); empty: where
    // the session keeps them for its card (CardSession::Records).
    std::string stateFolder;
    int lockWaitMs = kCardLockWaitMs;
    // /proc/ioports as root read it before dropping the capability that shows its
    // addresses; when given, it stands for root's proc/ioports.
    std::optional<IoPortClaims> ioPorts = std::nullopt;
};

// /proc/ioports under places.root: as root read it before dropping its capabilities when
// that is this machine's (places.ioPorts), read now otherwise.
IoPortClaims IoPortClaimsAt(const CardPlaces &places);

struct SessionStart {
    // Cancelled: the wait for another program was given up (CardSession::SetWaiting).
    enum class Status { Begun, Busy, Refused, Failed, Cancelled };
    Status status = Status::Begun;
    std::string message; // why not, for the user
};

inline constexpr char kSessionAlreadyOpen[] = "a sequence is already open; end it first";

class CardSession : public PortBackend {
public:
    // Everything before the first register of a sequence at controlBase.
    virtual SessionStart Begin(uint32_t controlBase) = 0;
    virtual void End() = 0;
    // Where the records of writes to this card are kept, shared by every program that
    // reaches it.
    virtual CardRecords Records() const = 0;

    // Called again and again, with the time waited so far, while Begin waits for another
    // program to finish with the card; false gives up the wait. A program with windows
    // keeps them painting here. Empty: Begin just waits.
    using Waiting = std::function<bool(int waitedMs)>;
    void SetWaiting(Waiting waiting) { waiting_ = std::move(waiting); }

protected:
    Waiting waiting_;
};

// The records at `site`, or DefaultStateFolder() for a card nothing else reaches.
CardRecords RecordsAt(const CardSite &site);

// A session in this process, on port back ends it reaches directly.
class LocalCardSession : public CardSession {
public:
    // `ports` reaches the card kept at `site`. A simulated card kept in a file (`keptInFile`,
    // which `ports` is or stands in front of) is read afresh at each Begin, since another
    // program may have written it, and reaches the disk at each End.
    LocalCardSession(PortBackend &ports, CardSite site, CardPlaces places,
                     CardSimulator *keptInFile = nullptr);
    // The same, owning its port back end.
    LocalCardSession(std::unique_ptr<PortBackend> ports, CardSite site, CardPlaces places,
                     CardSimulator *keptInFile = nullptr);
    // A simulated card: its lock and records beside its file.
    LocalCardSession(CardSimulator &card, CardPlaces places);
    ~LocalCardSession() override;
    LocalCardSession(const LocalCardSession &) = delete;
    LocalCardSession &operator=(const LocalCardSession &) = delete;

    // On the back end the environment names (CreatePortBackendFromEnvironment).
    static std::unique_ptr<LocalCardSession> FromEnvironment(CardPlaces places);

    // Refused for a base CheckControlBase does not allow, Busy while another program holds
    // the card's lock, Failed when the lock cannot be had or a session is already open.
    SessionStart Begin(uint32_t controlBase) override;
    void End() override;
    // In places' stateFolder when it names one.
    CardRecords Records() const override;
    // During a sequence only the card's index and data ports at its control base, and the
    // driver probe port, are reached: any other port is refused (a read gives kDriverMissing)
    // and Problem() says so until the sequence ends. Between sequences every port is reached.
    uint16_t In(uint32_t port) override;
    void Out(uint32_t port, uint8_t value) override;
    std::string Problem() const override;
    // Why `port` may not be read (or written) in the open sequence; nothing when it may.
    std::optional<std::string> PortRefusal(uint32_t port, bool reading) const;

    // The control base of the open session; nothing between sessions.
    std::optional<uint32_t> OpenBase() const { return base_; }
    PortBackend &Ports() const { return ports_; }

private:
    std::unique_ptr<PortBackend> owned_;
    PortBackend &ports_;
    CardSite site_;
    CardPlaces places_;
    CardSimulator *keptInFile_ = nullptr;
    CardLock lock_;
    std::optional<uint32_t> base_;
    std::string refused_; // the last port refused in this sequence
};

// The session behind InPortB and OutPortB. Until one is installed, the first call
// installs LocalCardSession::FromEnvironment with the default places.
CardSession &CurrentCardSession();
// Replaces it; returns the previous one (tests put it back afterwards).
std::unique_ptr<CardSession> InstallCardSession(std::unique_ptr<CardSession> session);

uint16_t InPortB(uint32_t port);
void OutPortB(uint32_t port, uint8_t value);
