#include "browser/webkit/engine_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace browser::webkit {
namespace {

// The engine's library by the name the program was built against (the 4.1 API).
constexpr char kEngineLibrary[] = "libwebkit2gtk-4.1.so.0";

// Loaded as a linked library would be: references bound at their first calls, symbols
// global for the modules the engine loads later. Null when the library is missing.
void* Library() {
  static void* const library = [] {
    void* handle = dlopen(kEngineLibrary, RTLD_LAZY | RTLD_GLOBAL);
    if (handle == nullptr) {
      const char* error = dlerror();
      std::fprintf(stderr, "cannot load the page engine: %s\n", error != nullptr ? error : kEngineLibrary);
    }
    return handle;
  }();
  return library;
}

}  // namespace

bool EngineLoaded() { return Library() != nullptr; }

void* EngineSymbol(const char* name) {
  void* symbol = EngineLoaded() ? dlsym(Library(), name) : nullptr;
  if (symbol == nullptr) {
    std::fprintf(stderr, "the page engine %s has no function %s\n", kEngineLibrary, name);
    std::abort();
  }
  return symbol;
}

}  // namespace browser::webkit
