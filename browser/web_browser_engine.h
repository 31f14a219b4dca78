#pragma once
// What a backend implements behind CWebBrowser: one engine per created control. The
// wrapper (web_browser.cpp) checks that a control exists, keeps the identifier and the
// parent's sink and routes the events; the engine only talks to its control.
#include <string>
#include <string_view>

#include "browser/web_browser.h"

namespace browser {

struct CWebBrowser::Engine {
  Engine() = default;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  // Ends the control and its window.
  virtual ~Engine() = default;

  // The control's window.
  virtual platform::WindowHandle Window() const = 0;
  // The members of the same names, while the control exists.
  virtual bool Navigate(std::string_view url) = 0;
  virtual Document GetDocument() const = 0;
  virtual bool IsTopLevelFrame(FrameHandle frame) const = 0;
  virtual bool PutSilent(bool silent) = 0;
  virtual bool GetSilent() const = 0;
  virtual std::string GetLocationURL() const = 0;
  virtual bool Stop() = 0;
  virtual bool Refresh() = 0;
  virtual bool GoBack() = 0;
  virtual bool GoForward() = 0;

  // For CWebBrowserEx::EnableCustomUI: whether the control can take the document
  // customisation, then connecting `controller` to it.
  virtual bool CanHostUIController() const = 0;
  virtual void ConnectUIController(CWebUIController& controller) = 0;
};

}  // namespace browser
