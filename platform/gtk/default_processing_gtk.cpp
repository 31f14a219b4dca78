// The default processing of window messages on GTK: hit-testing, pointer shapes over
// frames, presses on the caption and frame handed to the window system's own move and
// resize, system commands, closing and background erasing.
#include <gtk/gtk.h>

#include "platform/cursor.h"
#include "platform/gtk/window_impl.h"
#include "platform/painting.h"

namespace platform::detail {

// The default processing of the message being handled.
std::intptr_t DefaultProcessing(WindowImpl& impl, const Message& message) {
  switch (message.message) {
    case wm::ncHitTest:
      return ht::client;
    case wm::setCursor: {
      // The parent chooses first; else the arrow, or the sizing arrows over a frame.
      if (impl.parent != nullptr && impl.kind == Kind::control && Deliver(*impl.parent, wm::setCursor, message.wParam,
                                                                           message.lParam) != 0) {
        return 1;
      }
      SetCursor(LoadSystemCursor(CursorForHitCode(LowSigned(message.lParam))));
      return 1;
    }
    case wm::ncLeftButtonDown: {
      const int hit = static_cast<int>(message.wParam);
      if (hit >= ht::left && hit <= ht::bottomRight) {
        Deliver(impl, wm::sysCommand, sc::size + static_cast<unsigned>(hit - ht::left + 1), message.lParam);
      } else if (hit == ht::caption) {
        Deliver(impl, wm::sysCommand, sc::move + static_cast<unsigned>(ht::caption), message.lParam);
      }
      return 0;
    }
    default:
      break;
  }
  if (impl.isButton) return ButtonDefault(impl, message);
  switch (message.message) {
    case wm::close:
      if (impl.isDialog) {
        return Deliver(impl, wm::command, kIdCancelCommand | (static_cast<unsigned>(bn::clicked) << 16), 0);
      }
      DestroyWindow(HandleOf(&impl));
      return 0;
    case wm::eraseBackground: {
      auto* dc = reinterpret_cast<DeviceContext*>(message.wParam);
      BrushHandle brush = nullptr;
      if (impl.isDialog) {
        brush = reinterpret_cast<BrushHandle>(
            Deliver(impl, wm::ctlColorDialog, message.wParam, reinterpret_cast<std::intptr_t>(HandleOf(&impl))));
      }
      const Rect client{0, 0, impl.rect.Width(), impl.rect.Height()};
      if (brush != nullptr) {
        dc->FillRect(client, brush);
      } else {
        dc->FillSolidRect(client, GetSysColor(sysColor::buttonFace));
      }
      return 1;
    }
    case wm::sysCommand: {
      WindowImpl* top = TopLevelOf(&impl);
      if (top == nullptr || top->widget == nullptr) return 0;
      GtkWindow* window = GTK_WINDOW(top->widget);
      switch (message.wParam & 0xFFF0) {
        case sc::move: {
          // The window system's interactive move, with the pointer button that is down.
          GdkEvent* event = gtk_get_current_event();
          guint button = 1;
          guint32 time = gtk_get_current_event_time();
          Point pointer;
          GetCursorPos(pointer);
          if (event != nullptr && event->type == GDK_BUTTON_PRESS) button = event->button.button;
          if (event != nullptr) gdk_event_free(event);
          gtk_window_begin_move_drag(window, static_cast<gint>(button), pointer.x, pointer.y, time);
          return 0;
        }
        case sc::size: {
          // The window system's interactive resize from the side or corner the command
          // names (its low four bits), with the pointer button that is down.
          const unsigned direction = message.wParam & 0xF;
          if (direction < 1 || direction > 8) return 0;
          static constexpr GdkWindowEdge kEdges[] = {
              GDK_WINDOW_EDGE_WEST,       GDK_WINDOW_EDGE_EAST,       GDK_WINDOW_EDGE_NORTH,
              GDK_WINDOW_EDGE_NORTH_WEST, GDK_WINDOW_EDGE_NORTH_EAST, GDK_WINDOW_EDGE_SOUTH,
              GDK_WINDOW_EDGE_SOUTH_WEST, GDK_WINDOW_EDGE_SOUTH_EAST};
          GdkEvent* event = gtk_get_current_event();
          guint button = 1;
          if (event != nullptr && event->type == GDK_BUTTON_PRESS) button = event->button.button;
          if (event != nullptr) gdk_event_free(event);
          Point pointer;
          GetCursorPos(pointer);
          gtk_window_begin_resize_drag(window, kEdges[direction - 1], static_cast<gint>(button), pointer.x, pointer.y,
                                       gtk_get_current_event_time());
          return 0;
        }
        case sc::minimize:
          gtk_window_iconify(window);
          return 0;
        case sc::maximize:
          gtk_window_maximize(window);
          return 0;
        case sc::restore:
          gtk_window_unmaximize(window);
          gtk_window_deiconify(window);
          return 0;
        case sc::close:
          Deliver(*top, wm::close);
          return 0;
        default:
          return 0;
      }
    }
    default:
      return 0;
  }
}

}  // namespace platform::detail
