#pragma once
// WebKitGTK is loaded when the first web view is made, not by the program's loader: binding
// the engine's library and the many libraries it needs takes the loader tens of
// milliseconds, which would all pass before main and so before the launcher's skin is on
// the screen. (Loading it on a thread of its own while the windows are made does not work:
// the load holds the dynamic loader's locks for its whole length, and starting any thread
// meanwhile waits for them (GTK's font set-up starts one), while the loaded libraries'
// constructors take GLib's locks: the two threads can deadlock, and did.)
//
// The files of this backend include browser/webkit/engine_functions.h, which routes their
// calls of WebKit and JavaScriptCore functions to the loaded library.
#include <webkit2/webkit2.h>

namespace browser::webkit {

// Whether the engine's library is loaded; loads it at the first call. False (with a
// message on standard error) when it cannot be loaded.
bool EngineLoaded();

// The address of the engine's function `name`. Only after EngineLoaded() answered true; a
// function missing from the library ends the program with a message.
void* EngineSymbol(const char* name);

template <typename Function>
Function EngineFunction(const char* name) {
  return reinterpret_cast<Function>(EngineSymbol(name));
}

}  // namespace browser::webkit

// The function `name` of the loaded engine, looked up once per place of use.
#define BROWSER_ENGINE_FUNCTION(name)                                                          \
  ([]() {                                                                                      \
    static const auto function = ::browser::webkit::EngineFunction<decltype(&::name)>(#name); \
    return function;                                                                           \
  }())
