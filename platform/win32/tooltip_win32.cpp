// Tooltips with the common control; the tool is registered by window, so it covers the
// whole window, and pointer messages are relayed to it.
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include "platform/tooltip.h"
#include "platform/win32/wide.h"

namespace platform {
namespace {

HWND Native(void* tooltip) { return static_cast<HWND>(tooltip); }

// The tool record as version 5 of the common controls knows it, so that both versions
// accept it.
TOOLINFOW ToolFor(Window* tool, std::wstring& text) {
  TOOLINFOW info{};
  info.cbSize = TTTOOLINFOW_V2_SIZE;
  info.uFlags = TTF_IDISHWND;
  const HWND window = reinterpret_cast<HWND>(tool->Handle());
  info.hwnd = ::GetParent(window) != nullptr ? ::GetParent(window) : window;
  info.uId = reinterpret_cast<UINT_PTR>(window);
  info.lpszText = text.data();
  return info;
}

}  // namespace

ToolTip::~ToolTip() {
  if (native_ != nullptr && ::IsWindow(Native(native_))) ::DestroyWindow(Native(native_));
}

bool ToolTip::Create(Window* parent, std::uint32_t style) {
  const HWND tooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT, reinterpret_cast<HWND>(parent->Handle()), nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
  native_ = tooltip;
  return tooltip != nullptr;
}

bool ToolTip::AddTool(Window* tool, const std::string& text) {
  std::wstring wide = win32::Widen(text);
  TOOLINFOW info = ToolFor(tool, wide);
  if (SendMessageW(Native(native_), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)) == 0) return false;
  tool_ = tool;
  return true;
}

void ToolTip::UpdateTipText(const std::string& text, Window* tool) {
  std::wstring wide = win32::Widen(text);
  TOOLINFOW info = ToolFor(tool, wide);
  SendMessageW(Native(native_), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

void ToolTip::Activate(bool active) { SendMessageW(Native(native_), TTM_ACTIVATE, active ? TRUE : FALSE, 0); }

void ToolTip::RelayEvent(WindowHandle window, const Message& message, Point point) {
  MSG record{};
  record.hwnd = reinterpret_cast<HWND>(window);
  record.message = message.message;
  record.wParam = message.wParam;
  record.lParam = message.lParam;
  record.time = 0;
  record.pt = POINT{point.x, point.y};
  SendMessageW(Native(native_), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&record));
}

}  // namespace platform
