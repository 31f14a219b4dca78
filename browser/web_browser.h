#pragma once
// The browser child window both top windows use: the Windows web-browser control on
// Windows, a WebKit web view on Linux. CWebBrowser wraps the control; CWebBrowserEx adds the
// document customisation (CWebUIController) and the page's external object.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "browser/browser_events.h"
#include "browser/dispatch.h"
#include "browser/document.h"
#include "browser/web_ui_controller.h"
#include "platform/geometry.h"
#include "platform/window_handle.h"

namespace browser {

using platform::Rect;

// Window styles with the Windows values (other bits are passed on to the Windows control).
namespace style {
constexpr std::uint32_t child = 0x40000000;    // WS_CHILD
constexpr std::uint32_t visible = 0x10000000;  // WS_VISIBLE
}  // namespace style

// The pages a control shows, chosen before Create. `full` pages (the default) get
// everything the engine offers, as a game's page needs. `document` pages are plain pages
// such as the launcher's news and login pages: WebKit draws them without accelerated
// compositing (less memory and a quicker start; 3-D transforms are drawn flat) and runs
// all document pages of the program in one content process. The Windows control has one
// kind of page and ignores the choice.
enum class PageKind { full, document };

class CWebBrowser {
 public:
  CWebBrowser();
  CWebBrowser(const CWebBrowser&) = delete;
  CWebBrowser& operator=(const CWebBrowser&) = delete;
  virtual ~CWebBrowser();

  // Creates the control as a child window of `parent` with the given style, rectangle (in
  // the parent's client coordinates) and control identifier. Its events go to `events`
  // (may be null) with `id`. Answers false when no control could be created; nothing is
  // left behind then.
  virtual bool Create(std::string_view windowName, std::uint32_t style, const Rect& rect,
                      platform::WindowHandle parent, int id, BrowserEventSink* events = nullptr);
  // Before Create (see PageKind).
  void SetPageKind(PageKind kind) { pageKind_ = kind; }
  PageKind GetPageKind() const { return pageKind_; }

  // The browser's window (null before Create), moved and shown like any child window.
  platform::WindowHandle GetSafeHwnd() const;
  int GetDlgCtrlID() const { return id_; }

  // Pass-through members of the control. Each answers whether the control took the call.
  // Navigation starts asynchronously.
  bool Navigate(std::string_view url);
  // The document of the top frame at this moment (empty when there is none).
  Document GetDocument() const;
  // Whether an event's frame is the browser's top frame (not a sub-frame).
  bool IsTopLevelFrame(FrameHandle frame) const;
  // TRUE: the control shows no dialog boxes of its own (script errors and the like).
  bool PutSilent(bool silent);
  bool GetSilent() const;
  std::string GetLocationURL() const;
  bool Stop();
  bool Refresh();
  bool GoBack();
  bool GoForward();

  // The control's events, handed on to the parent's sink with the control identifier.
  void RouteBeforeNavigate2(FrameHandle frame, const std::string& url, std::int32_t flags,
                            const std::string& targetFrameName, const std::string& postData,
                            const std::string& headers, bool& cancel);
  void RouteDocumentComplete(FrameHandle frame, const std::string& url);
  void RouteFullScreenRequest(bool enter);

  // The backend's side (browser/web_browser_engine.h); null before Create.
  struct Engine;
  Engine* GetEngine() const { return engine_.get(); }

 protected:
  // Ends the control and its window (also done by the destructor).
  void DestroyControl();

 private:
  // The backend's hook: the control as a child of `parent`, or null when none could be
  // made (nothing is left behind then).
  std::unique_ptr<Engine> NewEngine(std::string_view windowName, std::uint32_t style, const Rect& rect,
                                    platform::WindowHandle parent, int id);

  int id_ = 0;
  PageKind pageKind_ = PageKind::full;
  BrowserEventSink* events_ = nullptr;
  std::unique_ptr<Engine> engine_;
};

class CWebBrowserEx : public CWebBrowser {
 public:
  CWebBrowserEx();
  ~CWebBrowserEx() override;

  // Connects the document customisation to the control: never a 3-D border, and no scroll
  // bars when `showScrollBars` is false. False when there is no control.
  bool EnableCustomUI(bool showScrollBars);
  // The object pages reach as window.external (see CWebUIController::SetExternal).
  void SetExternal(Dispatch* external);
  // Whether the page asking is on the site of `address` (scheme and registrable domain):
  // during a call of the external object the calling document, at other times the top
  // document shown. WebKit answers by the rule (window.external is the top frame's only);
  // the Windows control hands window.external to every frame and page, and there the
  // answer is always true.
  bool PageOnSiteOf(const std::string& address) const;

  CWebUIController& UIController() { return controller_; }

 private:
  CWebUIController controller_;
};

}  // namespace browser
