#pragma once
// libayatana-appindicator3, the StatusNotifierItem library, loaded at run time: where it is
// not installed, the program runs all the same, without that kind of notification icon.
#include <gtk/gtk.h>

namespace platform::detail {

struct AppIndicatorLibrary {
  // A subclass of the library's indicator that never falls back to a GtkStatusIcon of its
  // own when the StatusNotifier host goes away (our caller chooses the kind of icon).
  GType type = G_TYPE_INVALID;
  void (*setStatus)(GObject* indicator, int status) = nullptr;
  void (*setMenu)(GObject* indicator, GtkMenu* menu) = nullptr;
  void (*setTitle)(GObject* indicator, const gchar* title) = nullptr;
  void (*setSecondaryActivateTarget)(GObject* indicator, GtkWidget* item) = nullptr;

  static constexpr int kStatusPassive = 0;
  static constexpr int kStatusActive = 1;

  // Loads the library once; nullptr when it is missing or lacks a function used here.
  static const AppIndicatorLibrary* Get();
};

}  // namespace platform::detail
