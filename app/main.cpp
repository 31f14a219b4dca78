// The program's one application object; the platform's entry point runs it.
#include "app/launcher_app.h"

namespace {
LauncherApp theApp;
}
