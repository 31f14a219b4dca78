#pragma once
// The launcher's companion: the colour-keyed dialog over the skin that carries the links
// of the configuration: skin buttons that open links, minimise or close the launcher, and
// html areas showing web pages. The first html area's page starts the game by navigating
// to an address containing the configured game header.
#include <memory>
#include <string>
#include <vector>

#include "browser/browser_events.h"
#include "browser/web_browser.h"
#include "platform/geometry.h"
#include "platform/idle_task.h"
#include "platform/painting.h"
#include "ui/skin_button.h"
#include "ui/standard_dialog.h"

namespace update {
class UpdateChecker;
}

class CLauncherStandardDlg : public CStandardDialog, public browser::BrowserEventSink {
 public:
  explicit CLauncherStandardDlg(platform::Window* parent);
  ~CLauncherStandardDlg() override;

  bool PreTranslateMessage(platform::WindowHandle target, const platform::Message& message) override;

  // The html areas' events: only the navigations of control 150's top document count.
  void BeforeNavigate2(int controlId, browser::FrameHandle frame, const std::string& url, std::int32_t flags,
                       const std::string& targetFrameName, const std::string& postData, const std::string& headers,
                       bool& cancel) override;
  void DocumentComplete(int controlId, browser::FrameHandle frame, const std::string& url) override;

 protected:
  bool OnInitDialog() override;
  void OnPaint() override;
  bool OnCommand(int id, int code, platform::WindowHandle control) override;

 private:
  // An html area whose browser is made once the launcher is on the screen.
  struct PendingHtmlArea {
    platform::Rect rect;
    int controlId = 0;
    std::string url;
    std::size_t buttonsBefore = 0;  // buttons built before it in link order
    platform::Rect previousRect;    // the html rectangle before it
  };

  // Builds the links in configuration order; stops at the first that cannot be built. The
  // buttons are made at once; the html areas' browsers, whose engine takes long to start,
  // once the skin and buttons are painted (BuildHtmlAreas).
  void BuildLinks();
  void BuildHtmlAreas();
  bool AddButton(const std::string& normalPicture, const std::string& downPicture, const platform::Rect& origin,
                 int controlId, const std::string& url, int type);
  bool AddHtmlArea(const platform::Rect& rect, int controlId, const std::string& url);
  void RevealPages();
  void DestroyLinks();

  platform::Colour htmlBackground_ = 0;
  std::vector<std::unique_ptr<CxSkinButton>> buttons_;
  std::vector<std::unique_ptr<browser::CWebBrowserEx>> browsers_;
  std::vector<PendingHtmlArea> pendingHtmlAreas_;
  std::unique_ptr<platform::IdleTask> htmlAreasTask_;
  int documentCompleteCount_ = 0;
  platform::Rect htmlRect_;
  bool pagesRevealed_ = false;
  update::UpdateChecker* updateChecker_ = nullptr;
};
