#pragma once
// settings-card serve: the port requests of ServeProtocol.h answered on a session of this
// process. Only what the card needs is served: reading the driver probe port 61 at any
// time, and the index and data ports of the session's control base between begin and end.
// Everything else is refused without touching a port, so a compromised or confused client
// reaches nothing but the card.

#include "card/CardSession.h"

#include <optional>
#include <string>
#include <string_view>

class CardServer {
public:
    explicit CardServer(LocalCardSession &session);

    // One request (without its newline) to one answer (without newline).
    std::string Answer(std::string_view request);
    // The client has gone: a session it left open ends here.
    void ClientGone();
    bool InSequence() const { return session_.OpenBase().has_value(); }

private:
    // Why `port` may not be used now; nothing when it may.
    std::optional<std::string> Refusal(uint32_t port, bool reading) const;

    LocalCardSession &session_;
};
