#include "browser/webkit/ui_controller_webkit.h"

#include <string>

#include "browser/webkit/engine_functions.h"
#include "browser/webkit/script_values.h"

namespace browser {
namespace {

// The script message channel between window.external and the program.
constexpr char kChannel[] = "launcherExternal";

// The document's own scroll bars (the viewport's, in every frame) are hidden; content
// still scrolls, and scrolling elements inside the page keep theirs.
constexpr char kNoScrollBars[] =
    "html { scrollbar-width: none !important; }\n"
    "html::-webkit-scrollbar, body::-webkit-scrollbar { display: none !important; width: 0 !important; "
    "height: 0 !important; }\n";

// window.external for every frame. Arguments are handed over by kind; an object or a
// function cannot leave the page and goes as an empty object (VT_DISPATCH on arrival).
constexpr char kExternalScript[] = R"js((function () {
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.launcherExternal;
  if (!channel) return;
  var post = channel.postMessage.bind(channel);
  function argument(value) {
    switch (typeof value) {
      case "string": case "number": case "boolean": case "undefined": return value;
      default: return value === null ? null : {};
    }
  }
  var external = {
    JsCallClient: function () {
      var args = [];
      for (var i = 0; i < arguments.length; ++i) args.push(argument(arguments[i]));
      post({member: "JsCallClient", args: args});
    }
  };
  Object.defineProperty(window, "external", {value: external, configurable: true, enumerable: false, writable: false});
})();)js";

}  // namespace

CWebUIController::CWebUIController() : engine_(std::make_unique<Engine>(*this)) {}
CWebUIController::~CWebUIController() = default;

void CWebUIController::SetShow3DBorder(bool show) { show3DBorder_ = show; }  // a web view draws no border

void CWebUIController::SetShowScrollBars(bool show) {
  showScrollBars_ = show;
  engine_->Apply();
}

void CWebUIController::SetExternal(Dispatch* external) {
  external_ = external;
  engine_->Apply();
}

void CWebUIController::Engine::Connect(WebKitWebView* view) {
  if (view_ != nullptr) {
    ShowScrollBars(true);
    OfferExternal(false);
    g_object_unref(content_);
    g_object_unref(view_);
    view_ = nullptr;
    content_ = nullptr;
  }
  if (view == nullptr) return;
  view_ = WEBKIT_WEB_VIEW(g_object_ref(view));
  content_ = WEBKIT_USER_CONTENT_MANAGER(g_object_ref(webkit_web_view_get_user_content_manager(view_)));
  Apply();
}

void CWebUIController::Engine::Apply() {
  if (view_ == nullptr) return;
  ShowScrollBars(owner_.ShowScrollBars());
  OfferExternal(owner_.External() != nullptr);
}

void CWebUIController::Engine::ShowScrollBars(bool show) {
  if (show && noScrollBars_ != nullptr) {
    webkit_user_content_manager_remove_style_sheet(content_, noScrollBars_);
    webkit_user_style_sheet_unref(noScrollBars_);
    noScrollBars_ = nullptr;
  } else if (!show && noScrollBars_ == nullptr) {
    noScrollBars_ = webkit_user_style_sheet_new(kNoScrollBars, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(content_, noScrollBars_);
  }
}

void CWebUIController::Engine::OfferExternal(bool offer) {
  if (!offer && external_ != nullptr) {
    webkit_user_content_manager_remove_script(content_, external_);
    webkit_user_script_unref(external_);
    external_ = nullptr;
    webkit_user_content_manager_unregister_script_message_handler(content_, kChannel);
    g_signal_handler_disconnect(content_, messageHandler_);
    messageHandler_ = 0;
  } else if (offer && external_ == nullptr) {
    const std::string signal = std::string("script-message-received::") + kChannel;
    messageHandler_ = g_signal_connect(content_, signal.c_str(), G_CALLBACK(OnScriptMessage), this);
    webkit_user_content_manager_register_script_message_handler(content_, kChannel);
    external_ = webkit_user_script_new(kExternalScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_, external_);
  }
}

void CWebUIController::Engine::OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* message,
                                               gpointer self) {
  static_cast<Engine*>(self)->Call(webkit_javascript_result_get_js_value(message));
}

// One call from the page: {member: name, args: [...]}. Anything else is dropped.
void CWebUIController::Engine::Call(JSCValue* message) {
  Dispatch* external = owner_.External();
  if (external == nullptr || message == nullptr || !jsc_value_is_object(message)) return;
  JSCValue* member = jsc_value_object_get_property(message, "member");
  JSCValue* args = jsc_value_object_get_property(message, "args");
  char* name = jsc_value_is_string(member) ? jsc_value_to_string(member) : nullptr;
  const DispParams params = webkit::FromScriptArray(args);
  g_object_unref(member);
  g_object_unref(args);
  if (name == nullptr) return;
  DispId id = 0;
  const bool found = hresult::Succeeded(external->GetIDsOfNames(name, id));
  g_free(name);
  // The object may end this view (and this controller) while it runs.
  if (found) external->Invoke(id, dispatch::method, params, nullptr);
}

}  // namespace browser
