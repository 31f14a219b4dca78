#pragma once
// The game page's window.external: the one method JsCallClient, whose calls go to the game
// window of the moment. Reference counting never frees it; the game window owns it.
#include "game/client_call.h"

class GameDialogCallback final : public ClientCall {
 public:
  static constexpr browser::DispId kJsCallClient = 100;

  browser::HResult GetIDsOfNames(std::string_view name, browser::DispId& id) override;
  browser::HResult Invoke(browser::DispId id, std::uint16_t flags, const browser::DispParams& params,
                          browser::Variant* result) override;
};
