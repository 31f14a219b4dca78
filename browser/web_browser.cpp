// The engine-independent part of the browser wrapper: handing the control's events to
// the parent with the control identifier.
#include "browser/web_browser.h"

namespace browser {

void CWebBrowser::RouteBeforeNavigate2(FrameHandle frame, const std::string& url, std::int32_t flags,
                                       const std::string& targetFrameName, const std::string& postData,
                                       const std::string& headers, bool& cancel) {
  if (events_ != nullptr) events_->BeforeNavigate2(id_, frame, url, flags, targetFrameName, postData, headers, cancel);
}

void CWebBrowser::RouteDocumentComplete(FrameHandle frame, const std::string& url) {
  if (events_ != nullptr) events_->DocumentComplete(id_, frame, url);
}

void CWebBrowser::RouteFullScreenRequest(bool enter) {
  if (events_ != nullptr) events_->FullScreenRequest(id_, enter);
}

}  // namespace browser
