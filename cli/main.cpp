// settings-card: the card's configuration registers from the command line, for headless
// machines and scripts. No Qt and no display; see HelpText() for what it does. It holds no
// privilege: the real card's ports are reached through its port helper (cli/Serve.h).

#include "base/MessageText.h"
#include "base/SystemFiles.h"
#include "card/ControlBase.h"
#include "cli/CommandLine.h"
#include "cli/CommandTable.h"
#include "cli/Commands.h"
#include "cli/Serve.h"
#include "drivers/Capabilities.h"
#include "serve/ServedCardSession.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string_view>

#include <unistd.h>

#ifndef SETTINGS_VERSION
#define SETTINGS_VERSION "unknown"
#endif

namespace {

std::string OwnPath() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? "settings-card" : path.string();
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

// Whether the command speaks of the card: reads it, writes it, or goes by what was written
// to it; serial, check and selftest given the ports do not.
bool SpeaksOfTheCard(const CommandLine &line) {
    const CommandEntry &entry = *FindCommandEntry(line.command);
    return !entry.HandsPortsToLinux() || (line.configFile.empty() && line.assignments.empty());
}

// A simulated card is never taken for the real one: JSON says so for every command, and
// the text wherever the card is spoken of.
void NameTheSimulatedCard(const CommandLine &line, bool simulated, Reporter &report) {
    const std::string kept = simulated ? CardSiteFromEnvironment().simulatedCard : "";
    const bool inMemory = kept == kSimulatedInMemory;
    report.Set("simulated", JsonBool(simulated));
    report.Set("state_file", simulated && !inMemory ? JsonString(kept) : "null");
    if (!simulated || !SpeaksOfTheCard(line)) return;
    report.Aside(inMemory ? "the card is simulated, kept in memory only (--sim=FILE keeps it "
                            "in a file); no port is touched."
                          : "the card is simulated, kept in " + Printable(kept) +
                                "; no port is touched.");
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
    const std::string dropped = DropCapabilities(installing);
    if (!dropped.empty())
        std::cerr << "settings-card: cannot drop capabilities: " << dropped << "\n";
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

    // The simulator is chosen the way the GUI chooses it, so both see the same card.
    if (line.simulate) {
        setenv("ORVANT_PORTIO", "sim", 1);
        if (!line.simulatorState.empty()) setenv("ORVANT_SIM_CARD", line.simulatorState.c_str(), 1);
    }
    const char *portio = std::getenv("ORVANT_PORTIO");
    const bool simulated = portio && std::strcmp(portio, "sim") == 0;
    if (line.command == "serve") {
        // Before the port back end opens anything of its own.
        CloseInheritedDescriptors();
        if (!simulated) return ServeThroughPortHelper();
    }
    CardPlaces places;
    const std::string systemRoot = line.root.empty() ? SystemRoot() : line.root;
    // With real ports the control-base rule reads the real /proc/ioports, whatever the
    // caller's SETTINGS_SYSROOT says, as the port helper does.
    places.root = simulated ? systemRoot : "/";
    places.ioPorts = rootIoPorts;
    // The simulated card in this process; the real one through settings-card serve, which
    // becomes the port helper.
    std::unique_ptr<CardSession> card;
    if (simulated) {
        std::unique_ptr<LocalCardSession> local = LocalCardSession::FromEnvironment(places);
        if (line.command == "serve") return RunServe(*local);
        card = std::move(local);
    } else {
        card = std::make_unique<ServedCardSession>(OwnPath(), "settings-card");
    }

    // With --json the commands' text goes nowhere and one object says it all.
    Reporter report(std::cout, std::cerr, line.json);
    CommandContext context{*card, places, std::cin, report, isatty(STDIN_FILENO) == 1};
    context.systemRoot = systemRoot;
    context.administrator = geteuid() == 0;
    context.rootSerialUsers = rootSerialUsers;

    NameTheSimulatedCard(line, simulated, report);
    const int status = FindCommandEntry(line.command)->run(line, context);
    // The envelope first; the command's control base when a configuration file gave it.
    if (line.json) std::cout << report.JsonText(Envelope(line), status) << "\n";
    return status;
}
