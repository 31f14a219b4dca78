#pragma once
// The WebKit side of CWebUIController: keeps a view's user content in line with the
// controller's settings. No scroll bars: a user style sheet hides the document's scroll
// bars in every frame (the page still scrolls). The external object: the top frame's
// window.external.JsCallClient(...) (browser/webkit/page_bridge_webkit.h); its calls reach
// the object as the Windows control would pass them.
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "browser/web_ui_controller.h"
#include "browser/webkit/page_bridge_webkit.h"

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
  // See webkit::PageBridge::OnSiteOf; false while no external object is offered.
  bool OnSiteOf(const std::string& address) const;

 private:
  void ShowScrollBars(bool show);
  void OfferExternal(bool offer);

  const CWebUIController& owner_;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  WebKitUserStyleSheet* noScrollBars_ = nullptr;
  std::unique_ptr<webkit::PageBridge> bridge_;
};

}  // namespace browser
