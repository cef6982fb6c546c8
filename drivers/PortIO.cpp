/*
 * Picks the port back end from ORVANT_PORTIO: PortsFromEnvironment builds it together with its
 * CardSite, and CardSiteFromEnvironment derives the same site without opening any ports. Both go
 * through BackendChoice, so they agree for every value; an unknown value gives an empty site and a
 * MissingDriver that carries the explanation.
 */
#include "drivers/PortIO.h"

#include "base/MessageText.h"
#include "drivers/CardSimulator.h"
#include "drivers/HardwarePorts.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// What an unusable ORVANT_PORTIO or a port helper that cannot start leaves: nothing answers.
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

// The view points into the environment and stays valid only while the variable is not changed.
std::string_view BackendChoice() {
    const char *value = std::getenv("ORVANT_PORTIO");
    // Set but empty counts as unset, as "ORVANT_PORTIO= settings" reads in a shell.
    return value && *value ? value : "hw";
}

} // namespace

CardSite CardSiteFromEnvironment() {
    const std::string_view choice = BackendChoice();
    if (choice == "hw") return HardwarePorts::Site();
    if (choice != "sim") return {};
    const char *card = std::getenv("ORVANT_SIM_CARD");
    return CardSimulator::SiteFor(card ? card : "");
}

EnvironmentPorts PortsFromEnvironment() {
    const std::string_view choice = BackendChoice();
    if (choice == "hw") return {std::make_unique<HardwarePorts>(), HardwarePorts::Site()};
    if (choice == "sim") {
        std::unique_ptr<CardSimulator> card = CardSimulator::FromEnvironment();
        CardSimulator *keptInFile = card.get();
        // Read here because the return's braces initialise members left to right, so card would
        // already be moved out when a later card->Site() ran.
        const CardSite site = card->Site();
        return {std::move(card), site, keptInFile};
    }
    std::string problem = "ORVANT_PORTIO is set to " + Quoted(choice) +
                          ", which is not understood. Use \"hw\" for the card's real ports or "
                          "\"sim\" for the simulated card, or leave it unset (the same as hw).";
    std::fprintf(stderr, "%s\n", problem.c_str());
    return {UnreachablePorts(std::move(problem)), {}};
}

std::unique_ptr<PortBackend> UnreachablePorts(std::string problem) {
    return std::make_unique<MissingDriver>(std::move(problem));
}
