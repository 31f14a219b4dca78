#pragma once
// The game window: a frameless window over the work area around the game's web page.
// What exists of it so far: the window with its title and taskbar button, and the
// browser (control 170) filling it and showing the start address.
#include <memory>
#include <string>

#include "browser/web_browser.h"
#include "platform/dialog.h"

class CGameDialog : public platform::Dialog {
 public:
  explicit CGameDialog(platform::Window* parent);
  ~CGameDialog() override;

  // The address the page is opened on; set before the window runs.
  void SetStartUrl(const std::string& url) { startUrl_ = url; }
  const std::string& StartUrl() const { return startUrl_; }

  // Enter and Escape go to the page instead of ending the window.
  bool PreTranslateMessage(platform::WindowHandle target, const platform::Message& message) override;

 protected:
  bool OnInitDialog() override;
  void OnSize(unsigned type, int cx, int cy) override;

 private:
  std::string startUrl_;
  std::unique_ptr<browser::CWebBrowserEx> browser_;
};
