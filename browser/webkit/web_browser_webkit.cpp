// The WebKit engine behind CWebBrowser: a WebKitGTK web view, a child window of its parent
// like any other (moved, shown, focused and destroyed through the window functions). The
// view's navigation policy requests become BeforeNavigate2 (every frame, the address as the
// page asked for it), finished loads DocumentComplete; it never shows a context menu.
//
// A navigation policy request does not say which frame it is for (WebKitGTK's navigation
// action names none), so its BeforeNavigate2 names the action as its frame, never the top
// frame. The top frame's own navigations are reported once more, with the view as their
// frame, when the view starts loading its main resource, is redirected, fails before it
// could load anything (an address of a scheme it cannot load), or shows a document that
// needed no loading (about:blank, a page kept in memory): the only moments WebKit tells
// the top frame's navigations from a frame's. The engine's own error page is not one.
#include "browser/webkit/engine_functions.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "browser/load_failure.h"
#include "browser/web_browser.h"
#include "browser/web_browser_engine.h"
#include "browser/webkit/game_page_webkit.h"
#include "browser/webkit/ui_controller_webkit.h"
#include "platform/gtk/native_child.h"
#include "platform/window.h"

namespace browser {
namespace {

// The live views of document pages, oldest first: a new one joins the first's content
// process.
std::vector<WebKitWebView*>& DocumentViews() {
  static std::vector<WebKitWebView*> views;
  return views;
}

// A new view with a content manager of its own (the page bridge's script and style are
// per view). Document pages are drawn without accelerated compositing and share one
// content process; full pages get the game page's settings (game_page_webkit.h) and a
// process of their own.
WebKitWebView* NewView(PageKind kind) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  GObject* view = nullptr;
  if (kind == PageKind::document) {
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    std::vector<WebKitWebView*>& peers = DocumentViews();
    view = G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, "settings", settings,
                                 "related-view", peers.empty() ? nullptr : peers.front(), nullptr));
    g_object_unref(settings);
    peers.push_back(WEBKIT_WEB_VIEW(view));
  } else {
    WebKitSettings* settings = webkit::NewGamePageSettings();
    WebKitWebsitePolicies* policies = webkit::NewGamePagePolicies();
    view = G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, "settings", settings,
                                 "website-policies", policies, nullptr));
    g_object_unref(policies);
    g_object_unref(settings);
  }
  g_object_unref(content);
  return WEBKIT_WEB_VIEW(g_object_ref_sink(view));
}

void ForgetView(WebKitWebView* view) {
  std::vector<WebKitWebView*>& peers = DocumentViews();
  peers.erase(std::remove(peers.begin(), peers.end(), view), peers.end());
}

// The view and its window, and the handlers of its signals.
class ViewEngine final : public CWebBrowser::Engine {
 public:
  ViewEngine(CWebBrowser& owner, PageKind kind) : owner_(owner), view_(NewView(kind)) {}
  ~ViewEngine() override {
    ForgetView(view_);
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(view_, &fullScreenRequest_);
    // The child window goes first (unless its parent took it along), then the view. The
    // view may be in the middle of one of its own signals (a navigation that ends the
    // window hosting it), so the last reference goes once the main loop is idle again.
    if (!attached_) gtk_widget_destroy(GTK_WIDGET(view_));
    window_.reset();
    g_idle_add(
        [](gpointer object) -> gboolean {
          g_object_unref(object);
          return G_SOURCE_REMOVE;
        },
        view_);
  }

  // Puts the view into `parent` and connects its signals; false when it has no place there.
  bool Place(std::string_view windowName, std::uint32_t style, const Rect& rect, platform::WindowHandle parent,
             int id, PageKind kind);

  platform::WindowHandle Window() const override { return reinterpret_cast<platform::WindowHandle>(view_); }

  bool Navigate(std::string_view url) override {
    webkit_web_view_load_uri(view_, std::string(url).c_str());
    return true;
  }

  Document GetDocument() const override { return Document::FromNative(view_); }

  // Events name the view as their frame only for the top frame's own navigations and loads.
  bool IsTopLevelFrame(FrameHandle frame) const override { return frame == reinterpret_cast<FrameHandle>(view_); }

  // WebKit shows no dialog boxes for script errors; the setting is kept for the asking.
  bool PutSilent(bool silent) override {
    silent_ = silent;
    return true;
  }
  bool GetSilent() const override { return silent_; }

  std::string GetLocationURL() const override {
    const char* uri = webkit_web_view_get_uri(view_);
    return uri != nullptr ? uri : "";
  }

  bool Stop() override {
    webkit_web_view_stop_loading(view_);
    return true;
  }

  bool Refresh() override {
    webkit_web_view_reload(view_);
    return true;
  }

  bool GoBack() override {
    if (!webkit_web_view_can_go_back(view_)) return false;
    webkit_web_view_go_back(view_);
    return true;
  }

  bool GoForward() override {
    if (!webkit_web_view_can_go_forward(view_)) return false;
    webkit_web_view_go_forward(view_);
    return true;
  }

  bool CanHostUIController() const override { return true; }
  void ConnectUIController(CWebUIController& controller) override { controller.GetEngine().Connect(view_); }

 private:
  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self);
  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean OnLoadFailed(WebKitWebView* view, WebKitLoadEvent event, gchar* uri, GError* error, gpointer self);
  static void OnResourceLoadStarted(WebKitWebView* view, WebKitWebResource* resource, WebKitURIRequest* request,
                                    gpointer self);
  // BeforeNavigate2 for a navigation of the top frame to `uri`; its cancel stops the load.
  // The handler may end this browser.
  void ReportTopNavigation(const char* uri);
  static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
    return TRUE;  // handled: no menu
  }

  CWebBrowser& owner_;
  // The view as one of our child windows (when the parent is one of ours).
  std::unique_ptr<platform::Window> window_ = std::make_unique<platform::Window>();
  WebKitWebView* view_;
  bool attached_ = false;
  bool silent_ = false;
  // Whether the top frame's navigation under way has been reported.
  bool topNavigationReported_ = false;
  // A failed load of the top frame that the engine follows with its error page, whose
  // document it loads as about:blank.
  bool errorPageNext_ = false;
  // A game page's full-screen requests, handed to the parent.
  std::function<void(bool enter)> fullScreenRequest_;
};

bool ViewEngine::Place(std::string_view windowName, std::uint32_t style, const Rect& rect,
                       platform::WindowHandle parent, int id, PageKind kind) {
  auto* parentWidget = reinterpret_cast<GtkWidget*>(parent);
  GtkWidget* widget = GTK_WIDGET(view_);
  if (!windowName.empty()) gtk_widget_set_name(widget, std::string(windowName).c_str());
  attached_ = platform::AttachNativeChild(*window_, widget, parent, rect, id, style);
  if (!attached_) {
    // A plain GTK container that is not one of our windows takes the view as it is.
    if (!GTK_IS_FIXED(parentWidget)) return false;
    gtk_widget_set_size_request(widget, rect.Width(), rect.Height());
    gtk_fixed_put(GTK_FIXED(parentWidget), widget, rect.left, rect.top);
    if ((style & style::visible) != 0) gtk_widget_show(widget);
  }
  g_signal_connect(view_, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(OnLoadFailed), this);
  g_signal_connect(view_, "resource-load-started", G_CALLBACK(OnResourceLoadStarted), this);
  g_signal_connect(view_, "context-menu", G_CALLBACK(OnContextMenu), this);
  if (kind == PageKind::full) {
    fullScreenRequest_ = [this](bool enter) { owner_.RouteFullScreenRequest(enter); };
    webkit::RouteFullScreenRequests(view_, &fullScreenRequest_);
    webkit::CompositeOnceWebGLDraws(view_);
  }
  return true;
}

gboolean ViewEngine::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer self) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const char* frameName = webkit_navigation_action_get_frame_name(action);
  auto* engine = static_cast<ViewEngine*>(self);
  // The handler may end this browser: keep the decision until it has been answered.
  g_object_ref(decision);
  bool cancel = false;
  engine->owner_.RouteBeforeNavigate2(reinterpret_cast<FrameHandle>(action), uri != nullptr ? uri : "", 0,
                                      frameName != nullptr ? frameName : "", std::string(), std::string(), cancel);
  const gboolean handled = cancel ? TRUE : FALSE;
  if (cancel) webkit_policy_decision_ignore(decision);
  g_object_unref(decision);
  return handled;
}

void ViewEngine::ReportTopNavigation(const char* uri) {
  topNavigationReported_ = true;
  WebKitWebView* view = view_;
  g_object_ref(view);
  bool cancel = false;
  owner_.RouteBeforeNavigate2(reinterpret_cast<FrameHandle>(view), uri != nullptr ? uri : "", 0, std::string(),
                              std::string(), std::string(), cancel);
  if (cancel) webkit_web_view_stop_loading(view);
  g_object_unref(view);
}

// Only the top frame's main resource is the view's main resource; every other load,
// a frame's document among them, is another resource.
void ViewEngine::OnResourceLoadStarted(WebKitWebView* view, WebKitWebResource* resource, WebKitURIRequest* request,
                                       gpointer self) {
  if (resource != webkit_web_view_get_main_resource(view)) return;
  auto* engine = static_cast<ViewEngine*>(self);
  const char* uri = webkit_uri_request_get_uri(request);
  const bool errorPage = engine->errorPageNext_ && g_strcmp0(uri, "about:blank") == 0;
  engine->errorPageNext_ = false;
  if (errorPage) {
    engine->topNavigationReported_ = true;
    return;
  }
  engine->ReportTopNavigation(uri);
}

void ViewEngine::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* engine = static_cast<ViewEngine*>(self);
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      engine->topNavigationReported_ = false;
      return;
    case WEBKIT_LOAD_REDIRECTED:
      engine->ReportTopNavigation(webkit_web_view_get_uri(view));
      return;
    case WEBKIT_LOAD_COMMITTED:
      if (!engine->topNavigationReported_) engine->ReportTopNavigation(webkit_web_view_get_uri(view));
      return;
    case WEBKIT_LOAD_FINISHED: {
      const char* uri = webkit_web_view_get_uri(view);
      engine->owner_.RouteDocumentComplete(reinterpret_cast<FrameHandle>(view), uri != nullptr ? uri : "");
      return;
    }
    default:
      return;
  }
}

gboolean ViewEngine::OnLoadFailed(WebKitWebView*, WebKitLoadEvent event, gchar* uri, GError* error, gpointer self) {
  const char* domain = error != nullptr ? g_quark_to_string(error->domain) : "";
  const bool cancelled = g_strcmp0(domain, "WebKitNetworkError") == 0 && error->code == WEBKIT_NETWORK_ERROR_CANCELLED;
  const bool policy = g_strcmp0(domain, "WebKitPolicyError") == 0;
  // A load that was stopped (a new address, a policy decision) went nowhere: the engine
  // shows no error page for it.
  const bool stopped =
      cancelled || (policy && error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
  auto* engine = static_cast<ViewEngine*>(self);
  engine->errorPageNext_ = !stopped;
  // The top frame's navigation to an address the view could not start loading (a scheme
  // it has no handler for, an address that does not parse) has not been reported yet.
  if (event == WEBKIT_LOAD_STARTED && !engine->topNavigationReported_ && !stopped) {
    engine->ReportTopNavigation(uri);  // may end this browser: nothing of it is used after
  }
  // Neither a stopped navigation (a new address, a game start taken by the launcher) nor
  // one a policy refused is a failure of the page.
  if (!cancelled && !policy) {
    LogPageLoadFailure(uri != nullptr ? uri : "", error != nullptr ? error->message : "unknown error");
  }
  return FALSE;  // the engine shows its own error page
}

}  // namespace

std::unique_ptr<CWebBrowser::Engine> CWebBrowser::NewEngine(std::string_view windowName, std::uint32_t style,
                                                             const Rect& rect, platform::WindowHandle parent,
                                                             int id) {
  auto* parentWidget = reinterpret_cast<GtkWidget*>(parent);
  if (parentWidget == nullptr || !GTK_IS_WIDGET(parentWidget)) return nullptr;
  if (!webkit::EngineLoaded()) return nullptr;
  auto engine = std::make_unique<ViewEngine>(*this, GetPageKind());
  if (!engine->Place(windowName, style, rect, parent, id, GetPageKind())) return nullptr;
  return engine;
}

void Document::Retain(void* native) { g_object_ref(native); }
void Document::Release(void* native) { g_object_unref(native); }

}  // namespace browser
