#pragma once
// The companion of a translucent dialog: an ordinary dialog whose background is painted
// in a key colour that the window system makes invisible and lets the pointer through.
// Ending it ends its translucent owner too.
#include <memory>

#include "platform/dialog.h"
#include "platform/painting.h"

class CTranslucentDialog;

class CStandardDialog : public platform::Dialog {
 public:
  CStandardDialog(int templateId, platform::Colour colourKey, platform::Window* parent);
  ~CStandardDialog() override;

  void SetOwner(CTranslucentDialog* owner) { owner_ = owner; }
  CTranslucentDialog* Owner() const { return owner_; }
  platform::Colour ColourKey() const { return colourKey_; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  platform::BrushHandle OnCtlColor(platform::DeviceContext& dc, platform::WindowHandle window, int type) override;

 private:
  platform::Colour colourKey_;
  std::unique_ptr<platform::Brush> keyBrush_;
  CTranslucentDialog* owner_ = nullptr;  // not owned
};
