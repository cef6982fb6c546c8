#pragma once
// Real port I/O on an x86 Linux machine. Access is requested port by port on first use
// (ioperm), falling back to /dev/port where ioperm is refused. Without either, ports read
// as kDriverMissing and Problem() tells the user how to grant access.

#include "drivers/PortIO.h"

#include <cstdint>
#include <set>
#include <string>

class HardwarePorts : public PortBackend {
public:
    HardwarePorts();
    ~HardwarePorts() override;
    HardwarePorts(const HardwarePorts &) = delete;
    HardwarePorts &operator=(const HardwarePorts &) = delete;

    uint16_t In(uint32_t port) override;
    void Out(uint32_t port, uint8_t value) override;
    // Empty until an access has been refused.
    std::string Problem() const override { return problem_; }
    // One lock for the card, whichever control base a program uses: aliases of the
    // card's 10-bit decoding reach the same registers. It and the records live in folders
    // only root and the group settings-card may write, which the package makes, so that
    // no other user can hold the card or forge a record, and every technician sees a
    // write another one left unfinished.
    static CardSite Site() { return {kCardLockPath, kCardRecordsFolder, {}}; }
    static constexpr char kCardLockPath[] = "/run/settings-card/card.lock";
    static constexpr char kCardRecordsFolder[] = "/var/lib/settings-card/";

private:
    enum class Access { None, Direct, DevPort };
    Access Reach(uint32_t port);

    std::set<uint32_t> granted_; // ports ioperm has opened to us
    bool iopermRefused_ = false;
    int devPort_ = -1;
    std::string problem_;
};
