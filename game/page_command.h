#pragma once
// What one window.external.JsCallClient(command, data) call of the game page asks of the
// game window: the command read from the first argument, the data from the second.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "browser/variant.h"
#include "game/page_notification.h"

namespace game {

enum class PageAction {
  none,           // unknown commands, commands without effect, unusable arguments
  endWindow,      // 1: end the game window without confirmation
  restartAndEnd,  // 2: start a new copy of the program, then end the window
  setLinkButton,  // 4: the first type-12 link button's new address (`data`)
  setCaption,     // 6: the painted caption's new text (`data` is the whole caption)
  sendIdentity,   // 7: the client's identity back to the page
};

struct PageRequest {
  PageAction action = PageAction::none;
  std::string data;
};

// The longest data text taken, as the system's narrow text with its terminator.
constexpr std::size_t kPageDataBytes = 256;
// The longest painted caption, in bytes.
constexpr std::size_t kCaptionBytes = 255;

// The command number an argument stands for: text as atoi reads it
// (platform::ReadDecimalLikeAtoi), VT_INT and VT_UINT as they are; every other kind (a
// script's VT_I4 or VT_R8 number too) 0.
std::int32_t CommandNumber(const browser::Variant& argument);

// The caption command 6 paints: `title` + "-" + `data`, cut to kCaptionBytes bytes of narrow
// text (never inside a character).
std::string PageCaption(std::string_view title, std::string_view data, NarrowMeasure narrowBytes);

// Reads one call. `narrowBytes` measures data text as the system's narrow text (see
// platform::NarrowTextBytes); `title` is the configured title that command 6 extends.
PageRequest ReadPageCommand(const browser::DispParams& params, std::string_view title, NarrowMeasure narrowBytes);

}  // namespace game
