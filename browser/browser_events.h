#pragma once
// The browser control's events as its parent window receives them: a window that hosts
// browsers implements this and tells each browser its control identifier on creation.
#include <cstdint>
#include <string>

namespace browser {

// The frame an event is about, opaque and valid during the call: the IDispatch of that
// frame's browser object on Windows; on WebKit the web view for the top frame, and for a
// navigation it cannot tell the frame of, a handle that is never the top frame's.
// CWebBrowser::IsTopLevelFrame tells the top frame.
struct NativeFrame;
using FrameHandle = NativeFrame*;

class BrowserEventSink {
 public:
  // Before any frame navigates (event 250). `url` is the address exactly as asked for
  // (UTF-8); `postData` holds the request body's bytes, if any. Setting `cancel` stops
  // the navigation. WebKit cannot tell a navigation's frame when it is asked for: it
  // reports every navigation then with a frame that is not the top one, and the top
  // frame's own once more, with the top frame, as its load starts (or fails to).
  virtual void BeforeNavigate2(int controlId, FrameHandle frame, const std::string& url, std::int32_t flags,
                               const std::string& targetFrameName, const std::string& postData,
                               const std::string& headers, bool& cancel) {
    (void)controlId, (void)frame, (void)url, (void)flags, (void)targetFrameName, (void)postData, (void)headers,
        (void)cancel;
  }
  // A document has finished loading (event 259).
  virtual void DocumentComplete(int controlId, FrameHandle frame, const std::string& url) {
    (void)controlId, (void)frame, (void)url;
  }
  // The page asks to be shown full screen (`enter`) or to end that (WebKit's game pages;
  // the Windows control does not ask).
  virtual void FullScreenRequest(int controlId, bool enter) { (void)controlId, (void)enter; }

 protected:
  ~BrowserEventSink() = default;
};

}  // namespace browser
