#include "platform/startup_services.h"

namespace platform {

void InitCommonControls() {}
bool InitSockets() { return true; }
// cairo needs no start; a non-zero token marks the service as running.
std::uintptr_t StartImaging() { return 1; }
void StopImaging(std::uintptr_t) {}

}  // namespace platform
