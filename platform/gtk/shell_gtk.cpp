// Opening addresses and files with the desktop's default handler (GIO's application
// associations): the handler is started directly, never through a shell, so the text is
// one argument whatever characters it holds.
#include <gio/gio.h>

#include "platform/shell.h"

namespace platform {

bool ShellOpen(WindowHandle, const std::string& target) {
  if (target.empty()) return false;
  std::string uri;
  if (gchar* scheme = g_uri_parse_scheme(target.c_str())) {
    g_free(scheme);
    uri = target;
  } else {
    // A file: by its absolute path.
    GFile* file = g_file_new_for_path(target.c_str());
    gchar* fileUri = g_file_get_uri(file);
    uri = fileUri != nullptr ? fileUri : "";
    g_free(fileUri);
    g_object_unref(file);
  }
  GError* error = nullptr;
  const gboolean started = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
  if (error != nullptr) g_error_free(error);
  return started != FALSE;
}

}  // namespace platform
