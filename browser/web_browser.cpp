// The engine-independent part of the browser wrapper: the control's life, the answers
// while there is none, and handing the control's events to the parent with the control
// identifier. The backend's engine (web_browser_engine.h) does the rest.
#include "browser/web_browser.h"

#include "browser/web_browser_engine.h"

namespace browser {

CWebBrowser::CWebBrowser() = default;
// Ending the engine ends the control and its window; resetting an engine that is already null does
// nothing.
CWebBrowser::~CWebBrowser() { DestroyControl(); }

void CWebBrowser::DestroyControl() { engine_.reset(); }

bool CWebBrowser::Create(std::string_view windowName, std::uint32_t style, const Rect& rect,
                         platform::WindowHandle parent, int id, BrowserEventSink* events) {
  // A second Create while a control exists fails and leaves the first control as it was.
  if (engine_ != nullptr) return false;
  std::unique_ptr<Engine> engine = NewEngine(windowName, style, rect, parent, id);
  if (engine == nullptr) return false;
  // The identifier and sink are stored only once an engine exists, so a failed Create changes
  // nothing.
  id_ = id;
  events_ = events;
  engine_ = std::move(engine);
  return true;
}

platform::WindowHandle CWebBrowser::GetSafeHwnd() const {
  // There is no window before Create or after DestroyControl, so the answer is null then.
  return engine_ != nullptr ? engine_->Window() : nullptr;
}

// Each pass-through answers false, or an empty value, without a control and does nothing.
bool CWebBrowser::Navigate(std::string_view url) { return engine_ != nullptr && engine_->Navigate(url); }

Document CWebBrowser::GetDocument() const { return engine_ != nullptr ? engine_->GetDocument() : Document(); }

bool CWebBrowser::IsTopLevelFrame(FrameHandle frame) const {
  return engine_ != nullptr && engine_->IsTopLevelFrame(frame);
}

bool CWebBrowser::PutSilent(bool silent) { return engine_ != nullptr && engine_->PutSilent(silent); }
bool CWebBrowser::GetSilent() const { return engine_ != nullptr && engine_->GetSilent(); }

std::string CWebBrowser::GetLocationURL() const {
  return engine_ != nullptr ? engine_->GetLocationURL() : std::string();
}

bool CWebBrowser::Stop() { return engine_ != nullptr && engine_->Stop(); }
bool CWebBrowser::Refresh() { return engine_ != nullptr && engine_->Refresh(); }
bool CWebBrowser::GoBack() { return engine_ != nullptr && engine_->GoBack(); }
bool CWebBrowser::GoForward() { return engine_ != nullptr && engine_->GoForward(); }

void CWebBrowser::RouteBeforeNavigate2(FrameHandle frame, const std::string& url, std::int32_t flags,
                                       const std::string& targetFrameName, const std::string& postData,
                                       const std::string& headers, bool& cancel) {
  // Without a sink the event is dropped, and `cancel` keeps the value the engine passed in.
  if (events_ != nullptr) events_->BeforeNavigate2(id_, frame, url, flags, targetFrameName, postData, headers, cancel);
}

void CWebBrowser::RouteDocumentComplete(FrameHandle frame, const std::string& url) {
  if (events_ != nullptr) events_->DocumentComplete(id_, frame, url);
}

void CWebBrowser::RouteFullScreenRequest(bool enter) {
  if (events_ != nullptr) events_->FullScreenRequest(id_, enter);
}

CWebBrowserEx::CWebBrowserEx() = default;

CWebBrowserEx::~CWebBrowserEx() {
  // The controller goes before the base's control: let go of the control while it still exists.
  controller_.Disconnect();
  // This ends the control before controller_ is destroyed after this body; the base destructor's
  // own call then finds no engine.
  DestroyControl();
}

bool CWebBrowserEx::EnableCustomUI(bool showScrollBars) {
  Engine* engine = GetEngine();
  // Without a control, or with one that cannot host the controller, no setting changes and the
  // answer is false.
  if (engine == nullptr || !engine->CanHostUIController()) return false;
  controller_.SetShow3DBorder(false);
  // Scroll bars are only ever turned off here: true leaves the controller's current setting
  // unchanged.
  if (!showScrollBars) controller_.SetShowScrollBars(false);
  // The settings are made before connecting, so the control gets them with the connection.
  engine->ConnectUIController(controller_);
  return true;
}

// This needs no control: the controller keeps the object, so it may be set before EnableCustomUI.
void CWebBrowserEx::SetExternal(Dispatch* external) { controller_.SetExternal(external); }

}  // namespace browser
