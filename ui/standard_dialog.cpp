/*
 * Turns the dialog into a layered window keyed on colourKey_ and hands out the matching brush for
 * its own background, so that background becomes see-through. OK and Cancel close the parent
 * window first.
 */
#include "ui/standard_dialog.h"

#include "platform/layered_window.h"

using namespace platform;

CStandardDialog::CStandardDialog(int templateId, Colour colourKey, Window* parent)
    : Dialog(templateId, parent), colourKey_(colourKey) {}

CStandardDialog::~CStandardDialog() = default;

bool CStandardDialog::OnInitDialog() {
  Dialog::OnInitDialog();
  // The brush lives as long as the dialog, because OnCtlColor returns its handle from here on;
  // before this it is null and the base colour applies.
  keyBrush_ = std::make_unique<Brush>(colourKey_);
  SetExStyle(Handle(), GetExStyle(Handle()) | wsEx::layered);
  SetLayeredWindowAttributes(Handle(), colourKey_, 0, lwa::colorKey);
  return true;
}

// Ending the companion ends the pair: the translucent window (this popup's owner) is asked
// to close first.
void CStandardDialog::OnOK() {
  SendWindowMessage(GetParent(Handle()), wm::close);
  Dialog::OnOK();
}

void CStandardDialog::OnCancel() {
  SendWindowMessage(GetParent(Handle()), wm::close);
  Dialog::OnCancel();
}

BrushHandle CStandardDialog::OnCtlColor(DeviceContext& dc, WindowHandle window, int type) {
  if (type == ctlColor::dialog && keyBrush_ != nullptr) return keyBrush_->Handle();
  return Dialog::OnCtlColor(dc, window, type);
}
