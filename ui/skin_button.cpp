/*
 * Implements the owner-drawn skin button. The message handlers keep pressed_, hover_ and the
 * platform button's pushed state current. DrawItem turns them into a face chosen by
 * ui::ChooseButtonFace, with the caption centred in the menu font. While the button holds the
 * capture, the pushed state follows whether the pointer is over it, and DrawItem corrects a
 * lagging state before drawing. SetImages owns each distinct bitmap once.
 */
#include "ui/skin_button.h"

#include <algorithm>

#include "platform/shell.h"
#include "ui/skin_button_logic.h"

using namespace platform;
using ui::ButtonFace;
using ui::PushedCorrection;

CxSkinButton::CxSkinButton() : captionColour_(GetSysColor(sysColor::buttonText)) {}

CxSkinButton::~CxSkinButton() = default;

// Each distinct bitmap is owned, and deleted, once however many faces show it.
void CxSkinButton::SetImages(BitmapHandle normal, BitmapHandle down, BitmapHandle hover) {
  // The new owner list is built aside and swapped in only at the end, so a bitmap already held and
  // passed again is moved over instead of being deleted along with the old list.
  std::vector<OwnedBitmap> owned;
  for (BitmapHandle image : {normal, down, hover}) {
    if (image == nullptr) continue;
    // A bitmap passed for two faces, for example normal == hover, is owned once here, so
    // DeleteBitmap runs on it once.
    if (std::any_of(owned.begin(), owned.end(), [image](const OwnedBitmap& held) { return held.get() == image; })) {
      continue;
    }
    // A bitmap held already moves over instead of being taken a second time.
    auto held = std::find_if(owned_.begin(), owned_.end(), [image](const OwnedBitmap& old) { return old.get() == image; });
    owned.push_back(held != owned_.end() ? std::move(*held) : OwnedBitmap(image));
  }
  owned_ = std::move(owned);
  normal_ = normal;
  down_ = down;
  hoverImage_ = hover;
}

void CxSkinButton::SetLinkUrl(const std::string& text) { link_ = ui::LinkTextForShell(text); }

Colour CxSkinButton::SetCaptionColor(Colour colour) {
  const Colour previous = captionColour_;
  captionColour_ = colour;
  return previous;
}

void CxSkinButton::SetTooltip(const std::string& text) {
  // After the first successful Create, later calls only replace the text; if AddTool fails, the
  // tooltip is never activated.
  if (tooltip_.IsCreated()) {
    tooltip_.UpdateTipText(text, this);
    return;
  }
  if (!tooltip_.Create(this, 0)) return;
  if (tooltip_.AddTool(this, text)) tooltip_.Activate(true);
}

void CxSkinButton::PreSubclassWindow() {
  // Every paint comes to DrawItem.
  ModifyStyle(Handle(), 0, bs::ownerDraw);
}

std::intptr_t CxSkinButton::WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  // The button is never checked.
  if (message == bm::getCheck) return 0;
  // Setting the check is answered with a repaint only and never reaches the platform button.
  if (message == bm::setCheck) {
    InvalidateWindow(Handle(), true);
    return 0;
  }
  return Button::WindowProc(message, wParam, lParam);
}

bool CxSkinButton::IsPushed() { return (SendWindowMessage(Handle(), bm::getState) & bst::pushed) != 0; }

void CxSkinButton::DrawItem(const DrawItemInfo& item) {
  DeviceContext& dc = *item.dc;
  Font menuFont = Font::Menu();
  const FontHandle previousFont = dc.SelectFont(menuFont.Handle());

  ui::PressSnapshot press;
  press.pressed = pressed_;
  press.hasCapture = GetCapture() == Handle();
  if (press.pressed && press.hasCapture) {
    Point cursor;
    press.cursorKnown = GetCursorPos(cursor);
    if (press.cursorKnown) {
      press.cursorOverButton = WindowFromPoint(cursor) == Handle();
      press.pushedBit = IsPushed();
    }
  }
  const PushedCorrection correction = ui::CorrectPushedState(press);
  if (correction != PushedCorrection::none) {
    // The state change asks for a new drawing, which shows the right face.
    dc.SelectFont(previousFont);
    // With the pointer over the button and the pushed bit clear, this sends 1; in the reverse case
    // it sends 0.
    SendWindowMessage(Handle(), bm::setState, correction == PushedCorrection::setPushed ? 1 : 0);
    return;
  }

  // The selected draw state, not pressed_, picks the down face and shifts the caption: an item of
  // (0,0,80,24) gives a caption of (3,1,79,25) when selected and (2,0,78,24) otherwise.
  const bool selected = (item.itemState & ods::selected) != 0;
  const Rect caption = ui::CaptionRect(item.rect, selected);
  dc.SetBkMode(bk::transparent);
  const ui::FaceImages images{normal_ != nullptr, down_ != nullptr, hoverImage_ != nullptr};
  switch (ui::ChooseButtonFace(selected, hover_, images)) {
    case ButtonFace::downImage:
      DrawImage(dc, down_, item.rect);
      break;
    case ButtonFace::hoverImage:
      DrawImage(dc, hoverImage_, item.rect);
      break;
    case ButtonFace::normalImage:
      DrawImage(dc, normal_, item.rect);
      break;
    case ButtonFace::buttonFaceFill:
      dc.FillSolidRect(item.rect, GetSysColor(sysColor::buttonFace));
      break;
  }

  dc.SetTextColor(captionColour_);
  dc.DrawTextUtf8(GetWindowTextUtf8(Handle()), caption, dt::center | dt::vcenter | dt::singleLine);
  dc.SelectFont(previousFont);
}

// 1:1 from the picture's top-left corner onto the item's, the item's size.
void CxSkinButton::DrawImage(DeviceContext& dc, BitmapHandle image, const Rect& rect) {
  // The previous bitmap is selected back before the memory context goes, so the skin bitmap is not
  // left selected in it.
  MemoryDC memory(&dc);
  const BitmapHandle previous = memory.SelectBitmap(image);
  dc.BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), memory, 0, 0);
  memory.SelectBitmap(previous);
}

void CxSkinButton::RelayToTooltip(unsigned message, unsigned flags, Point point) {
  if (!tooltip_.IsCreated()) return;
  tooltip_.RelayEvent(Handle(), Message{message, flags, MakeLParam(point.x, point.y)}, point);
}

void CxSkinButton::OnLButtonDown(unsigned flags, Point point) {
  RelayToTooltip(wm::leftButtonDown, flags, point);
  // No hover face while pressed.
  if (hover_ && TrackMouseEvent(tme::cancel | tme::leave, Handle(), 0)) hover_ = false;
  Button::OnLButtonDown(flags, point);
  pressed_ = true;
  // The link opens on every press, whatever the release does; the shell's answer does not
  // matter.
  if (!link_.empty()) ShellOpen(nullptr, link_);
}

void CxSkinButton::OnLButtonUp(unsigned flags, Point point) {
  RelayToTooltip(wm::leftButtonUp, flags, point);
  pressed_ = false;
  Button::OnLButtonUp(flags, point);
}

// The second click of a double-click is a second press.
void CxSkinButton::OnLButtonDblClk(unsigned flags, Point point) {
  // Sending a button-down instead of forwarding the double-click runs the press handling above,
  // including pressed_ and the link.
  SendWindowMessage(Handle(), wm::leftButtonDown, flags, MakeLParam(point.x, point.y));
}

void CxSkinButton::OnMouseMove(unsigned flags, Point point) {
  RelayToTooltip(wm::mouseMove, flags, point);
  if (pressed_ && GetCapture() == Handle()) {
    // Pressed: shown pushed exactly while the pointer is over the button.
    const bool inside = WindowFromPoint(ClientToScreen(Handle(), point)) == Handle();
    if (IsPushed() != inside) {
      SendWindowMessage(Handle(), bm::setState, inside ? 1 : 0);
      InvalidateWindow(Handle(), true);
    }
  } else if (!hover_) {
    // Hover starts on the first move once leave tracking is armed, and OnMouseLeave clears it; it
    // never starts during a press that holds the capture.
    if (TrackMouseEvent(tme::leave, Handle(), 0)) {
      hover_ = true;
      InvalidateWindow(Handle(), true);
    }
  }
  Button::OnMouseMove(flags, point);
}

std::intptr_t CxSkinButton::OnMouseLeave() {
  hover_ = false;
  InvalidateWindow(Handle(), true);
  return 0;
}

void CxSkinButton::OnKillFocus(WindowHandle newFocus) {
  // Losing the focus ends a press.
  if (GetCapture() == Handle()) {
    ReleaseCapture();
    pressed_ = false;
  }
  Button::OnKillFocus(newFocus);
}

// Returning true skips erasing; DrawItem covers the whole item with an image or a solid fill.
bool CxSkinButton::OnEraseBkgnd(DeviceContext&) { return true; }
