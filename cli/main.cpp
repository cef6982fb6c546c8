// settings-card: the card's configuration registers from the command line, for headless
// machines and scripts. No Qt and no display; see HelpText() for what it does.

#include "CommandLine.h"
#include "Commands.h"
#include "Serve.h"

#include <cstdlib>
#include <iostream>

#include <unistd.h>

#ifndef SETTINGS_VERSION
#define SETTINGS_VERSION "unknown"
#endif

int main(int argc, char *argv[]) {
    const ParsedCommandLine parsed =
        ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    const CommandLine &line = parsed.line;
    if (line.help) {
        std::cout << HelpText();
        return kExitDone;
    }
    if (line.version) {
        std::cout << "settings-card " << SETTINGS_VERSION << "\n";
        return kExitDone;
    }
    if (!parsed.error.empty()) {
        std::cerr << "settings-card: " << parsed.error << ". Try settings-card --help.\n";
        return kExitUsage;
    }

    // The simulator is chosen the way the GUI chooses it, so both see the same card.
    if (line.simulate) {
        setenv("ORVANT_PORTIO", "sim", 1);
        if (!line.simulatorState.empty()) setenv("ORVANT_SIM_CARD", line.simulatorState.c_str(), 1);
    }
    const std::unique_ptr<PortBackend> ports = CreatePortBackendFromEnvironment();
    CommandContext context{*ports, {}, std::cin, std::cout, std::cerr, isatty(STDIN_FILENO) == 1};
    if (!line.root.empty()) context.places.root = line.root;

    if (line.command == "probe") return RunProbe(context);
    if (line.command == "serve") return RunServe(*ports, context.places);
    if (line.command == "read") return RunRead(line, context);
    if (line.command == "write") return RunWrite(line, context);
    return RunVerify(line, context);
}
