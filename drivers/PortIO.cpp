#include "PortIO.h"

#include "CardSimulator.h"
#include "HardwarePorts.h"
#include "MessageText.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// The one back end behind InPortB/OutPortB. Installed before any worker thread starts.
std::unique_ptr<PortBackend> installedBackend;

// What an unusable ORVANT_PORTIO leaves us with: nothing answers.
class MissingDriver : public PortBackend {
public:
    explicit MissingDriver(std::string problem)
        : problem_(std::move(problem)) {}
    uint16_t In(uint32_t) override { return kDriverMissing; }
    void Out(uint32_t, uint8_t) override {}
    std::string Problem() const override { return problem_; }

private:
    std::string problem_;
};

} // namespace

uint16_t InPortB(uint32_t port) {
    return CurrentPortBackend().In(port);
}

void OutPortB(uint32_t port, uint8_t value) {
    CurrentPortBackend().Out(port, value);
}

PortBackend &CurrentPortBackend() {
    if (!installedBackend) installedBackend = CreatePortBackendFromEnvironment();
    return *installedBackend;
}

std::unique_ptr<PortBackend> InstallPortBackend(std::unique_ptr<PortBackend> backend) {
    std::swap(installedBackend, backend);
    return backend;
}

namespace {
std::string_view BackendChoice() {
    const char *value = std::getenv("ORVANT_PORTIO");
    // Set but empty counts as unset, as "ORVANT_PORTIO= settings" reads in a shell.
    return value && *value ? value : "hw";
}
} // namespace

std::string RecordsPrefixFromEnvironment() {
    const std::string_view choice = BackendChoice();
    if (choice == "hw") return HardwarePorts::kCardRecordsFolder;
    if (choice != "sim") return {};
    const char *card = std::getenv("ORVANT_SIM_CARD");
    return CardSimulator::RecordsPrefixFor(card ? card : "");
}

std::unique_ptr<PortBackend> CreatePortBackendFromEnvironment() {
    const std::string_view choice = BackendChoice();
    if (choice == "hw") return std::make_unique<HardwarePorts>();
    if (choice == "sim") return CardSimulator::FromEnvironment();

    std::string problem = "ORVANT_PORTIO is set to " + Quoted(choice) +
                          ", which is not understood. Use \"hw\" for the card's real ports or "
                          "\"sim\" for the simulated card, or leave it unset (the same as hw).";
    std::fprintf(stderr, "%s\n", problem.c_str());
    return std::make_unique<MissingDriver>(std::move(problem));
}
