#include "game/game_dialog_callback.h"

#include "app/launcher_app.h"
#include "game/game_dialog.h"

std::uint32_t GameDialogCallback::AddRef() { return static_cast<std::uint32_t>(++refCount_); }

std::uint32_t GameDialogCallback::Release() {
  std::int32_t count = refCount_.load();
  while (count > 0 && !refCount_.compare_exchange_weak(count, count - 1)) {
  }
  return static_cast<std::uint32_t>(count > 0 ? count - 1 : 0);
}

browser::HResult GameDialogCallback::GetIDsOfNames(std::string_view name, browser::DispId& id) {
  if (name != "JsCallClient") return browser::hresult::notImplemented;
  id = kJsCallClient;
  return browser::hresult::ok;
}

browser::HResult GameDialogCallback::Invoke(browser::DispId id, std::uint16_t, const browser::DispParams& params,
                                            browser::Variant*) {
  if (id == kJsCallClient) {
    if (CGameDialog* window = LauncherApp::Get().GetGameWindow()) window->HandlePageCommand(params);
  }
  return browser::hresult::ok;
}
