// The session this program reaches the card through, as the environment names it or a test
// installs it.

#include "card/CardSession.h"

std::unique_ptr<LocalCardSession> LocalCardSession::FromEnvironment(CardPlaces places) {
    EnvironmentPorts chosen = PortsFromEnvironment();
    return std::make_unique<LocalCardSession>(std::move(chosen.ports), std::move(chosen.site),
                                              std::move(places), chosen.keptInFile);
}

namespace {
// The one session behind InPortB/OutPortB. Installed before any worker thread starts.
std::unique_ptr<CardSession> installedSession;
} // namespace

CardSession &CurrentCardSession() {
    if (!installedSession) installedSession = LocalCardSession::FromEnvironment({});
    return *installedSession;
}

std::unique_ptr<CardSession> InstallCardSession(std::unique_ptr<CardSession> session) {
    std::swap(installedSession, session);
    return session;
}

uint16_t InPortB(uint32_t port) {
    return CurrentCardSession().In(port);
}

void OutPortB(uint32_t port, uint8_t value) {
    CurrentCardSession().Out(port, value);
}
