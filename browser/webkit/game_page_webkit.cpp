#include "browser/webkit/game_page_webkit.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "browser/game_page.h"
#include "browser/game_page_settings.h"
#include "browser/webkit/engine_functions.h"
#include "platform/gtk/input_method.h"
#include "platform/linux/gl_renderer.h"
#include "platform/product_log.h"
#include "platform/thread.h"

namespace browser {
namespace {

// The script message that tells of the page's first WebGL drawing.
constexpr char kWebGLChannel[] = "gamePageDrawsWebGL";

// Run in every frame of a game page at document start: the first drawing call (or clear) of
// a WebGL context whose canvas is in its document, or is an OffscreenCanvas, is told once,
// as "top" from the top frame and "frame" from another; the drawing functions are then
// given back as they were. A page that only asks for a context to learn whether WebGL is
// there (Phaser on its 2D canvas renderer does) draws nothing into its document and stays
// as it is.
constexpr char kWebGLWatch[] = R"JS((function () {
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.gamePageDrawsWebGL;
  if (!channel) return;
  var wrapped = [];
  function restore() {
    wrapped.forEach(function (w) { w.owner[w.name] = w.original; });
    wrapped = [];
  }
  function shown(canvas) {
    return !!canvas && (canvas.isConnected || (typeof OffscreenCanvas == 'function' && canvas instanceof OffscreenCanvas));
  }
  [window.WebGLRenderingContext, window.WebGL2RenderingContext].forEach(function (type) {
    if (!type) return;
    ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced', 'drawRangeElements', 'clear']
      .forEach(function (name) {
        var owner = type.prototype;
        var original = Object.getOwnPropertyDescriptor(owner, name);
        if (!original || typeof original.value != 'function') return;
        original = original.value;
        owner[name] = function () {
          if (wrapped.length && shown(this.canvas)) {
            restore();
            channel.postMessage(window.top === window ? 'top' : 'frame');
          }
          return original.apply(this, arguments);
        };
        wrapped.push({owner: owner, name: name, original: original});
      });
  });
})();)JS";

// How long a game page waits for the renderer: loading a GL driver takes a second at most
// on a busy machine; one that takes longer draws no faster than the processor alone.
constexpr std::chrono::seconds kRendererWait{5};

// The GL renderer, found once on a worker thread.
class RendererProbe {
 public:
  static RendererProbe& Get() {
    static RendererProbe* const probe = new RendererProbe;  // the worker may outlive main
    return *probe;
  }

  void Start() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (started_) return;
    started_ = true;
    if (!platform::StartThread(Run, this, "gl-renderer")) done_ = true;  // no thread: no renderer known
  }

  // The renderer, or none when there is no GL or it was not found within `limit`.
  std::optional<std::string> Wait(std::chrono::milliseconds limit) {
    Start();
    std::unique_lock<std::mutex> lock(mutex_);
    if (!answered_.wait_for(lock, limit, [this] { return done_; })) return std::nullopt;
    return renderer_;
  }

 private:
  static void Run(void* self) {
    auto& probe = *static_cast<RendererProbe*>(self);
    std::optional<std::string> renderer = platform::QueryGlRenderer();
    std::lock_guard<std::mutex> lock(probe.mutex_);
    probe.renderer_ = std::move(renderer);
    probe.done_ = true;
    probe.answered_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable answered_;
  bool started_ = false;
  bool done_ = false;
  std::optional<std::string> renderer_;
};

GamePageSettings ChosenSettings() {
  static const GamePageSettings chosen = [] {
    const GamePageMachine machine{RendererProbe::Get().Wait(kRendererWait), platform::InputMethodModule()};
    const GamePageSettings settings = ChooseGamePageSettings(machine);
    platform::LogEvent("game page settings", DescribeGamePageSettings(machine, settings));
    return settings;
  }();
  return chosen;
}

// What a game page's view has heard of its WebGL drawing.
struct WebGLWatch {
  WebKitSettings* settings;  // the view's own (a reference): the content manager may outlive the view
  bool decided = false;
};

// The top frame drew WebGL: from now on the view is composited through GL. A frame of the
// page that draws WebGL keeps the view as it is, for good: the engine shows a frame's WebGL
// canvas drawn before the switch no more after it (a canvas made after the switch shows).
void OnWebGLDrawn(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer data) {
  auto& watch = *static_cast<WebGLWatch*>(data);
  if (watch.decided) return;
  watch.decided = true;
  char* where = jsc_value_to_string(webkit_javascript_result_get_js_value(message));
  const bool top = where != nullptr && std::string(where) == "top";
  g_free(where);
  if (!top) {
    platform::LogEvent("game page", "a frame of the page draws WebGL: GL compositing stays off");
    return;
  }
  webkit_settings_set_hardware_acceleration_policy(watch.settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
  platform::LogEvent("game page", "the page draws WebGL: GL compositing on");
}

void ForgetWebGLWatch(gpointer data, GClosure*) {
  auto* watch = static_cast<WebGLWatch*>(data);
  g_object_unref(watch->settings);
  delete watch;
}

gboolean OnEnterFullScreen(WebKitWebView*, gpointer request) {
  (*static_cast<std::function<void(bool)>*>(request))(true);
  return TRUE;  // handled: the top-level window is left as it is
}

gboolean OnLeaveFullScreen(WebKitWebView*, gpointer request) {
  (*static_cast<std::function<void(bool)>*>(request))(false);
  return TRUE;
}

}  // namespace

void PrepareGamePage() { RendererProbe::Get().Start(); }

namespace webkit {

WebKitSettings* NewGamePageSettings() {
  const GamePageSettings chosen = ChosenSettings();
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(settings, chosen.compositing == Compositing::always
                                                                 ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                                                 : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_enable_2d_canvas_acceleration(settings, chosen.canvasAcceleration ? TRUE : FALSE);
  webkit_settings_set_enable_webgl(settings, chosen.webgl ? TRUE : FALSE);
  webkit_settings_set_enable_webaudio(settings, TRUE);
  webkit_settings_set_media_playback_requires_user_gesture(settings, chosen.soundWithoutGesture ? FALSE : TRUE);
  webkit_settings_set_enable_fullscreen(settings, chosen.pageFullScreen ? TRUE : FALSE);
  webkit_settings_set_enable_page_cache(settings, chosen.pageCache ? TRUE : FALSE);
  return settings;
}

void CompositeOnceWebGLDraws(WebKitWebView* view) {
  if (ChosenSettings().compositing != Compositing::onceWebGLDraws) return;
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  auto* watch = new WebGLWatch{static_cast<WebKitSettings*>(g_object_ref(webkit_web_view_get_settings(view)))};
  g_signal_connect_data(content, (std::string("script-message-received::") + kWebGLChannel).c_str(),
                        G_CALLBACK(OnWebGLDrawn), watch, ForgetWebGLWatch, GConnectFlags{});
  webkit_user_content_manager_register_script_message_handler(content, kWebGLChannel);
  WebKitUserScript* script = webkit_user_script_new(kWebGLWatch, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

WebKitWebsitePolicies* NewGamePagePolicies() {
  const GamePageSettings chosen = ChosenSettings();
  return webkit_website_policies_new_with_policies(
      "autoplay", chosen.soundWithoutGesture ? WEBKIT_AUTOPLAY_ALLOW : WEBKIT_AUTOPLAY_ALLOW_WITHOUT_SOUND, nullptr);
}

void RouteFullScreenRequests(WebKitWebView* view, std::function<void(bool enter)>* request) {
  g_signal_connect(view, "enter-fullscreen", G_CALLBACK(OnEnterFullScreen), request);
  g_signal_connect(view, "leave-fullscreen", G_CALLBACK(OnLeaveFullScreen), request);
}

}  // namespace webkit
}  // namespace browser
