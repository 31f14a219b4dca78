#include "launcher/launcher_translucent_dlg.h"

#include "app/resources/resource.h"
#include "launcher/launcher_keys.h"
#include "launcher/launcher_standard_dlg.h"

using namespace platform;

CLauncherTranslucentDlg::CLauncherTranslucentDlg(std::unique_ptr<AlphaBitmap> skin, Window* parent)
    : CTranslucentDialog(IDD_LAUNCHER_SKIN, std::move(skin), parent) {}

CLauncherTranslucentDlg::~CLauncherTranslucentDlg() = default;

CStandardDialog* CLauncherTranslucentDlg::CreateStandardDialog() {
  standard_ = new CLauncherStandardDlg(this);
  standard_->SetOwner(this);
  return standard_;
}

// Enter and Escape pass on as plain keys; function keys and keys pressed with Ctrl or
// Shift held are discarded while the skin itself has the keyboard.
bool CLauncherTranslucentDlg::PreTranslateMessage(WindowHandle target, const Message& message) {
  const bool controlOrShift = GetKeyState(vk::control) < 0 || GetKeyState(vk::shift) < 0;
  switch (launcher::SkinWindowKey(message, controlOrShift)) {
    case launcher::KeyAction::passOn:
      return false;
    case launcher::KeyAction::discard:
      return true;
    case launcher::KeyAction::dialog:
      break;
  }
  return CTranslucentDialog::PreTranslateMessage(target, message);
}
