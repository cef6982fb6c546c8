#pragma once
// The port requests settings-card serves to the GUI over a pipe, one line each way:
//
//     begin 300      take the card's lock for a sequence at control base 300
//     out 301 01     write 01 to port 301
//     in 302         read port 302
//     end            release the lock
//     problem        why the ports cannot be reached, if they cannot
//
// answered "ok", "ok VALUE" or "error WHY". Only what the card needs is served: reading
// the driver probe port 61 at any time, and the index and data ports of a control base the
// card core allows, between begin and end. Everything else is refused without touching a
// port, so a compromised or confused client reaches nothing but the card.

#include "CardLock.h"
#include "CardSequences.h"
#include "PortIO.h"

#include <optional>
#include <string>
#include <string_view>

// A request line longer than this is refused unread.
inline constexpr size_t kMaxRequestLength = 64;

class CardServer {
public:
    CardServer(PortBackend &ports, CardPlaces places);

    // One request (without its newline) to one answer (without newline).
    std::string Answer(std::string_view request);
    // The client has gone: a sequence it left open ends here.
    void ClientGone();
    bool InSequence() const { return base_.has_value(); }

private:
    std::string Begin(std::string_view argument);
    std::string End();
    std::string In(std::string_view argument);
    std::string Out(std::string_view argument);
    // Why `port` may not be used now; nothing when it may.
    std::optional<std::string> Refusal(uint32_t port, bool reading) const;

    PortBackend &ports_;
    CardPlaces places_;
    CardLock lock_;
    std::optional<uint32_t> base_;
};
