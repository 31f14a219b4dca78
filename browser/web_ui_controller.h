#pragma once
// Customises every document a browser shows: no three-dimensional border, optionally no
// scroll bars, no context menu, and the object a page reaches as window.external. Each
// CWebBrowserEx holds one; the engine side (the COM event sink and document host UI
// handler on Windows, the web view's settings on WebKit) belongs to the backend.
#include <cstddef>
#include <memory>

#include "browser/dispatch.h"

namespace browser {

// The most arguments a call of the external object carries: the first ones the page
// passed (window.external.JsCallClient takes a command and its data). Further arguments
// are dropped unread.
constexpr std::size_t kExternalArguments = 2;

class CWebUIController {
 public:
  CWebUIController();
  CWebUIController(const CWebUIController&) = delete;
  CWebUIController& operator=(const CWebUIController&) = delete;
  ~CWebUIController();

  // FALSE removes the border / the scroll bars of the documents shown from then on.
  void SetShow3DBorder(bool show);
  void SetShowScrollBars(bool show);
  // The object pages reach as window.external; not owned, no reference taken: it must live
  // as long as the browser window. Null gives pages none.
  void SetExternal(Dispatch* external);

  bool Show3DBorder() const { return show3DBorder_; }
  bool ShowScrollBars() const { return showScrollBars_; }
  Dispatch* External() const { return external_; }

  // Lets go of the control it customises, if any (its browser calls this before the
  // control ends).
  void Disconnect();

  struct Engine;
  Engine& GetEngine() const { return *engine_; }

 private:
  // The backend's hook: brings the connected control in line with the settings just
  // changed (scroll bars, external object).
  void SettingsChanged();

  bool show3DBorder_ = true;
  bool showScrollBars_ = true;
  Dispatch* external_ = nullptr;
  std::unique_ptr<Engine> engine_;
};

}  // namespace browser
