#include "browser/webkit/page_bridge_webkit.h"

#include <sys/random.h>

#include <cstdio>
#include <string>
#include <utility>

#include "browser/site.h"
#include "browser/web_browser.h"
#include "browser/webkit/engine_functions.h"
#include "browser/webkit/script_values.h"
#include "browser/webkit/ui_controller_webkit.h"

namespace browser::webkit {
namespace {

// The script message channel between window.external and the program.
constexpr char kChannel[] = "launcherExternal";
// The key's bytes (shown as twice as many hexadecimal digits).
constexpr std::size_t kKeyBytes = 16;

// window.external for the top frame. Arguments are handed over by kind; an object or a
// function cannot leave the page and goes as an empty object (VT_DISPATCH on arrival). Only
// the arguments the object reads are sent. The key and the document's address live in the
// script's closure, out of the page's reach; the page's own scripts run after this one.
constexpr char kScriptHead[] = R"js((function () {
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.launcherExternal;
  if (!channel) return;
  var post = channel.postMessage.bind(channel);
  var page = String(window.location.href);
  var key = ")js";
constexpr char kScriptTail[] = R"js(";
  function argument(value) {
    switch (typeof value) {
      case "string": case "number": case "boolean": case "undefined": return value;
      default: return value === null ? null : {};
    }
  }
  var external = {
    JsCallClient: function () {
      var count = arguments.length < LIMIT ? arguments.length : LIMIT;
      var args = [];
      for (var i = 0; i < count; ++i) args.push(argument(arguments[i]));
      post({key: key, page: page, member: "JsCallClient", args: args});
    }
  };
  Object.defineProperty(window, "external", {value: external, configurable: true, enumerable: false, writable: false});
})();)js";

std::string NewKey() {
  unsigned char bytes[kKeyBytes];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t read = getrandom(bytes + got, sizeof bytes - got, 0);
    if (read <= 0) return {};
    got += static_cast<std::size_t>(read);
  }
  std::string key;
  for (unsigned char byte : bytes) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", byte);
    key += digits;
  }
  return key;
}

std::string Script(const std::string& key) {
  std::string tail = kScriptTail;
  const std::string limit = std::to_string(kExternalArguments);
  for (std::size_t at = tail.find("LIMIT"); at != std::string::npos; at = tail.find("LIMIT", at)) {
    tail.replace(at, 5, limit);
  }
  return kScriptHead + key + tail;
}

// A string property of a message, or empty.
std::string StringProperty(JSCValue* message, const char* name) {
  JSCValue* value = jsc_value_object_get_property(message, name);
  std::string text;
  if (jsc_value_is_string(value)) {
    char* characters = jsc_value_to_string(value);
    if (characters != nullptr) text = characters;
    g_free(characters);
  }
  g_object_unref(value);
  return text;
}

// The call being handled: the bridge it came through and the calling document's address.
// Kept outside the bridge, which the call may end.
struct RunningCall {
  const PageBridge* bridge = nullptr;
  std::string page;
};
RunningCall g_call;

class CallScope {
 public:
  CallScope(const PageBridge* bridge, std::string page) : saved_(std::move(g_call)) {
    g_call = RunningCall{bridge, std::move(page)};
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;
  ~CallScope() { g_call = std::move(saved_); }

 private:
  RunningCall saved_;
};

}  // namespace

PageBridge::PageBridge(const CWebUIController& owner, WebKitWebView* view, WebKitUserContentManager* content)
    : owner_(owner), view_(view), content_(content), key_(NewKey()) {
  loadHandler_ = g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
  // Without a key no message could be told from a forged one: no bridge then.
  if (key_.empty()) return;
  const std::string signal = std::string("script-message-received::") + kChannel;
  messageHandler_ = g_signal_connect(content_, signal.c_str(), G_CALLBACK(OnScriptMessage), this);
  webkit_user_content_manager_register_script_message_handler(content_, kChannel);
  script_ = webkit_user_script_new(Script(key_).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_, script_);
}

PageBridge::~PageBridge() {
  g_signal_handler_disconnect(view_, loadHandler_);
  if (script_ == nullptr) return;
  webkit_user_content_manager_remove_script(content_, script_);
  webkit_user_script_unref(script_);
  webkit_user_content_manager_unregister_script_message_handler(content_, kChannel);
  g_signal_handler_disconnect(content_, messageHandler_);
}

// The view's own address changes when a navigation starts, before the new document is
// shown; the web content may show it before this program hears of the commit. Both must
// be on the site, so that nothing goes out while the window is leaving it or not yet back.
bool PageBridge::OnSiteOf(const std::string& address) const {
  const char* active = webkit_web_view_get_uri(view_);
  if (!SameSite(shownAddress_, address) || active == nullptr || !SameSite(active, address)) return false;
  return g_call.bridge != this || SameSite(g_call.page, address);
}

void PageBridge::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const char* uri = webkit_web_view_get_uri(view);
  static_cast<PageBridge*>(self)->shownAddress_ = uri != nullptr ? uri : "";
}

void PageBridge::OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer self) {
  static_cast<PageBridge*>(self)->Call(webkit_javascript_result_get_js_value(message));
}

// One call from the top frame's script: {key, page, member, args: [...]}. Anything else,
// and anything without this view's key, is dropped.
void PageBridge::Call(JSCValue* message) {
  Dispatch* external = owner_.External();
  if (external == nullptr || message == nullptr || !jsc_value_is_object(message)) return;
  if (StringProperty(message, "key") != key_) return;
  const std::string name = StringProperty(message, "member");
  if (name.empty()) return;
  DispId id = 0;
  if (!hresult::Succeeded(external->GetIDsOfNames(name, id))) return;
  JSCValue* args = jsc_value_object_get_property(message, "args");
  const DispParams params = FromScriptArray(args, kExternalArguments);
  g_object_unref(args);
  // The object may end this view (and this bridge) while it runs.
  const CallScope call(this, StringProperty(message, "page"));
  external->Invoke(id, dispatch::method, params, nullptr);
}

}  // namespace browser::webkit

namespace browser {

bool CWebBrowserEx::PageOnSiteOf(const std::string& address) const {
  return controller_.GetEngine().OnSiteOf(address);
}

}  // namespace browser
