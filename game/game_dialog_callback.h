#pragma once
// The game page's window.external: the one method JsCallClient, whose calls go to the game
// window of the moment. Reference counting never frees it; the game window owns it.
#include <atomic>

#include "browser/dispatch.h"

class GameDialogCallback : public browser::Dispatch {
 public:
  static constexpr browser::DispId kJsCallClient = 100;

  std::uint32_t AddRef() override;
  std::uint32_t Release() override;
  browser::HResult GetIDsOfNames(std::string_view name, browser::DispId& id) override;
  browser::HResult Invoke(browser::DispId id, std::uint16_t flags, const browser::DispParams& params,
                          browser::Variant* result) override;

 private:
  std::atomic<std::int32_t> refCount_{1};
};
