// Dialog behaviour the same on every backend: initialisation, command routing, OK and
// Cancel.
#include "platform/dialog.h"

namespace platform {

Dialog::Dialog(int templateId, Window* parent) : templateId_(templateId), parent_(parent) {}
Dialog::~Dialog() = default;

std::intptr_t Dialog::WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  // OnInitDialog's answer becomes 1 or 0, and 1 lets the platform set the default focus.
  if (message == wm::initDialog) return OnInitDialog() ? 1 : 0;
  return Window::WindowProc(message, wParam, lParam);
}

bool Dialog::OnInitDialog() {
  // The platform's own processing of the init message runs before the answer.
  Default();
  return true;
}

bool Dialog::OnCommand(int id, int code, WindowHandle control) {
  // Only the click notification counts: another code carrying the OK or Cancel identifier falls
  // through to Window::OnCommand.
  if (code == bn::clicked && id == kIdOkCommand) {
    OnOK();
    return true;
  }
  if (code == bn::clicked && id == kIdCancelCommand) {
    OnCancel();
    return true;
  }
  return Window::OnCommand(id, code, control);
}

// The command identifier is itself the result, so DoModal answers kIdOkCommand or
// kIdCancelCommand.
void Dialog::OnOK() { EndDialog(kIdOkCommand); }
void Dialog::OnCancel() { EndDialog(kIdCancelCommand); }

}  // namespace platform
