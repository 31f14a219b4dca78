#pragma once
// A push button drawn from pictures by state (normal, down while pushed, hover while the
// pointer is over it), with an optional caption, a link opened through the shell on every
// press, a tooltip, and two values its owning window keeps on it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/image.h"
#include "platform/painting.h"
#include "platform/tooltip.h"

class CxSkinButton : public platform::Button {
 public:
  CxSkinButton();
  ~CxSkinButton() override;

  // Takes the bitmaps (any may be null, the same one may serve several faces), releasing
  // those held so far. No repaint.
  void SetImages(platform::BitmapHandle normal, platform::BitmapHandle down, platform::BitmapHandle hover);
  // Stores the link with each ";" turned into "&".
  void SetLinkUrl(const std::string& text);
  // Answers the previous colour. No repaint.
  platform::Colour SetCaptionColor(platform::Colour colour);
  void SetTooltip(const std::string& text);
  void SetButtonType(std::uint8_t value) { buttonType_ = value; }
  void SetButtonIndex(std::int32_t value) { buttonIndex_ = value; }

  std::uint8_t ButtonType() const { return buttonType_; }
  std::int32_t ButtonIndex() const { return buttonIndex_; }
  const std::string& LinkUrl() const { return link_; }

  std::intptr_t WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

 protected:
  void PreSubclassWindow() override;
  void DrawItem(const platform::DrawItemInfo& item) override;
  void OnLButtonDown(unsigned flags, platform::Point point) override;
  void OnLButtonUp(unsigned flags, platform::Point point) override;
  void OnLButtonDblClk(unsigned flags, platform::Point point) override;
  void OnMouseMove(unsigned flags, platform::Point point) override;
  std::intptr_t OnMouseLeave() override;
  void OnKillFocus(platform::WindowHandle newFocus) override;
  bool OnEraseBkgnd(platform::DeviceContext& dc) override;

 private:
  struct BitmapDeleter {
    void operator()(platform::BitmapHandle bitmap) const { platform::DeleteBitmap(bitmap); }
  };
  using OwnedBitmap = std::unique_ptr<platform::NativeBitmap, BitmapDeleter>;

  void RelayToTooltip(unsigned message, unsigned flags, platform::Point point);
  bool IsPushed();
  static void DrawImage(platform::DeviceContext& dc, platform::BitmapHandle image, const platform::Rect& rect);

  std::string link_;
  bool hover_ = false;
  bool pressed_ = false;
  platform::ToolTip tooltip_;
  std::vector<OwnedBitmap> owned_;  // each distinct picture once
  platform::BitmapHandle normal_ = nullptr;
  platform::BitmapHandle down_ = nullptr;
  platform::BitmapHandle hoverImage_ = nullptr;
  platform::Colour captionColour_;
  std::uint8_t buttonType_ = 0;
  std::int32_t buttonIndex_ = 0;
};
