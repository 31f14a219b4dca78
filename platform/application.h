#pragma once
// The one application object of the process and its start, in the manner of a
// GUI framework's application class: the entry point runs InitInstance, then
// ExitInstance, whose answer becomes the exit status.
namespace platform {

class Application {
 public:
  Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  virtual ~Application();

  // The whole life of the program; answering false ends it.
  virtual bool InitInstance() = 0;
  virtual int ExitInstance() { return 0; }

  static Application* Current();
};

// Called by the backend's entry point once the window system is up.
int RunApplication();

}  // namespace platform
