#pragma once
// GetTickCount: an unsigned 32-bit millisecond count that wraps like the system's.
// Tests replace the clock to check wrap-around and pacing without sleeping.

#include <cstdint>
#include <functional>

uint32_t GetTickCount();

using TickSource = std::function<uint32_t()>;
// Installs a clock for GetTickCount; an empty one restores the system clock.
// Returns the previous one.
TickSource SetTickSource(TickSource source);
