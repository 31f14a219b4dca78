#pragma once
// Milliseconds since the system started (GetTickCount), wrapping around after 49.7 days.
#include <cstdint>

namespace platform {

std::uint32_t TickCount();

}  // namespace platform
