/*
 * GetTickCount uses the installed TickSource when one is set, and otherwise steady_clock
 * milliseconds cut to 32 bits, which wrap after about 49.7 days.
 */
#include "vcl/Clock.h"

#include <chrono>

namespace {
TickSource &Source() {
    static TickSource source;
    return source;
}

uint32_t SystemTicks() {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace

uint32_t GetTickCount() {
    const TickSource &source = Source();
    return source ? source() : SystemTicks();
}

TickSource SetTickSource(TickSource source) {
    TickSource previous = std::move(Source());
    Source() = std::move(source);
    return previous;
}
