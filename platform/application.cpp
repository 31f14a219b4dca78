#include "platform/application.h"

namespace platform {
namespace {
Application* g_application = nullptr;
}

Application::Application() { g_application = this; }
Application::~Application() {
  if (g_application == this) g_application = nullptr;
}
Application* Application::Current() { return g_application; }

int RunApplication() {
  Application* app = Application::Current();
  if (app == nullptr) return 1;
  // The program's flow lives in InitInstance; whatever it answers, the process ends with
  // ExitInstance's status.
  app->InitInstance();
  return app->ExitInstance();
}

}  // namespace platform
