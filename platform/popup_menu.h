#pragma once
// Popup menus of string entries, shown at a screen point until the user chooses or
// dismisses (TrackPopupMenu).
#include <memory>
#include <string>

#include "platform/geometry.h"
#include "platform/window_handle.h"

namespace platform {

class PopupMenu {
 public:
  PopupMenu();
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;
  ~PopupMenu();  // DestroyMenu

  // Appends a string entry with command identifier `id` (AppendMenu with flags 0).
  bool Append(int id, const std::string& text);
  // Shows the menu with its top-left corner at `screen` and returns when it has closed.
  // A choice reaches `owner` afterwards as wm::command with the entry's identifier (code
  // 0, posted, as TrackPopupMenu with flags 0 does). The owner may be hidden.
  bool Track(WindowHandle owner, Point screen);

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

}  // namespace platform
