#pragma once
// window.external on WebKit, for the view's top frame only. A user script injected into the
// top frame's documents (never into sub-frames) gives the page
// window.external.JsCallClient(...), which posts its arguments to a script message handler.
// WebKit offers that handler to every frame of the page, so a sub-frame could post to it
// directly: each view has a secret key that only the top frame's script holds, and a
// message without it is dropped. The script also tells the address of the document it
// belongs to, read when that document started; with the top document last committed this
// is the page the bridge answers to (see PageAddress).
#include <webkit2/webkit2.h>

#include <string>

#include "browser/web_ui_controller.h"

namespace browser::webkit {

class PageBridge {
 public:
  // Offers window.external to the top frame of `view`, whose user content is `content`;
  // the calls go to `owner.External()` of the moment.
  PageBridge(const CWebUIController& owner, WebKitWebView* view, WebKitUserContentManager* content);
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;
  // Takes the script and the handler away again.
  ~PageBridge();

  // Whether the page the bridge answers to now is on the site of `address`: the top
  // document last committed and the view's address (which moves on as soon as a navigation
  // starts) must be, and during a call of the external object the calling document too.
  // None before a document has been shown.
  bool OnSiteOf(const std::string& address) const;

 private:
  static void OnScriptMessage(WebKitUserContentManager* content, WebKitJavascriptResult* message, gpointer self);
  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  void Call(JSCValue* message);

  const CWebUIController& owner_;
  WebKitWebView* view_;
  WebKitUserContentManager* content_;
  WebKitUserScript* script_ = nullptr;
  gulong messageHandler_ = 0;
  gulong loadHandler_ = 0;
  std::string key_;
  // The top document last committed.
  std::string shownAddress_;
};

}  // namespace browser::webkit
