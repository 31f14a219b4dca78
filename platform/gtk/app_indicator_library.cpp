#include "platform/gtk/app_indicator_library.h"

#include <dlfcn.h>

namespace platform::detail {
namespace {

// The head of the library's class record: its GObject class, eight signal slots, then the
// function that makes a GtkStatusIcon when no StatusNotifier host is there, and its undo.
struct IndicatorClassHead {
  GObjectClass parent;
  void (*signalSlots[8])();
  gpointer fallback;
  gpointer unfallback;
};

void ClassWithoutFallback(gpointer klass, gpointer) {
  auto* head = static_cast<IndicatorClassHead*>(klass);
  head->fallback = nullptr;
  head->unfallback = nullptr;
}

template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
  void* symbol = dlsym(library, name);
  function = reinterpret_cast<Function>(symbol);
  return symbol != nullptr;
}

const AppIndicatorLibrary* Load() {
  // Kept loaded for the life of the process: it registers GObject types.
  void* library = dlopen("libayatana-appindicator3.so.1", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  static AppIndicatorLibrary loaded;
  GType (*getType)() = nullptr;
  if (!Resolve(library, "app_indicator_get_type", getType) ||
      !Resolve(library, "app_indicator_set_status", loaded.setStatus) ||
      !Resolve(library, "app_indicator_set_menu", loaded.setMenu) ||
      !Resolve(library, "app_indicator_set_title", loaded.setTitle) ||
      !Resolve(library, "app_indicator_set_secondary_activate_target", loaded.setSecondaryActivateTarget)) {
    return nullptr;
  }
  const GType parent = getType();
  GTypeQuery query{};
  g_type_query(parent, &query);
  if (query.type == G_TYPE_INVALID || query.class_size < sizeof(IndicatorClassHead)) return nullptr;
  loaded.type = g_type_register_static_simple(parent, "LauncherTrayIndicator", query.class_size,
                                              ClassWithoutFallback, query.instance_size, nullptr,
                                              static_cast<GTypeFlags>(0));
  return loaded.type != G_TYPE_INVALID ? &loaded : nullptr;
}

}  // namespace

const AppIndicatorLibrary* AppIndicatorLibrary::Get() {
  static const AppIndicatorLibrary* const library = Load();
  return library;
}

}  // namespace platform::detail
