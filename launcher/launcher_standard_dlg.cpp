/*
 * The launcher's companion window. On start it launches the self-update worker and titles itself
 * and its owner. It then builds the configured link buttons at once and the html areas later, from
 * an idle task. The html rectangle is painted in the background colour until the first area's
 * first document completes, and at that point every area is shown. A top-level navigation of the
 * first area whose address holds the game header stores the game address and ends the window. The
 * minimise and close buttons act on both windows.
 */
#include "launcher/launcher_standard_dlg.h"

#include <algorithm>

#include "app/launcher_app.h"
#include "app/resources/resource.h"
#include "launcher/close_confirmation.h"
#include "launcher/game_start.h"
#include "launcher/launcher_keys.h"
#include "launcher/link_plan.h"
#include "ui/translucent_dialog.h"
#include "update/update_checker.h"

using namespace platform;

namespace {
constexpr Colour kColourKey = 65280;  // pure green
}

CLauncherStandardDlg::CLauncherStandardDlg(Window* parent)
    : CStandardDialog(IDD_LAUNCHER_COMPANION, kColourKey, parent) {}

CLauncherStandardDlg::~CLauncherStandardDlg() { DestroyLinks(); }

// Each browser and button goes with its window; the lists are emptied.
void CLauncherStandardDlg::DestroyLinks() {
  // The idle task is dropped first, together with the pending areas it would have built, before
  // the browsers and buttons go.
  htmlAreasTask_.reset();
  pendingHtmlAreas_.clear();
  browsers_.clear();
  buttons_.clear();
}

bool CLauncherStandardDlg::OnInitDialog() {
  CStandardDialog::OnInitDialog();
  // Reset on each initialisation, because RevealPages runs only when this count reaches exactly 1.
  documentCompleteCount_ = 0;

  // The self-update worker, with this window's handle for its reports and copies of the
  // update settings. It is never deleted: it may outlive the window.
  {
    const configuration::GlobalSettings& g = LauncherApp::Get().GetConfig().Global();
    updateChecker_ = new update::UpdateChecker(Handle(), g.version, g.server, g.port, g.versionUrl, g.exeUrl,
                                               g.updateKey);
    updateChecker_->Start();
  }

  // Without an owner the window gets no title, background colour or links; only the update worker
  // runs.
  if (Owner() == nullptr) return true;
  const configuration::LauncherConfig& config = LauncherApp::Get().GetConfig();
  htmlBackground_ = config.Global().loginCenterColor;
  SetWindowTextUtf8(Handle(), config.Global().title);
  // The owner window shows the same configured title.
  SetWindowTextUtf8(Owner()->Handle(), config.Global().title);
  BuildLinks();
  return true;
}

void CLauncherStandardDlg::BuildLinks() {
  configuration::LauncherConfig& config = LauncherApp::Get().GetConfig();
  const std::vector<configuration::LinkItem>& links = config.Links();
  // plan[i] is read together with links[i], which supplies the type and url the plan entry does
  // not carry.
  const std::vector<launcher::PlannedLink> plan = launcher::PlanLinks(links);
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const launcher::PlannedLink& link = plan[i];
    bool built = true;
    switch (link.kind) {
      case launcher::LinkKind::button:
        built = AddButton(link.normalPicture, link.downPicture, link.rect, link.controlId, link.shellLink, links[i].type);
        break;
      case launcher::LinkKind::html:
        // Until its page is revealed the area shows the background colour (OnPaint).
        pendingHtmlAreas_.push_back({link.rect, link.controlId, links[i].url, buttons_.size(), htmlRect_});
        // htmlRect_ follows the last html area in link order, so the background fill covers that
        // one rectangle.
        htmlRect_ = link.rect;
        break;
      case launcher::LinkKind::skipped:
        break;
    }
    // A failed button stops the loop, so no later link, button or html area, is added.
    if (!built) break;
  }
  if (!pendingHtmlAreas_.empty()) {
    // Html areas are created when the message loop is idle, not during OnInitDialog.
    htmlAreasTask_ = std::make_unique<platform::IdleTask>([this] { BuildHtmlAreas(); });
  }
}

void CLauncherStandardDlg::BuildHtmlAreas() {
  // Moved into a local so the member list is empty while the areas are being built.
  const std::vector<PendingHtmlArea> pending = std::move(pendingHtmlAreas_);
  pendingHtmlAreas_.clear();
  for (const PendingHtmlArea& area : pending) {
    // A page may have ended the launcher already (its first navigation started the game).
    if (Handle() == nullptr) return;
    // If an area fails, the buttons made after its entry in the plan are erased, and the rectangle
    // returns to the one recorded before it, for example the previous html area's.
    if (AddHtmlArea(area.rect, area.controlId, area.url)) continue;
    // Building stops at the first link that cannot be built: the buttons after it go.
    buttons_.erase(buttons_.begin() + static_cast<std::ptrdiff_t>(area.buttonsBefore), buttons_.end());
    htmlRect_ = area.previousRect;
    InvalidateWindow(Handle(), true);
    return;
  }
}

bool CLauncherStandardDlg::AddButton(const std::string& normalPicture, const std::string& downPicture,
                                     const Rect& origin, int controlId, const std::string& url, int type) {
  configuration::LauncherConfig& config = LauncherApp::Get().GetConfig();
  auto button = std::make_unique<CxSkinButton>();
  Image normal;
  if (!config.LoadImageEntry(normalPicture, normal)) return false;
  // The button takes the normal picture's size at the configured origin; the configured right and
  // bottom are not used.
  const Rect rect{origin.left, origin.top, origin.left + normal.Width(), origin.top + normal.Height()};
  if (!button->Create("", ws::child | ws::visible, rect, this, controlId)) return false;
  CxSkinButton* made = button.get();
  // A button made stays on the companion even when its second picture fails.
  buttons_.push_back(std::move(button));
  Image down;
  if (!config.LoadImageEntry(downPicture, down)) return false;
  // Both pictures are handed over only after both have loaded; the third picture is left null.
  made->SetImages(normal.Detach(), down.Detach(), nullptr);
  made->SetLinkUrl(url);
  // The type is stored as 8 bits, matching the 8-bit comparison the game window's FindButtonByType
  // makes.
  made->SetButtonType(static_cast<std::uint8_t>(type));
  return true;
}

bool CLauncherStandardDlg::AddHtmlArea(const Rect& rect, int controlId, const std::string& url) {
  browsers_.push_back(std::make_unique<browser::CWebBrowserEx>());
  browser::CWebBrowserEx& area = *browsers_.back();
  area.SetPageKind(browser::PageKind::document);
  // Created as a child without the visible style; RevealPages shows it once the first area's
  // document completes.
  if (!area.Create("", browser::style::child, rect, Handle(), controlId, this)) return false;
  area.Navigate("about:blank");
  area.EnableCustomUI(false);
  area.Navigate(url);
  htmlRect_ = rect;
  return true;
}

// Until the pages are revealed the html rectangle shows the configured background colour.
void CLauncherStandardDlg::OnPaint() {
  // Before the reveal, only the html rectangle is filled and the standard dialog painting is
  // skipped.
  if (!pagesRevealed_) {
    PaintDC dc(Handle());
    dc.FillSolidRect(htmlRect_, htmlBackground_);
    return;
  }
  CStandardDialog::OnPaint();
}

void CLauncherStandardDlg::DocumentComplete(int controlId, browser::FrameHandle, const std::string&) {
  if (controlId != launcher::kFirstHtmlControl) return;
  // Later completions only raise the count, so the pages are revealed once per initialisation.
  if (++documentCompleteCount_ == 1) RevealPages();
}

void CLauncherStandardDlg::RevealPages() {
  pagesRevealed_ = true;
  // Every area is shown, not only the first.
  for (const auto& area : browsers_) ShowWindow(area->GetSafeHwnd(), sw::show);
  InvalidateWindow(Handle(), true);
}

void CLauncherStandardDlg::BeforeNavigate2(int controlId, browser::FrameHandle frame, const std::string& url,
                                           std::int32_t, const std::string&, const std::string&, const std::string&,
                                           bool&) {
  // Only the first html area can hand over the game address.
  if (controlId != launcher::kFirstHtmlControl) return;
  const auto area = std::find_if(browsers_.begin(), browsers_.end(),
                                 [controlId](const auto& browser) { return browser->GetDlgCtrlID() == controlId; });
  if (area == browsers_.end()) return;
  const std::optional<std::string> game =
      launcher::HandedOverGameAddress(**area, frame, url, LauncherApp::Get().GetConfig().GameHeader());
  if (!game) return;
  LauncherApp::Get().SetGameUrl(*game);
  // The address is stored before OnOK ends the window, and the navigation's cancel flag is left
  // untouched.
  OnOK();
}

bool CLauncherStandardDlg::OnCommand(int id, int code, WindowHandle control) {
  switch (id) {
    case launcher::kMinimizeButton:
      ShowWindow(Handle(), sw::minimize);
      // The owner is minimised together with the companion, so both windows leave the screen.
      if (Owner() != nullptr) ShowWindow(Owner()->Handle(), sw::minimize);
      return true;
    case launcher::kCloseButton: {
      const configuration::GlobalSettings& global = LauncherApp::Get().GetConfig().Global();
      // Only OK ends the window; Cancel leaves it open.
      if (launcher::ConfirmClose(Handle(), global.closeMsg, global.initname)) OnOK();
      return true;
    }
    default:
      return CStandardDialog::OnCommand(id, code, control);
  }
}

// Enter and Escape pass on to the translucent window's filter as plain keys; everything
// else gets the dialog's processing.
bool CLauncherStandardDlg::PreTranslateMessage(WindowHandle target, const Message& message) {
  if (launcher::CompanionKey(message) == launcher::KeyAction::passOn) return false;
  return CStandardDialog::PreTranslateMessage(target, message);
}
