#pragma once
// The launcher's skin window: the product's main picture with per-pixel alpha, centred on
// the work area and moved by dragging anywhere; its companion carries the links.
#include <memory>

#include "ui/translucent_dialog.h"

class CLauncherStandardDlg;

class CLauncherTranslucentDlg : public CTranslucentDialog {
 public:
  CLauncherTranslucentDlg(std::unique_ptr<platform::AlphaBitmap> skin, platform::Window* parent);
  ~CLauncherTranslucentDlg() override;

  bool PreTranslateMessage(platform::WindowHandle target, const platform::Message& message) override;

 protected:
  CStandardDialog* CreateStandardDialog() override;
  void OnInitLayer() override {}

 private:
  CLauncherStandardDlg* standard_ = nullptr;  // owned by the base as its companion
};
