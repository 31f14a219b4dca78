// The browser wrapper over a WebKitGTK web view, a child window of its parent like any
// other (moved, shown, focused and destroyed through the window functions). The view's
// navigation policy requests become BeforeNavigate2 (every frame, the address as the page
// asked for it), finished loads DocumentComplete; it never shows a context menu.
#include "browser/webkit/engine_functions.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "browser/load_failure.h"
#include "browser/web_browser.h"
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

}  // namespace

struct CWebBrowser::Engine {
  explicit Engine(CWebBrowser& owner) : owner(owner) {}
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine() {
    ForgetView(view);
    g_signal_handlers_disconnect_by_data(view, this);
    g_signal_handlers_disconnect_by_data(view, &fullScreenRequest);
    // The child window goes first (unless its parent took it along), then the view. The
    // view may be in the middle of one of its own signals (a navigation that ends the
    // window hosting it), so the last reference goes once the main loop is idle again.
    if (!attached) gtk_widget_destroy(GTK_WIDGET(view));
    window.reset();
    g_idle_add(
        [](gpointer object) -> gboolean {
          g_object_unref(object);
          return G_SOURCE_REMOVE;
        },
        view);
  }

  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self);
  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean OnLoadFailed(WebKitWebView* view, WebKitLoadEvent event, gchar* uri, GError* error, gpointer self);
  static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
    return TRUE;  // handled: no menu
  }

  CWebBrowser& owner;
  WebKitWebView* view = nullptr;
  // The view as one of our child windows (when the parent is one of ours).
  std::unique_ptr<platform::Window> window = std::make_unique<platform::Window>();
  bool attached = false;
  bool silent = false;
  // A game page's full-screen requests, handed to the parent.
  std::function<void(bool enter)> fullScreenRequest;
};

gboolean CWebBrowser::Engine::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                             WebKitPolicyDecisionType type, gpointer self) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const char* frameName = webkit_navigation_action_get_frame_name(action);
  auto* engine = static_cast<Engine*>(self);
  // The handler may end this browser: keep the decision until it has been answered.
  g_object_ref(decision);
  bool cancel = false;
  engine->owner.RouteBeforeNavigate2(reinterpret_cast<FrameHandle>(engine->view), uri != nullptr ? uri : "", 0,
                                     frameName != nullptr ? frameName : "", std::string(), std::string(), cancel);
  const gboolean handled = cancel ? TRUE : FALSE;
  if (cancel) webkit_policy_decision_ignore(decision);
  g_object_unref(decision);
  return handled;
}

void CWebBrowser::Engine::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  const char* uri = webkit_web_view_get_uri(view);
  static_cast<Engine*>(self)->owner.RouteDocumentComplete(reinterpret_cast<FrameHandle>(view),
                                                           uri != nullptr ? uri : "");
}

gboolean CWebBrowser::Engine::OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
  // A navigation that was stopped (a new address, a game start taken by the launcher, a
  // policy decision) is no failure of the page.
  const char* domain = error != nullptr ? g_quark_to_string(error->domain) : "";
  const bool stopped = (g_strcmp0(domain, "WebKitNetworkError") == 0 && error->code == WEBKIT_NETWORK_ERROR_CANCELLED) ||
                       g_strcmp0(domain, "WebKitPolicyError") == 0;
  if (!stopped) LogPageLoadFailure(uri != nullptr ? uri : "", error != nullptr ? error->message : "unknown error");
  return FALSE;  // the engine shows its own error page
}

CWebBrowser::CWebBrowser() = default;
CWebBrowser::~CWebBrowser() { DestroyControl(); }

void CWebBrowser::DestroyControl() { engine_.reset(); }

bool CWebBrowser::Create(std::string_view windowName, std::uint32_t style, const Rect& rect,
                         platform::WindowHandle parent, int id, BrowserEventSink* events) {
  auto* parentWidget = reinterpret_cast<GtkWidget*>(parent);
  if (engine_ != nullptr || parentWidget == nullptr || !GTK_IS_WIDGET(parentWidget)) return false;
  if (!webkit::EngineLoaded()) return false;
  auto engine = std::make_unique<Engine>(*this);
  engine->view = NewView(GetPageKind());
  GtkWidget* widget = GTK_WIDGET(engine->view);
  if (!windowName.empty()) gtk_widget_set_name(widget, std::string(windowName).c_str());
  engine->attached = platform::AttachNativeChild(*engine->window, widget, parent, rect, id, style);
  if (!engine->attached) {
    // A plain GTK container that is not one of our windows takes the view as it is.
    if (!GTK_IS_FIXED(parentWidget)) return false;
    gtk_widget_set_size_request(widget, rect.Width(), rect.Height());
    gtk_fixed_put(GTK_FIXED(parentWidget), widget, rect.left, rect.top);
    if ((style & style::visible) != 0) gtk_widget_show(widget);
  }
  g_signal_connect(engine->view, "decide-policy", G_CALLBACK(Engine::OnDecidePolicy), engine.get());
  g_signal_connect(engine->view, "load-changed", G_CALLBACK(Engine::OnLoadChanged), engine.get());
  g_signal_connect(engine->view, "load-failed", G_CALLBACK(Engine::OnLoadFailed), engine.get());
  g_signal_connect(engine->view, "context-menu", G_CALLBACK(Engine::OnContextMenu), engine.get());
  if (GetPageKind() == PageKind::full) {
    engine->fullScreenRequest = [this](bool enter) { RouteFullScreenRequest(enter); };
    webkit::RouteFullScreenRequests(engine->view, &engine->fullScreenRequest);
    webkit::CompositeOnceWebGLDraws(engine->view);
  }
  id_ = id;
  events_ = events;
  engine_ = std::move(engine);
  return true;
}

platform::WindowHandle CWebBrowser::GetSafeHwnd() const {
  return engine_ != nullptr ? reinterpret_cast<platform::WindowHandle>(engine_->view) : nullptr;
}

bool CWebBrowser::Navigate(std::string_view url) {
  if (engine_ == nullptr) return false;
  webkit_web_view_load_uri(engine_->view, std::string(url).c_str());
  return true;
}

// The view's events are its own: they all concern the top frame.
bool CWebBrowser::IsTopLevelFrame(FrameHandle frame) const {
  return engine_ != nullptr && frame == reinterpret_cast<FrameHandle>(engine_->view);
}

Document CWebBrowser::GetDocument() const {
  return engine_ != nullptr ? Document::FromNative(engine_->view) : Document();
}

// WebKit shows no dialog boxes for script errors; the setting is kept for the asking.
bool CWebBrowser::PutSilent(bool silent) {
  if (engine_ == nullptr) return false;
  engine_->silent = silent;
  return true;
}

bool CWebBrowser::GetSilent() const { return engine_ != nullptr && engine_->silent; }

std::string CWebBrowser::GetLocationURL() const {
  const char* uri = engine_ != nullptr ? webkit_web_view_get_uri(engine_->view) : nullptr;
  return uri != nullptr ? uri : "";
}

bool CWebBrowser::Stop() {
  if (engine_ == nullptr) return false;
  webkit_web_view_stop_loading(engine_->view);
  return true;
}

bool CWebBrowser::Refresh() {
  if (engine_ == nullptr) return false;
  webkit_web_view_reload(engine_->view);
  return true;
}

bool CWebBrowser::GoBack() {
  if (engine_ == nullptr || !webkit_web_view_can_go_back(engine_->view)) return false;
  webkit_web_view_go_back(engine_->view);
  return true;
}

bool CWebBrowser::GoForward() {
  if (engine_ == nullptr || !webkit_web_view_can_go_forward(engine_->view)) return false;
  webkit_web_view_go_forward(engine_->view);
  return true;
}

CWebBrowserEx::CWebBrowserEx() = default;

CWebBrowserEx::~CWebBrowserEx() {
  // The controller goes before the base's view: let go of the view while it still exists.
  controller_.GetEngine().Connect(nullptr);
  DestroyControl();
}

bool CWebBrowserEx::EnableCustomUI(bool showScrollBars) {
  if (GetEngine() == nullptr) return false;
  controller_.SetShow3DBorder(false);
  if (!showScrollBars) controller_.SetShowScrollBars(false);
  controller_.GetEngine().Connect(GetEngine()->view);
  return true;
}

void CWebBrowserEx::SetExternal(Dispatch* external) { controller_.SetExternal(external); }

void Document::Retain(void* native) { g_object_ref(native); }
void Document::Release(void* native) { g_object_unref(native); }

}  // namespace browser
