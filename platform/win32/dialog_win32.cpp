// Dialogs from the executable's dialog resources, with our own modal loop so that each
// keyboard message is offered to the dialogs' pre-translation first.
#include <windows.h>

#include "platform/win32/keyboard_host.h"
#include "platform/win32/window_impl.h"

namespace platform {
namespace detail {
namespace {

thread_local const MSG* g_queuedMessage = nullptr;
constexpr wchar_t kKeyboardHostProperty[] = L"LauncherKeyboardHost";

// The hosted control registered on the message's window or a window above it inside
// `dialog`, which sees the message first.
bool HostedControlTakes(HWND dialog, const MSG& message) {
  for (HWND window = message.hwnd; window != nullptr && window != dialog; window = ::GetParent(window)) {
    auto* host = static_cast<KeyboardHost*>(GetPropW(window, kKeyboardHostProperty));
    if (host != nullptr) return host->TranslateAccelerator(&message);
  }
  return false;
}

// Everything reaches the dialog through its subclassed window procedure first; what it
// leaves to the default processing ends here.
INT_PTR CALLBACK DialogProcedure(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

HWND CreateFromTemplate(Dialog& dialog) {
  Window* parent = dialog.ParentWindow();
  WindowImpl::BeginCreation(dialog);
  const HWND hwnd = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(dialog.TemplateId()),
                                       parent != nullptr ? Native(parent->Handle()) : nullptr, DialogProcedure, 0);
  WindowImpl::EndCreation();
  return hwnd;
}

// Keyboard and pointer messages go to the pre-translation of their window's dialog and of each dialog
// above it (parents, then owners) until one takes them.
bool PreTranslate(const MSG& message) {
  const bool keyboard = message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST;
  const bool pointer = message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST;
  if (!keyboard && !pointer) return false;
  g_queuedMessage = &message;
  bool taken = false;
  for (HWND window = message.hwnd; window != nullptr && !taken; window = ::GetParent(window)) {
    auto* dialog = dynamic_cast<Dialog*>(Window::FromHandle(ToHandle(window)));
    if (dialog != nullptr) {
      taken =
          dialog->PreTranslateMessage(ToHandle(message.hwnd), Message{message.message, message.wParam, message.lParam});
    }
  }
  g_queuedMessage = nullptr;
  return taken;
}

// Owned windows stay above their owner. Wine can map a window shown after the windows it
// owns on top of them in the window system while keeping its own order unchanged (so a
// plain raise does nothing there): once the owner is on screen, each is shown again, which
// maps it on top.
BOOL CALLBACK ShowOwnedAgain(HWND window, LPARAM owner) {
  if (GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(owner) && IsWindowVisible(window)) {
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_HIDEWINDOW);
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
  return TRUE;
}

void RaiseOwnedWindows(HWND owner) {
  EnumThreadWindows(GetCurrentThreadId(), ShowOwnedAgain, reinterpret_cast<LPARAM>(owner));
}

}  // namespace

const MSG* CurrentQueuedMessage() { return g_queuedMessage; }

}  // namespace detail

using detail::Native;
using detail::WindowImpl;

int Dialog::DoModal() {
  modal_ = true;
  ended_ = false;
  result_ = -1;
  const HWND hwnd = detail::CreateFromTemplate(*this);
  if (hwnd == nullptr) {
    modal_ = false;
    return -1;
  }
  const HWND owner = GetWindow(hwnd, GW_OWNER);
  if (!ended_) {
    if (owner != nullptr) EnableWindow(owner, FALSE);
    ::ShowWindow(hwnd, SW_SHOW);
    MSG message{};
    bool ownedRaised = false;
    while (!ended_ && ::IsWindow(hwnd)) {
      // Once the window has been shown and painted (the queue is idle for the first time).
      if (!ownedRaised && !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
        ownedRaised = true;
        detail::RaiseOwnedWindows(hwnd);
      }
      const BOOL got = GetMessageW(&message, nullptr, 0, 0);
      if (got == 0) {
        // The program is quitting: end the run and leave the request for the outer loop.
        PostQuitMessage(static_cast<int>(message.wParam));
        break;
      }
      if (got == -1) break;
      if (detail::PreTranslate(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (owner != nullptr) {
      EnableWindow(owner, TRUE);
      SetActiveWindow(owner);
    }
  }
  if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
  modal_ = false;
  return result_;
}

bool Dialog::Create() {
  modal_ = false;
  ended_ = false;
  return detail::CreateFromTemplate(*this) != nullptr;
}

void Dialog::EndDialog(int result) {
  result_ = result;
  ended_ = true;
  const HWND hwnd = Native(Handle());
  if (hwnd == nullptr) return;
  if (modal_) {
    // Wakes the loop, which sees the end.
    PostMessageW(hwnd, WM_NULL, 0, 0);
  } else {
    ::DestroyWindow(hwnd);
  }
}

// The dialog's processing: a hosted control inside it sees its keys first (Tab within a
// page, Ctrl+C), then the dialog manager's.
bool Dialog::PreTranslateMessage(WindowHandle, const Message&) {
  const MSG* queued = detail::CurrentQueuedMessage();
  if (queued == nullptr || Handle() == nullptr) return false;
  // The dialog manager works on keys; pointer messages are dispatched as they are.
  if (queued->message < WM_KEYFIRST || queued->message > WM_KEYLAST) return false;
  const HWND dialog = Native(Handle());
  if (queued->hwnd != dialog && IsChild(dialog, queued->hwnd) && detail::HostedControlTakes(dialog, *queued)) return true;
  return IsDialogMessageW(dialog, const_cast<MSG*>(queued)) != 0;
}

void SetKeyboardHost(WindowHandle window, KeyboardHost* host) {
  const HWND hwnd = Native(window);
  if (hwnd == nullptr) return;
  if (host != nullptr) {
    SetPropW(hwnd, detail::kKeyboardHostProperty, host);
  } else {
    RemovePropW(hwnd, detail::kKeyboardHostProperty);
  }
}

}  // namespace platform
