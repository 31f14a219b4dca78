// Entry point of the Windows program: run the application object.
#include <windows.h>

#include "platform/application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return platform::RunApplication(); }
