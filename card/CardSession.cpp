/*
 * Implements LocalCardSession. Begin checks the control base against the port claims, takes the
 * card's lock, refreshes a simulated card kept in a file and records the base. In and Out then
 * pass through only the ports PortRefusal allows, keeping the last refusal in refused_ for
 * Problem. End makes a kept simulated card durable, clears the session state and releases or
 * removes the lock. The destructor ends a session left open.
 */
#include "card/CardSession.h"

#include "base/HexText.h"
#include "card/ConfigRegisters.h"
#include "drivers/CardSimulator.h"

CardRecords RecordsAt(const CardSite &site) {
    // An empty prefix means the default state folder; the simulatedCard flag is copied either way.
    CardRecords records = site.recordsPrefix.empty() ? CardRecords(DefaultStateFolder())
                                                     : CardRecords::FromPrefix(site.recordsPrefix);
    records.simulatedCard = site.simulatedCard;
    return records;
}

IoPortClaims IoPortClaimsAt(const CardPlaces &places) {
    // Claims read before privileges were dropped stand in only for root "/". A test root gets its
    // own proc/ioports read now.
    const bool rootsClaims = places.ioPorts && places.root == "/";
    return rootsClaims ? *places.ioPorts : ReadIoPortClaims(places.root);
}

LocalCardSession::LocalCardSession(PortBackend &ports, CardSite site, CardPlaces places,
                                   CardSimulator *keptInFile)
    : ports_(ports)
    , site_(std::move(site))
    , places_(std::move(places))
    , keptInFile_(keptInFile) {}

LocalCardSession::LocalCardSession(std::unique_ptr<PortBackend> ports, CardSite site,
                                   CardPlaces places, CardSimulator *keptInFile)
    : owned_(std::move(ports))
    , ports_(*owned_)
    , site_(std::move(site))
    , places_(std::move(places))
    , keptInFile_(keptInFile) {}

// The simulator is both the port back end and the file-kept card, and its own Site gives the lock
// path and records.
LocalCardSession::LocalCardSession(CardSimulator &card, CardPlaces places)
    : LocalCardSession(card, card.Site(), std::move(places), &card) {}

LocalCardSession::~LocalCardSession() {
    if (base_) End();
}

SessionStart LocalCardSession::Begin(uint32_t controlBase) {
    // A second Begin fails without touching the lock held by the open session.
    if (base_) return {SessionStart::Status::Failed, kSessionAlreadyOpen};
    // A base the jumpers cannot give, or another device's, would send register numbers to
    // some other device.
    const ControlBaseVerdict verdict = CheckControlBase(controlBase, IoPortClaimsAt(places_));
    if (!verdict.allowed) return {SessionStart::Status::Refused, verdict.refusal};
    switch (lock_.Take(site_.lockPath, places_.lockWaitMs, waiting_)) {
    case CardLock::Result::Taken:
        break;
    case CardLock::Result::Cancelled:
        return {SessionStart::Status::Cancelled, {}};
    case CardLock::Result::Busy:
        return {SessionStart::Status::Busy, kCardBusyMessage};
    case CardLock::Result::Failed:
        return {SessionStart::Status::Failed, lock_.Error()};
    }
    // Refreshing only after the lock is held means the file read is the one the last holder left.
    if (keptInFile_) keptInFile_->Refresh();
    base_ = controlBase;
    // Clearing here keeps a refusal from an earlier sequence out of this one's Problem.
    refused_.clear();
    return {};
}

std::optional<std::string> LocalCardSession::PortRefusal(uint32_t port, bool reading) const {
    if (!base_ || (reading && port == kDriverProbePort)) return std::nullopt;
    if (port == *base_ + kIndexPortOffset || port == *base_ + kDataPortOffset) return std::nullopt;
    return "port " + ToHex(port, 3) + " is not a port of the card at " + ToHex(*base_, 3);
}

uint16_t LocalCardSession::In(uint32_t port) {
    if (std::optional<std::string> refusal = PortRefusal(port, true)) {
        refused_ = *refusal;
        // A refused read answers kDriverMissing. Since Problem reports refused_ ahead of the back
        // end, the sequences' check for a problem afterwards marks the run Failed.
        return kDriverMissing;
    }
    return ports_.In(port);
}

void LocalCardSession::Out(uint32_t port, uint8_t value) {
    if (std::optional<std::string> refusal = PortRefusal(port, false)) {
        refused_ = *refusal;
        return;
    }
    ports_.Out(port, value);
}

std::string LocalCardSession::Problem() const {
    return refused_.empty() ? ports_.Problem() : refused_;
}

CardRecords LocalCardSession::Records() const {
    // A stateFolder given in places_ takes precedence over the records at the site.
    return places_.stateFolder.empty() ? RecordsAt(site_) : CardRecords(places_.stateFolder);
}

void LocalCardSession::End() {
    // Made durable while the lock is still held, so the next holder reads what was written.
    if (keptInFile_) keptInFile_->MakeDurable();
    base_.reset();
    refused_.clear();
    // A simulated card that was only read leaves no file of its own behind.
    if (keptInFile_ && !keptInFile_->Kept())
        lock_.RemoveAndRelease();
    else
        lock_.Release();
}
