/*
 * Milliseconds since system start from GetTickCount; wraps after about 49.7 days.
 */
#include <windows.h>

#include "platform/tick_count.h"

namespace platform {

std::uint32_t TickCount() { return GetTickCount(); }

}  // namespace platform
