/*
 * Resolves the page's single external method name to its id and sends each call of that id to the
 * launcher's current game window; any other name is refused with notImplemented.
 */
#include "game/game_dialog_callback.h"

#include "app/launcher_app.h"
#include "game/game_dialog.h"

browser::HResult GameDialogCallback::GetIDsOfNames(std::string_view name, browser::DispId& id) {
  if (name != "JsCallClient") return browser::hresult::notImplemented;
  id = kJsCallClient;
  return browser::hresult::ok;
}

browser::HResult GameDialogCallback::Invoke(browser::DispId id, std::uint16_t, const browser::DispParams& params,
                                            browser::Variant*) {
  // A call with any other id still reports success, and a call that arrives while no game window
  // exists is dropped.
  if (id == kJsCallClient) {
    if (CGameDialog* window = LauncherApp::Get().GetGameWindow()) window->HandlePageCommand(params);
  }
  return browser::hresult::ok;
}
