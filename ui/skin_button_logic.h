#pragma once
// The skin button's decisions, free of any window: which face a drawing shows, when the
// pushed state must be put right before drawing, where the caption goes, and the link text
// handed to the shell.
#include <string>
#include <string_view>

#include "platform/geometry.h"

namespace ui {

enum class ButtonFace { downImage, hoverImage, normalImage, buttonFaceFill };

struct FaceImages {
  bool normal = false;
  bool down = false;
  bool hover = false;
};

// Pushed: the down image (a button-face fill without one). Otherwise a fill without a
// normal image; the hover image while hovering, when there is one; else the normal image.
constexpr ButtonFace ChooseButtonFace(bool selected, bool hovering, FaceImages images) {
  if (selected) return images.down ? ButtonFace::downImage : ButtonFace::buttonFaceFill;
  if (!images.normal) return ButtonFace::buttonFaceFill;
  if (hovering && images.hover) return ButtonFace::hoverImage;
  return ButtonFace::normalImage;
}

enum class PushedCorrection { none, setPushed, clearPushed };

// What a drawing finds while the button is pressed and holds the capture.
struct PressSnapshot {
  bool pressed = false;      // the button's own pressed flag
  bool hasCapture = false;   // the button holds the mouse capture
  bool cursorKnown = false;  // the pointer position could be read
  bool cursorOverButton = false;
  bool pushedBit = false;  // the platform button's pushed state
};

// The platform's pushed state can lag behind the pointer (a drawing may come before the
// pointer move that would fix it): a pointer over the button must show it pushed, a
// pointer elsewhere released. A correction replaces the drawing, since changing the state
// asks for a new one.
constexpr PushedCorrection CorrectPushedState(const PressSnapshot& press) {
  if (!press.pressed || !press.hasCapture || !press.cursorKnown) return PushedCorrection::none;
  if (press.cursorOverButton && !press.pushedBit) return PushedCorrection::setPushed;
  if (!press.cursorOverButton && press.pushedBit) return PushedCorrection::clearPushed;
  return PushedCorrection::none;
}

// The caption's rectangle: the item less 2 pixels at each side, one pixel right and down
// while pushed.
constexpr platform::Rect CaptionRect(const platform::Rect& item, bool pushed) {
  const int shift = pushed ? 1 : 0;
  return {item.left + 2 + shift, item.top + shift, item.right - 2 + shift, item.bottom + shift};
}

// Configuration texts cannot hold "&", so links carry ";" in its place.
inline std::string LinkTextForShell(std::string_view text) {
  std::string link(text);
  for (char& c : link) {
    if (c == ';') c = '&';
  }
  return link;
}

}  // namespace ui
