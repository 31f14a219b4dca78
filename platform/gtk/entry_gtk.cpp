// Entry point of the Linux program: bring up GTK, then run the application object.
#include <gtk/gtk.h>

#include <cstdio>

#include "platform/application.h"

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    const char* display = g_getenv("DISPLAY");
    std::fprintf(stderr, "%s: cannot open the display%s%s\n", argc > 0 ? argv[0] : "launcher",
                 display != nullptr ? " " : " (DISPLAY is not set)", display != nullptr ? display : "");
    return 1;
  }
  return platform::RunApplication();
}
