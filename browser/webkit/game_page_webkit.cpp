#include "browser/webkit/game_page_webkit.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "browser/game_page.h"
#include "browser/game_page_settings.h"
#include "browser/webkit/engine_functions.h"
#include "platform/linux/gl_renderer.h"
#include "platform/product_log.h"
#include "platform/thread.h"

namespace browser {
namespace {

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
    const std::optional<std::string> renderer = RendererProbe::Get().Wait(kRendererWait);
    const GamePageSettings settings = ChooseGamePageSettings(renderer);
    platform::LogEvent("game page settings", DescribeGamePageSettings(renderer, settings));
    return settings;
  }();
  return chosen;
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
  webkit_settings_set_enable_2d_canvas_acceleration(settings, chosen.canvasAcceleration ? TRUE : FALSE);
  webkit_settings_set_enable_webgl(settings, chosen.webgl ? TRUE : FALSE);
  webkit_settings_set_enable_webaudio(settings, TRUE);
  webkit_settings_set_media_playback_requires_user_gesture(settings, chosen.soundWithoutGesture ? FALSE : TRUE);
  webkit_settings_set_enable_fullscreen(settings, chosen.pageFullScreen ? TRUE : FALSE);
  return settings;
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
