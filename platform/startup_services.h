#pragma once
// Process-wide services started before the first window.
#include <cstdint>
#include <string>

namespace platform {

// Registers the common control classes (Windows); nothing to do on GTK.
void InitCommonControls();
// Starts the socket library (Windows Sockets 1.1); always true where none is needed.
bool InitSockets();
// Starts the imaging library (GDI+) and answers its token, 0 when it did not start. GTK:
// nothing to start; answers 1, and StopImaging does nothing.
std::uintptr_t StartImaging();
void StopImaging(std::uintptr_t token);
// The program's title for framework message boxes: the executable's name without
// directory and extension.
std::string ApplicationTitle();

}  // namespace platform
