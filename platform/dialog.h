#pragma once
// Dialogs made from the program's dialog templates: a modal run (DoModal) or a modeless
// window (Create), with initialisation, OK and Cancel processing and keyboard
// pre-translation.
#include "platform/window.h"

namespace platform {

class Dialog : public Window {
 public:
  // `parent` is the owner of a top-level dialog; null for none.
  Dialog(int templateId, Window* parent);
  ~Dialog() override;

  // Creates the dialog, shows it and runs until EndDialog; answers EndDialog's result,
  // or -1 when the dialog could not be created.
  int DoModal();
  // Creates the dialog as a modeless window; false when it could not be made.
  bool Create();
  // Ends the modal run with `result`; a modeless dialog is destroyed.
  void EndDialog(int result);

  int TemplateId() const { return templateId_; }
  Window* ParentWindow() const { return parent_; }

  // Offered each keyboard and pointer-button message for this dialog or a window in it,
  // before it is delivered; true takes it. The base version is the platform's dialog
  // processing of keys (Tab, Enter and Escape acting on the dialog's buttons); it leaves
  // pointer messages alone.
  virtual bool PreTranslateMessage(WindowHandle target, const Message& message);

 protected:
  // wm::initDialog; true lets the platform set the default focus.
  virtual bool OnInitDialog();
  // Standard OK and Cancel processing: end the dialog with kIdOkCommand / kIdCancelCommand.
  virtual void OnOK();
  virtual void OnCancel();
  // Routes IDOK to OnOK and IDCANCEL to OnCancel.
  bool OnCommand(int id, int code, WindowHandle control) override;
  std::intptr_t WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

 private:
  friend struct detail::WindowImpl;
  int templateId_;
  Window* parent_;
  bool modal_ = false;
  bool ended_ = false;
  int result_ = 0;
};

}  // namespace platform
