#pragma once
// The WebKit side of CWebUIController: keeps a view's user content in line with the
// controller's settings. No scroll bars: a user style sheet hides the document's scroll
// bars in every frame (the page still scrolls). The external object: a user script gives
// every frame window.external.JsCallClient(...), which posts its arguments to a script
// message handler; they reach the object as the Windows control would pass them.
#include <webkit2/webkit2.h>

#include "browser/web_ui_controller.h"

namespace browser {

struct CWebUIController::Engine {
  explicit Engine(const CWebUIController& owner) : owner_(owner) {}
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine() { Connect(nullptr); }

  // Lets go of the connected view's content (if any), then takes `view` (null only
  // disconnects) and brings its content in line with the settings.
  void Connect(WebKitWebView* view);
  // Brings the connected view's content in line with the settings.
  void Apply();

  WebKitWebView* View() const { return view_; }

 private:
  static void OnScriptMessage(WebKitUserContentManager* content, WebKitJavascriptResult* message, gpointer self);
  void Call(JSCValue* message);
  void ShowScrollBars(bool show);
  void OfferExternal(bool offer);

  const CWebUIController& owner_;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  WebKitUserStyleSheet* noScrollBars_ = nullptr;
  WebKitUserScript* external_ = nullptr;
  gulong messageHandler_ = 0;
};

}  // namespace browser
