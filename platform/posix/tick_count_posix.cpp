/*
 * Gives the milliseconds since boot, including time spent suspended, from CLOCK_BOOTTIME.
 */
#include <time.h>

#include "platform/tick_count.h"

namespace platform {

std::uint32_t TickCount() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const auto milliseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
  // Keeps the low 32 bits, so 4,294,967,296 ms reads as 0.
  return static_cast<std::uint32_t>(milliseconds);
}

}  // namespace platform
