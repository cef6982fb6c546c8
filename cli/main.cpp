// settings-card: the card's configuration registers from the command line, for headless
// machines and scripts. No Qt and no display; see HelpText() for what it does.

#include "base/SystemFiles.h"
#include "card/ControlBase.h"
#include "cli/CommandLine.h"
#include "cli/CommandTable.h"
#include "cli/Commands.h"
#include "cli/Serve.h"
#include "drivers/Capabilities.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string_view>

#include <unistd.h>

#ifndef SETTINGS_VERSION
#define SETTINGS_VERSION "unknown"
#endif

namespace {

// Loader, locale and allocator settings change how the libraries behave, and a program
// holding raw port access takes none of them from its caller.
void ClearInheritedSettings() {
    std::vector<std::string> names;
    for (char **entry = environ; *entry; ++entry) {
        const std::string name(*entry, std::strcspn(*entry, "="));
        if (name.rfind("LD_", 0) == 0 || name.rfind("LC_", 0) == 0 ||
            name.rfind("MALLOC_", 0) == 0 || name.rfind("GLIBC_", 0) == 0 || name == "LANG" ||
            name == "LANGUAGE" || name == "LOCPATH" || name == "NLSPATH" || name == "GCONV_PATH" ||
            name == "TZDIR" || name == "HOSTALIASES" || name == "RES_OPTIONS")
            names.push_back(name);
    }
    for (const std::string &name : names)
        unsetenv(name.c_str());
}

void ReportCapabilities() {
    std::cout << "started:\n" << CapabilityStatus();
    {
        const RawIoRaised raised;
        std::cout << "raised:\n" << CapabilityStatus();
    }
    std::cout << "lowered:\n" << CapabilityStatus();
}

std::string HostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

// What every --json object begins with; the command is null where none was recognised.
std::vector<std::pair<std::string, std::string>> Envelope(const CommandLine &line) {
    return {{"version", JsonNumber(kJsonSchemaVersion)},
            {"command", FindCommandEntry(line.command) ? JsonString(line.command) : "null"},
            {"host", JsonString(HostName())},
            {"control_base", JsonAddress(line.base)}};
}

} // namespace

int main(int argc, char *argv[]) {
    // The kernel shows /proc/ioports' addresses to whoever opens it with CAP_SYS_ADMIN, and
    // other processes' open files to whoever holds every capability they hold, so root
    // reads both before its capabilities go; nobody else could see more anyway.
    std::optional<IoPortClaims> rootIoPorts;
    std::optional<SerialDeviceScan> rootSerialUsers;
    if (geteuid() == 0) {
        rootIoPorts = ReadIoPortClaims("/");
        if (std::find(argv + 1, argv + argc, std::string_view("selftest")) != argv + argc)
            rootSerialUsers = FindSerialDeviceUsers("/");
    }
    // Root replacing /etc/serial.conf gives the new file the old one's owner and group,
    // which may be another's: serial --install keeps CAP_CHOWN for that.
    const bool installing =
        geteuid() == 0 &&
        std::find(argv + 1, argv + argc, std::string_view("--install")) != argv + argc;
    const std::string dropped = KeepOnlyRawIoPermitted(installing);
    if (!dropped.empty())
        std::cerr << "settings-card: cannot drop capabilities: " << dropped << "\n";
    ClearInheritedSettings();
    const ParsedCommandLine parsed =
        ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    const CommandLine &line = parsed.line;
    // Help is shown wherever it was asked for, even after a word that was wrong.
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (line.help || std::find(words.begin(), words.end(), "--help") != words.end()) {
        std::cout << HelpText();
        return kExitDone;
    }
    if (line.reportCaps) {
        ReportCapabilities();
        return kExitDone;
    }
    // --json wherever it stands, also after a word the parser stopped at: a script gets its
    // one object however the tool ends.
    const bool json = std::find(words.begin(), words.end(), "--json") != words.end();
    std::ostream unused(nullptr);
    if (line.version) {
        if (!json) {
            std::cout << "settings-card " << SETTINGS_VERSION << "\n";
            return kExitDone;
        }
        Reporter report(std::cout, unused, true);
        report.Set("settings_card", JsonString(SETTINGS_VERSION));
        std::cout << report.JsonText(Envelope(line), kExitDone) << "\n";
        return kExitDone;
    }
    if (!parsed.error.empty()) {
        std::cerr << "settings-card: " << parsed.error << ". Try settings-card --help.\n";
        if (json) {
            Reporter report(std::cout, unused, true);
            report.Error(kExitUsage, parsed.error);
            std::cout << report.JsonText(Envelope(line), kExitUsage) << "\n";
        }
        return kExitUsage;
    }

    // Before the port back end opens anything of its own.
    if (line.command == "serve") CloseInheritedDescriptors();

    // The simulator is chosen the way the GUI chooses it, so both see the same card.
    if (line.simulate) {
        setenv("ORVANT_PORTIO", "sim", 1);
        if (!line.simulatorState.empty()) setenv("ORVANT_SIM_CARD", line.simulatorState.c_str(), 1);
    }
    CardPlaces places;
    const std::string systemRoot = line.root.empty() ? SystemRoot() : line.root;
    // The tool may hold raw port access for a group: with real ports the control-base rule
    // reads the real /proc/ioports, whatever the caller's SETTINGS_SYSROOT says.
    const char *portio = std::getenv("ORVANT_PORTIO");
    const bool simulated = portio && std::strcmp(portio, "sim") == 0;
    places.root = simulated ? systemRoot : "/";
    places.ioPorts = rootIoPorts;
    const std::unique_ptr<LocalCardSession> card = LocalCardSession::FromEnvironment(places);
    if (line.command == "serve") return RunServe(*card);

    // With --json the commands' text goes nowhere and one object says it all.
    Reporter report(std::cout, std::cerr, line.json);
    CommandContext context{*card, places, std::cin, report, isatty(STDIN_FILENO) == 1};
    context.systemRoot = systemRoot;
    context.administrator = geteuid() == 0;
    context.rootSerialUsers = rootSerialUsers;

    const int status = FindCommandEntry(line.command)->run(line, context);
    // The envelope first; the command's control base when a configuration file gave it.
    if (line.json) std::cout << report.JsonText(Envelope(line), status) << "\n";
    return status;
}
