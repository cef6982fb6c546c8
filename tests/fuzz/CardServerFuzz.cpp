// Feeds arbitrary bytes, line by line, to the port requests settings-card serves. A crash,
// a sanitizer report, or a port operation outside what the card may be sent is a fault:
// whatever the client writes, only port 61 is read and only the index and data ports of
// an allowed control base are touched.

#include "card/ConfigRegisters.h"
#include "card/ControlBase.h"
#include "drivers/CardSimulator.h"
#include "serve/CardServer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool CardPort(uint32_t port) {
    for (uint32_t offset : {kIndexPortOffset, kDataPortOffset}) {
        if (port < offset) continue;
        if (CheckControlBase(port - offset, IoPortClaims{}).allowed) return true;
    }
    return false;
}

// The simulated card, aborting on any port the server should never have let through.
class GuardedCard : public PortBackend {
public:
    uint16_t In(uint32_t port) override {
        if (port != kDriverProbePort && !CardPort(port)) std::abort();
        return card_.In(port);
    }
    void Out(uint32_t port, uint8_t value) override {
        if (!CardPort(port)) std::abort();
        card_.Out(port, value);
    }
    std::string Problem() const override { return card_.Problem(); }

private:
    CardSimulator card_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    GuardedCard card;
    LocalCardSession session(card, CardSite{}, {"/nonexistent", "/nonexistent", 0});
    CardServer server(session);
    const std::string input(reinterpret_cast<const char *>(data), size);
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        const std::string answer =
            server.Answer(std::string_view(input).substr(start, end - start));
        if (answer.find('\n') != std::string::npos) std::abort(); // one line per answer
        start = end + 1;
    }
    server.ClientGone();
    return 0;
}
