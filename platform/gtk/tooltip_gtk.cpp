// Tooltips on GTK, driven like the Windows ones by the pointer messages the tool relays: a
// pointer resting on the tool shows the tip in a small popup after a moment; a press, or
// the pointer leaving the tool, hides it, and it goes by itself after a while.
#include <gtk/gtk.h>

#include "platform/tooltip.h"

namespace platform {
namespace {

constexpr guint kInitialDelay = 500;  // milliseconds, as Windows' default
constexpr guint kShownFor = 5000;
constexpr guint kWatchInterval = 100;

struct TipState {
  Window* tool = nullptr;
  std::string text;
  bool active = false;
  GtkWidget* popup = nullptr;
  GtkWidget* label = nullptr;
  guint showTimer = 0;
  guint watchTimer = 0;
  gint64 shownAt = 0;
};

void StopTimer(guint& timer) {
  if (timer != 0) g_source_remove(timer);
  timer = 0;
}

void Hide(TipState& state) {
  StopTimer(state.showTimer);
  StopTimer(state.watchTimer);
  if (state.popup != nullptr) gtk_widget_hide(state.popup);
}

bool PointerOnTool(const TipState& state) {
  Point cursor;
  return state.tool != nullptr && state.tool->Handle() != nullptr && GetCursorPos(cursor) &&
         WindowFromPoint(cursor) == state.tool->Handle();
}

gboolean Watch(gpointer data) {
  auto* state = static_cast<TipState*>(data);
  if (PointerOnTool(*state) && g_get_monotonic_time() - state->shownAt < gint64{kShownFor} * 1000)
    return G_SOURCE_CONTINUE;
  state->watchTimer = 0;
  Hide(*state);
  return G_SOURCE_REMOVE;
}

// Below the pointer, moved onto the monitor of the tool's window where it would leave it
// (above the pointer at the bottom edge).
Point TipPosition(const TipState& state, GtkWidget* owner, Point cursor) {
  constexpr int kBelowPointer = 20;
  Point place{cursor.x, cursor.y + kBelowPointer};
  GdkWindow* ownerWindow = owner != nullptr ? gtk_widget_get_window(owner) : nullptr;
  if (ownerWindow == nullptr) return place;
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(ownerWindow), ownerWindow);
  if (monitor == nullptr) return place;
  GdkRectangle area{};
  gdk_monitor_get_geometry(monitor, &area);
  int width = 0;
  int height = 0;
  gtk_widget_get_preferred_width(state.popup, nullptr, &width);
  gtk_widget_get_preferred_height(state.popup, nullptr, &height);
  if (place.x + width > area.x + area.width) place.x = area.x + area.width - width;
  if (place.x < area.x) place.x = area.x;
  if (place.y + height > area.y + area.height) place.y = cursor.y - height - 4;
  if (place.y < area.y) place.y = area.y;
  return place;
}

gboolean Show(gpointer data) {
  auto* state = static_cast<TipState*>(data);
  state->showTimer = 0;
  Point cursor;
  if (!state->active || state->text.empty() || !PointerOnTool(*state) || !GetCursorPos(cursor)) return G_SOURCE_REMOVE;
  if (state->popup == nullptr) {
    state->popup = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_set_type_hint(GTK_WINDOW(state->popup), GDK_WINDOW_TYPE_HINT_TOOLTIP);
    state->label = gtk_label_new(nullptr);
    gtk_widget_set_margin_start(state->label, 4);
    gtk_widget_set_margin_end(state->label, 4);
    gtk_widget_set_margin_top(state->label, 2);
    gtk_widget_set_margin_bottom(state->label, 2);
    gtk_container_add(GTK_CONTAINER(state->popup), state->label);
  }
  gtk_label_set_text(GTK_LABEL(state->label), state->text.c_str());
  // The window's title is the tip, so that the window system (and tests) can name it.
  gtk_window_set_title(GTK_WINDOW(state->popup), state->text.c_str());
  // Placed against the tool's window, which Wayland requires of a popup (it knows no
  // screen positions), and kept on the tool's monitor.
  GtkWidget* owner = gtk_widget_get_toplevel(reinterpret_cast<GtkWidget*>(state->tool->Handle()));
  if (GTK_IS_WINDOW(owner)) gtk_window_set_transient_for(GTK_WINDOW(state->popup), GTK_WINDOW(owner));
  const Point place = TipPosition(*state, owner, cursor);
  gtk_window_move(GTK_WINDOW(state->popup), place.x, place.y);
  gtk_widget_show_all(state->popup);
  state->shownAt = g_get_monotonic_time();
  state->watchTimer = g_timeout_add(kWatchInterval, Watch, state);
  return G_SOURCE_REMOVE;
}

TipState* State(void* native) { return static_cast<TipState*>(native); }

}  // namespace

ToolTip::~ToolTip() {
  TipState* state = State(native_);
  if (state == nullptr) return;
  Hide(*state);
  if (state->popup != nullptr) gtk_widget_destroy(state->popup);
  delete state;
}

bool ToolTip::Create(Window* parent, std::uint32_t) {
  if (parent == nullptr || parent->Handle() == nullptr || native_ != nullptr) return false;
  native_ = new TipState;
  return true;
}

bool ToolTip::AddTool(Window* tool, const std::string& text) {
  TipState* state = State(native_);
  if (state == nullptr || tool == nullptr || tool->Handle() == nullptr) return false;
  state->tool = tool;
  state->text = text;
  tool_ = tool;
  return true;
}

void ToolTip::UpdateTipText(const std::string& text, Window*) {
  TipState* state = State(native_);
  if (state == nullptr) return;
  state->text = text;
  if (state->label != nullptr) gtk_label_set_text(GTK_LABEL(state->label), text.c_str());
}

void ToolTip::Activate(bool active) {
  TipState* state = State(native_);
  if (state == nullptr) return;
  state->active = active;
  if (!active) Hide(*state);
}

void ToolTip::RelayEvent(WindowHandle window, const Message& message, Point) {
  TipState* state = State(native_);
  if (state == nullptr || !state->active || state->tool == nullptr || window != state->tool->Handle()) return;
  if (message.message == wm::mouseMove) {
    // Each move restarts the wait; a tip on show stays.
    if (state->watchTimer != 0) return;
    StopTimer(state->showTimer);
    state->showTimer = g_timeout_add(kInitialDelay, Show, state);
  } else if (message.message == wm::leftButtonDown || message.message == wm::leftButtonUp) {
    Hide(*state);
  }
}

}  // namespace platform
