#pragma once
// A window of any shape: a dialog shown as a layered window from a 32-bit picture with
// per-pixel alpha (the skin), with a colour-keyed companion dialog lying over its client
// area that carries the controls. Pressing anywhere on the skin (or on the companion's
// see-through background) moves the pair.
#include <memory>

#include "platform/dialog.h"
#include "platform/image.h"
#include "platform/layered_window.h"
#include "ui/render_listener.h"

class CStandardDialog;

class CTranslucentDialog : public platform::Dialog, public IRenderListener {
 public:
  // `skin` is owned from here on; its size is the window's size.
  CTranslucentDialog(int templateId, std::unique_ptr<platform::AlphaBitmap> skin, platform::Window* parent);
  ~CTranslucentDialog() override;

  // Draws the skin into a fresh 32-bit surface and makes it the window's whole appearance.
  void RenderLayer();
  void RequestRender() override;

  CStandardDialog* Companion() const { return companion_.get(); }
  const platform::AlphaBitmap& Skin() const { return *skin_; }

 protected:
  // Makes the companion (its parent window this dialog), or null for none. Called once,
  // while the window is being created.
  virtual CStandardDialog* CreateStandardDialog() = 0;
  // Called once during initialisation, just before the first render.
  virtual void OnInitLayer() = 0;

  bool OnInitDialog() override;
  int OnCreate(const platform::CreateParams& params) override;
  void OnMove(int x, int y) override;
  void OnSize(unsigned type, int cx, int cy) override;
  bool OnEraseBkgnd(platform::DeviceContext& dc) override;
  void OnLButtonDown(unsigned flags, platform::Point point) override;

 private:
  platform::BlendFunction blend_{};
  std::unique_ptr<platform::AlphaBitmap> skin_;
  std::unique_ptr<CStandardDialog> companion_;
};
