/*
 * Keeps one icon in the shell's notification area for as long as the object has it added. Add
 * fills the shell's record and registers it, and Remove deletes it with that same stored record,
 * so the owner window and id always match. The destructor calls Remove, so the icon goes with the
 * object. SetMenu only stores entries; TrackMenu builds a fresh popup menu from them on each call
 * and tracks it for the owner window.
 */
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <cwchar>
#include <utility>
#include <vector>

#include "platform/popup_menu.h"
#include "platform/tray_icon.h"
#include "platform/win32/wide.h"

namespace platform {

struct TrayIcon::Native {
  NOTIFYICONDATAW data{};
  bool added = false;
  std::vector<TrayMenuEntry> menu;
};

TrayIcon::TrayIcon() : native_(std::make_unique<Native>()) {}
TrayIcon::~TrayIcon() { Remove(); }

void TrayIcon::SetMenu(std::vector<TrayMenuEntry> entries) { native_->menu = std::move(entries); }

bool TrayIcon::Add(WindowHandle owner, unsigned id, unsigned callbackMessage, IconHandle icon, const std::string& tip) {
  // A second Add while the icon is in place fails and leaves the stored record as it was.
  if (native_->added) return false;
  NOTIFYICONDATAW& data = native_->data;
  data = NOTIFYICONDATAW{};
  data.cbSize = sizeof(data);
  data.hWnd = reinterpret_cast<HWND>(owner);
  data.uID = id;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = callbackMessage;
  data.hIcon = reinterpret_cast<HICON>(icon);
  const std::wstring wide = win32::Widen(tip);
  // At most the field's size minus one characters are copied, and the last one stays zero from the
  // reset above, so a long tip is cut but stays terminated.
  wcsncpy(data.szTip, wide.c_str(), sizeof(data.szTip) / sizeof(data.szTip[0]) - 1);
  native_->added = Shell_NotifyIconW(NIM_ADD, &data) != 0;
  return native_->added;
}

void TrayIcon::Remove() {
  if (!native_->added) return;
  Shell_NotifyIconW(NIM_DELETE, &native_->data);
  native_->added = false;
}

bool TrayIcon::IsAdded() const { return native_->added; }
bool TrayIcon::IsEmbedded() const { return native_->added; }

bool TrayIcon::TrackMenu(Point cursor) {
  PopupMenu menu;
  for (const TrayMenuEntry& entry : native_->menu) menu.Append(entry.command, entry.text);
  return menu.Track(reinterpret_cast<WindowHandle>(native_->data.hWnd), cursor);
}

}  // namespace platform
