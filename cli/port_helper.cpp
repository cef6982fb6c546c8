// settings-card-io: the port helper of settings-card, and the only program of this project
// that holds raw port access (CAP_SYS_RAWIO, given to this file, which only the group
// settings-card may run). It serves port requests on standard input and output for
// settings-card serve, which becomes it; it takes no other work, so that what holds the
// privilege stays small.

#include "card/CardSession.h"
#include "cli/CommandLine.h"
#include "cli/Serve.h"
#include "drivers/Capabilities.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

int main(int argc, char *argv[]) {
    // The kernel shows /proc/ioports' addresses only to CAP_SYS_ADMIN: root reads them
    // before its capabilities go, for the control-base rule.
    std::optional<IoPortClaims> rootIoPorts;
    if (geteuid() == 0) rootIoPorts = ReadIoPortClaims("/");
    const std::string dropped = KeepOnlyRawIoPermitted();
    if (!dropped.empty())
        std::cerr << "settings-card-io: cannot drop capabilities: " << dropped << "\n";
    ClearInheritedSettings();

    const std::vector<std::string> words(argv + 1, argv + argc);
    if (words == std::vector<std::string>{"--report-caps"}) {
        ReportCapabilities();
        return kExitDone;
    }
    if (words != std::vector<std::string>{"serve"}) {
        std::cerr << "settings-card-io: this is settings-card's port helper, which settings-card "
                     "starts itself; see settings-card --help.\n";
        return kExitUsage;
    }
    // Before the port back end opens anything of its own.
    CloseInheritedDescriptors();
    // With real ports the control-base rule reads the real /proc/ioports, whatever the
    // caller's SETTINGS_SYSROOT says; the simulated card goes by the caller's machine.
    const char *portio = std::getenv("ORVANT_PORTIO");
    const bool simulated = portio && std::strcmp(portio, "sim") == 0;
    CardPlaces places;
    places.root = simulated ? SystemRoot() : "/";
    places.ioPorts = rootIoPorts;
    const std::unique_ptr<LocalCardSession> card = LocalCardSession::FromEnvironment(places);
    return RunServe(*card);
}
