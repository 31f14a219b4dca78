#include "game/game_dialog.h"

#include "app/launcher_app.h"
#include "app/resources/resource.h"
#include "browser/browser_cache.h"
#include "game/caption_buttons.h"
#include "game/client_identity.h"
#include "game/fitting_rect.h"
#include "game/frame_geometry.h"
#include "game/game_dialog_callback.h"
#include "game/page_command.h"
#include "game/page_notification.h"
#include "game/settings_menu.h"
#include "game/window_sizes.h"
#include "launcher/close_confirmation.h"
#include "platform/background_work.h"
#include "platform/cursor.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/popup_menu.h"
#include "platform/network_adapter.h"
#include "platform/process.h"
#include "platform/text_encoding.h"
#include "update/swap_gate.h"

using namespace platform;
using game::GameCommand;
using game::Piece;

namespace {

const configuration::LauncherConfig& Config() { return LauncherApp::Get().GetConfig(); }

// The browser's style: a visible child, plus the control's own bit 0x1000.
constexpr std::uint32_t kBrowserStyle = ws::child | ws::visible | 0x1000;

Rect Offset(const Rect& rect, Point by) {
  return {rect.left + by.x, rect.top + by.y, rect.right + by.x, rect.bottom + by.y};
}

}  // namespace

CGameDialog::CGameDialog(Window* parent)
    : Dialog(IDD_GAME, parent),
      callback_(std::make_unique<GameDialogCallback>()),
      icon_(LoadProgramIcon()),
      page_(std::make_unique<browser::CWebPage>()) {}

CGameDialog::~CGameDialog() {
  RemoveTrayIcon();
  // Nothing the page holds may call into what is gone: the page's document goes first, then
  // the browser (and with it the page and its window.external), then the bridge object.
  page_.reset();
  browserWindow_.reset();
  buttons_.clear();
  callback_.reset();
}

bool CGameDialog::OnInitDialog() {
  Dialog::OnInitDialog();
  const auto& config = Config();
  const auto& global = config.Global();
  SetWindowIcon(Handle(), icon_, true);
  SetWindowIcon(Handle(), icon_, false);
  captionFont_ = std::make_unique<Font>(Font::DefaultGui(700));

  const Rect work = GetWorkArea();
  MoveWindow(Handle(), work.left, work.top, work.Width(), work.Height(), true);
  minimumSize_ = game::MinimumTrackSize(global.minGameWidth, global.minGameHeight, work);
  SetMinimumTrackSize(Handle(), minimumSize_);
  SetWindowTextUtf8(Handle(), global.title);

  Image style;
  if (!LauncherApp::Get().GetConfig().LoadImageEntry("config/style.png", style)) return false;
  pieces_ = game::PieceSizes(config.EdgeImages(), config.GamePics());
  for (std::size_t i = 0; i < game::kPieceCount; ++i) {
    if (const auto picture = game::PictureRecord(config.EdgeImages()[i], config.GamePics())) {
      edgeBitmaps_[i].reset(configuration::LauncherConfig::CutBitmap(style.Handle(), picture->x, picture->y,
                                                                     picture->width, picture->height));
    }
  }

  browserWindow_ = std::make_unique<browser::CWebBrowserEx>();
  const Rect browserRect{pieces_[Piece::left].width, pieces_.CaptionHeight(),
                         work.Width() - pieces_[Piece::right].width, work.Height() - pieces_[Piece::bottom].height};
  if (!browserWindow_->Create("", kBrowserStyle, browserRect, Handle(), kBrowserControl, this)) {
    browserWindow_.reset();
    return false;
  }
  browserWindow_->Navigate("about:blank");
  browserWindow_->EnableCustomUI(false);
  browserWindow_->SetExternal(callback_.get());
  browserWindow_->Navigate(startUrl_);
  browserWindow_->PutSilent(true);
  page_->AttachDocument(browserWindow_->GetDocument());

  if (!CreateCaptionButtons(style)) return false;

  if (!LauncherApp::Get().GetConfig().LoadImageEntry("config/logo.png", logoImage_)) return false;
  // A logo placed beyond the range of coordinates is left out, as one whose control
  // cannot be made.
  const auto logoRect = game::LogoRect(global.logx, global.logy, {logoImage_.Width(), logoImage_.Height()});
  if (logoRect && logo_.Create(ws::child | ws::visible, *logoRect, this, kLogoControl)) {
    logo_.SetBitmap(logoImage_.Handle());
  }

  captionRect_ = game::CaptionTextRect(global.titlex, global.titley, global.titleWidth, global.titleHeight);
  captionText_ = global.title;
  captionColor_ = global.titleColor;

  SetExStyle(Handle(), GetExStyle(Handle()) | wsEx::appWindow);
  BindShortcutKeys();
  initialized_ = true;
  Maximize();
  LayoutChildren();
  return true;
}

bool CGameDialog::CreateCaptionButtons(Image& style) {
  const auto& config = Config();
  const Rect work = GetWorkArea();
  const auto& records = config.GameButtons();
  for (std::size_t j = 0; j < records.size(); ++j) {
    const auto& record = records[j];
    const configuration::GamePicItem* picture = game::ButtonPicture(record, config.GamePics());
    if (picture == nullptr) continue;
    // Frames or a place beyond the range of coordinates make the picture as unusable as a
    // number that names none: no button (the record's key is bound all the same).
    const auto frames = game::ButtonFrames(*picture);
    const auto provisional = game::ProvisionalButtonRect(record, *picture, work);
    if (!frames || !provisional) continue;
    auto button = std::make_unique<CxSkinButton>();
    if (!button->Create(record.title, ws::child | ws::visible, *provisional, this, game::kButtonIdBase + record.type)) {
      return false;
    }
    button->SetButtonType(static_cast<std::uint8_t>(record.type));
    auto cut = [&style](const Rect& frame) {
      return configuration::LauncherConfig::CutBitmap(style.Handle(), frame.left, frame.top, frame.Width(),
                                                      frame.Height());
    };
    button->SetImages(cut((*frames)[0]), cut((*frames)[1]), cut((*frames)[2]));
    if (game::IsLinkButton(record.type)) button->SetLinkUrl(record.url);
    if (!record.tips.empty()) button->SetTooltip(record.tips);
    button->SetCaptionColor(record.color);
    button->SetButtonIndex(static_cast<std::int32_t>(j));
    buttons_.push_back(std::move(button));
  }
  return true;
}

void CGameDialog::BindShortcutKeys() { keyHandlers_ = game::BindShortcutKeys(Config().GameButtons(), Config().Menus()); }

CxSkinButton* CGameDialog::FindButtonByType(int type) {
  for (const auto& button : buttons_) {
    if (button->ButtonType() == static_cast<std::uint8_t>(type)) return button.get();
  }
  return nullptr;
}

void CGameDialog::LayoutChildren() {
  const Rect window = GetWindowRect(Handle());
  const Size size{window.Width(), window.Height()};
  const auto& config = Config();
  for (const auto& button : buttons_) {
    const auto& record = config.GameButtons()[static_cast<std::size_t>(button->ButtonIndex())];
    const configuration::GamePicItem* picture = game::ButtonPicture(record, config.GamePics());
    if (picture == nullptr) continue;
    // A place beyond the range of coordinates for this window size: the button stays put.
    const auto place = game::CaptionButtonRect(record, *picture, pieces_, size, maximized_);
    if (!place) continue;
    MoveWindow(button->Handle(), place->left, place->top, place->Width(), place->Height(), false);
  }
  if (browserWindow_ != nullptr && browserWindow_->GetSafeHwnd() != nullptr) {
    const Rect place = game::BrowserRect(pieces_, size, maximized_);
    MoveWindow(browserWindow_->GetSafeHwnd(), place.left, place.top, place.Width(), place.Height(), true);
  }
  InvalidateWindow(Handle(), true);
}

// ---- painting, hit-testing, sizing, dragging

void CGameDialog::OnPaint() {
  if (IsIconic(Handle())) {
    PaintDC dc(Handle());
    const Rect client = GetClientRect(Handle());
    DrawIcon(dc, (client.Width() - GetSystemMetrics(sm::cxIcon) + 1) / 2,
             (client.Height() - GetSystemMetrics(sm::cyIcon) + 1) / 2, icon_);
    return;
  }
  if (fullScreen_) {
    Dialog::OnPaint();
    return;
  }
  PaintDC dc(Handle());
  PaintFrame(dc);
  // The buttons are drawn again at once over the freshly painted strip (a move without
  // repainting leaves them to this).
  for (const auto& button : buttons_) {
    RedrawWindow(button->Handle(), rdw::invalidate | rdw::erase | rdw::updateNow);
  }
  dc.SetBkMode(bk::transparent);
  dc.SetTextColor(captionColor_);
  const FontHandle previous = dc.SelectFont(captionFont_ != nullptr ? captionFont_->Handle() : nullptr);
  dc.TextOutUtf8(captionRect_.left, captionRect_.top, captionText_);
  dc.SelectFont(previous);
}

void CGameDialog::PaintFrame(DeviceContext& dc) {
  const Rect client = GetClientRect(Handle());
  MemoryDC memory(&dc);
  BitmapHandle previous = nullptr;
  bool selected = false;
  for (const auto& drawing : game::FrameDrawings(pieces_, {client.Width(), client.Height()}, maximized_)) {
    const BitmapHandle bitmap = edgeBitmaps_[static_cast<std::size_t>(drawing.piece)].get();
    if (bitmap == nullptr) continue;
    const BitmapHandle before = memory.SelectBitmap(bitmap);
    if (!selected) previous = before;
    selected = true;
    const game::PieceSize& size = pieces_[drawing.piece];
    const Rect& to = drawing.destination;
    dc.StretchBlt(to.left, to.top, to.Width(), to.Height(), memory, 0, 0, size.width, size.height);
  }
  if (selected) memory.SelectBitmap(previous);
}

int CGameDialog::HitTest(Point screen) const {
  return game::FrameHitTest(pieces_, GetWindowRect(Handle()), screen, maximized_, fullScreen_);
}

void CGameDialog::OnSize(unsigned type, int cx, int cy) {
  if (!initialized_) return;
  (void)type, (void)cx, (void)cy;
  if (!fullScreen_) LayoutChildren();
  if (browserWindow_ != nullptr && browserWindow_->GetSafeHwnd() != nullptr) {
    RedrawWindow(browserWindow_->GetSafeHwnd(), rdw::invalidate | rdw::erase | rdw::updateNow);
  }
}

void CGameDialog::OnMouseMove(unsigned flags, Point point) {
  if (const auto offset = drag_.OnMouseMove(flags, point, maximized_, fullScreen_, pieces_.CaptionHeight())) {
    const Rect moved = Offset(GetWindowRect(Handle()), *offset);
    MoveWindow(Handle(), moved.left, moved.top, moved.Width(), moved.Height(), true);
    return;
  }
  Dialog::OnMouseMove(flags, point);
}

std::intptr_t CGameDialog::WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (message) {
    case wm::ncHitTest:
      return HitTest({LowSigned(lParam), HighSigned(lParam)});
    case wm::setCursor:
      SetCursor(LoadSystemCursor(CursorForHitCode(LowSigned(lParam))));
      return 1;
    case wm::ncLeftButtonDown:
      // The sides and corners resize through the window system's sizing; nothing else happens.
      if (const unsigned command = game::SizingCommand(static_cast<int>(wParam))) {
        SendWindowMessage(Handle(), wm::sysCommand, command, lParam);
      }
      return 0;
    case wm::sizing: {
      auto* proposed = reinterpret_cast<Rect*>(lParam);
      if (proposed != nullptr) *proposed = game::EnforceMinimumSize(*proposed, minimumSize_);
      return 1;
    }
    case wm::queryDragIcon:
      return reinterpret_cast<std::intptr_t>(icon_);
    case kTrayMessage:
      OnTrayNotification(static_cast<unsigned>(wParam), static_cast<unsigned>(lParam));
      return wParam == kTrayIconId ? 0 : 1;
    case wm::destroy:
      // The notification-area icon goes with the window.
      RemoveTrayIcon();
      break;
    default:
      break;
  }
  return Dialog::WindowProc(message, wParam, lParam);
}

// ---- what stands in front of the page

bool CGameDialog::PreTranslateMessage(WindowHandle target, const Message& message) {
  switch (message.message) {
    case wm::keyDown:
      // Enter and Escape go on to the page: neither closes the window.
      if (message.wParam == vk::returnKey || message.wParam == vk::escape) return false;
      if (message.wParam >= vk::f1 && message.wParam <= vk::f12) {
        // Function keys never reach the page; a bound one runs its command.
        if (const auto command = keyHandlers_[message.wParam - vk::f1]) RunCommand(*command);
        return true;
      }
      break;
    case wm::rightButtonDown:
    case wm::rightButtonUp: {
      const Point screen = ClientToScreen(target, {LowSigned(message.lParam), HighSigned(message.lParam)});
      if (game::NotifiesRightButton(screen.y)) {
        NotifyPage(message.message == wm::rightButtonDown ? 2 : 3, game::PointText(screen.x, screen.y));
      }
      return true;
    }
    case wm::leftButtonDoubleClick: {
      if (fullScreen_) break;
      WindowPlacement placement;
      GetWindowPlacement(Handle(), placement);
      const Point screen = ClientToScreen(target, {LowSigned(message.lParam), HighSigned(message.lParam)});
      if (game::OnCaptionStrip(placement.normalPosition.top, screen.y, pieces_.CaptionHeight())) {
        if (maximized_) {
          Restore();
        } else {
          Maximize();
        }
        return true;
      }
      break;
    }
    default:
      break;
  }
  return Dialog::PreTranslateMessage(target, message);
}

void CGameDialog::NotifyPage(int code, const std::string& text) {
  if (page_ != nullptr) page_->CallScriptFunction("ClientCallJs", nullptr, game::NotificationMessage(code, text, NarrowTextBytes));
}

void CGameDialog::HandlePageCommand(const browser::DispParams& params) {
  const game::PageRequest request = game::ReadPageCommand(params, Config().Global().title, NarrowTextBytes);
  switch (request.action) {
    case game::PageAction::none:
      break;
    case game::PageAction::endWindow:
      EndGame();
      break;
    case game::PageAction::restartAndEnd:
      RestartClient();
      EndGame();
      break;
    case game::PageAction::setLinkButton:
      if (!PageOnStartSite()) break;
      if (CxSkinButton* link = FindButtonByType(12)) link->SetLinkUrl(request.data);
      break;
    case game::PageAction::setCaption:
      // The painted caption only: the window's own title, which the taskbar shows, stays.
      captionText_ = request.data;
      LayoutChildren();
      if (browserWindow_ != nullptr && browserWindow_->GetSafeHwnd() != nullptr) {
        RedrawWindow(browserWindow_->GetSafeHwnd(), rdw::invalidate | rdw::erase | rdw::updateNow);
      }
      break;
    case game::PageAction::sendIdentity:
      if (PageOnStartSite()) SendClientIdentity();
      break;
  }
}

bool CGameDialog::PageOnStartSite() const {
  return browserWindow_ != nullptr && browserWindow_->PageOnSiteOf(startUrl_);
}

void CGameDialog::SendClientIdentity() {
  const auto& global = Config().Global();
  const std::string mac = game::MacText(FirstAdapterAddress());
  const std::string from = global.from;
  if (global.addressLookupUrl.empty()) {
    NotifyPage(5, game::IdentityText(mac, game::kFallbackAddress, from));
    return;
  }
  switch (identityLookups_.Request()) {
    case game::IdentityLookupGate::Step::joinRunning:
      return;
    case game::IdentityLookupGate::Step::answerFallback:
      NotifyPage(5, game::IdentityText(mac, game::kFallbackAddress, from));
      return;
    case game::IdentityLookupGate::Step::startLookup:
      break;
  }
  // The lookup runs on a worker; what it finds lives in state shared with it, since a lookup
  // that overruns its time is left to end on its own. The answer goes to the page if this
  // window still exists then, and only while its top document is still on the start
  // address's site: a page the window went on to meanwhile gets nothing.
  auto found = std::make_shared<std::string>(game::kFallbackAddress);
  const std::string url = global.addressLookupUrl;
  std::weak_ptr<bool> alive = alive_;
  RunInBackground(
      identityLookups_.Wrap([found, url] {
        std::string address;
        if (game::FetchPublicAddress(url, address) == 0) *found = address;
      }),
      game::kLookupSeconds * 1000,
      [this, alive, found, mac, from](bool finished) {
        if (alive.expired()) return;
        identityLookups_.Answered();
        if (!PageOnStartSite()) return;
        NotifyPage(5, game::IdentityText(mac, finished ? *found : std::string(game::kFallbackAddress), from));
      });
}

// The page's calls go to the document of the moment: the first one read was the blank
// page's, and every later navigation of the top frame brings a new one.
void CGameDialog::DocumentComplete(int controlId, browser::FrameHandle frame, const std::string&) {
  if (controlId != kBrowserControl || browserWindow_ == nullptr || !browserWindow_->IsTopLevelFrame(frame)) return;
  page_->AttachDocument(browserWindow_->GetDocument());
}

// The page's own full-screen request (a game's full-screen button) is the window's full
// screen, left the same way as the player's.
void CGameDialog::FullScreenRequest(int controlId, bool enter) {
  if (controlId != kBrowserControl || !initialized_ || enter == fullScreen_) return;
  ToggleFullScreen();
}

// ---- commands

bool CGameDialog::OnCommand(int id, int code, WindowHandle control) {
  if (id >= game::kMenuIdBase + 1 && id <= game::kMenuIdBase + 3) {
    if (const auto command = game::MenuCommand(id - game::kMenuIdBase)) RunCommand(*command);
    return true;
  }
  if (id > game::kButtonIdBase && id < game::kButtonIdBase + 256) {
    if (const auto command = game::ButtonCommand(id - game::kButtonIdBase)) {
      RunCommand(*command);
      return true;
    }
  }
  return Dialog::OnCommand(id, code, control);
}

void CGameDialog::RunCommand(GameCommand command) {
  switch (command) {
    case GameCommand::close:
      OnCancel();
      break;
    case GameCommand::maximize:
      Maximize();
      break;
    case GameCommand::minimize:
      ShowWindow(Handle(), sw::minimize);
      break;
    case GameCommand::hideToTray:
      HideToTray();
      break;
    case GameCommand::restore:
      Restore();
      break;
    case GameCommand::settingsMenu:
      ShowSettingsMenu();
      break;
    case GameCommand::restart:
      ConfirmRestart();
      break;
    case GameCommand::clearCache:
      ConfirmClearCache();
      break;
    case GameCommand::fullScreen:
      ToggleFullScreen();
      break;
  }
}

void CGameDialog::ShowSettingsMenu() {
  Point at;
  if (CxSkinButton* settings = FindButtonByType(11)) {
    const Rect button = GetWindowRect(settings->Handle());
    at = {button.left, game::ClampCoordinate(std::int64_t{button.bottom} + 1)};
  } else {
    // No settings button to hang the menu from (its picture was unusable): at the pointer.
    GetCursorPos(at);
  }
  PopupMenu menu;
  for (const auto& entry : game::SettingsMenuEntries(Config().Menus(), Config().Global().version)) {
    menu.Append(entry.id, entry.text);
  }
  menu.Track(Handle(), at);
}

void CGameDialog::OnOK() { OnCancel(); }

void CGameDialog::OnCancel() {
  const auto& global = Config().Global();
  if (launcher::ConfirmClose(Handle(), global.closeMsg, global.initname)) EndGame();
}

void CGameDialog::ConfirmRestart() {
  const auto& global = Config().Global();
  if (!launcher::ConfirmClose(Handle(), global.closeMsg, global.initname)) return;
  RestartClient();
  EndGame();
}

void CGameDialog::ConfirmClearCache() {
  const auto& global = Config().Global();
  if (ShowMessageBox(Handle(), global.clearFlashMsg, global.clearFlashTitle, launcher::kConfirmationType) == kIdOk) {
    browser::ClearBrowserCache();
  }
}

void CGameDialog::RestartClient() {
  // With a verified update waiting for the window to end, the swap at its end starts the
  // new version; a copy of this one would be left running from the replaced file.
  if (update::RestartThroughWaitingUpdate()) return;
  StartProgram(ExecutablePath());
}

void CGameDialog::EndGame() { Dialog::OnOK(); }

// ---- window states

void CGameDialog::ShowButton(int type, int command) {
  if (CxSkinButton* button = FindButtonByType(type)) ShowWindow(button->Handle(), command);
}

void CGameDialog::Maximize() {
  if (restoreRectValid_ && !maximized_) GetWindowPlacement(Handle(), restorePlacement_);
  maximized_ = true;
  ShowButton(10, sw::show);
  ShowButton(6, sw::hide);
  SetMaximizedHint(Handle(), true);
  WindowPlacement placement;
  placement.showCommand = sw::showNormal;
  placement.normalPosition = GetWorkArea();
  SetWindowPlacement(Handle(), placement);
  LayoutForState();
}

void CGameDialog::Restore() {
  maximized_ = false;
  if (!restoreRectValid_) {
    const auto& global = Config().Global();
    restorePlacement_.normalPosition = game::FirstRestoreRect(GetWorkArea(), global.minGameWidth, global.minGameHeight);
    restoreRectValid_ = true;
  }
  ShowButton(10, sw::hide);
  ShowButton(6, sw::show);
  SetMaximizedHint(Handle(), false);
  const Rect& place = restorePlacement_.normalPosition;
  MoveWindow(Handle(), place.left, place.top, place.Width(), place.Height(), true);
  LayoutForState();
}

// The children's places depend on the state as well as on the size: a state change that
// leaves the size as it was (maximising onto a rectangle of the same size, or leaving full
// screen where the work area is the whole screen) brings no size change to lay them out.
void CGameDialog::LayoutForState() {
  if (initialized_ && !fullScreen_) LayoutChildren();
}

void CGameDialog::EnterFullScreen() {
  GetWindowPlacement(Handle(), placementBeforeFullScreen_);
  if (!maximized_) restorePlacement_ = placementBeforeFullScreen_;
  const Rect window = GetWindowRect(Handle());
  const Rect client = GetClientRect(Handle());
  const Point origin = ClientToScreen(Handle(), {0, 0});
  const Rect clientOnScreen{origin.x, origin.y, origin.x + client.Width(), origin.y + client.Height()};
  fullScreenRect_ =
      game::FullScreenRect(window, clientOnScreen, GetSystemMetrics(sm::cxScreen), GetSystemMetrics(sm::cyScreen));
  for (const auto& button : buttons_) ShowWindow(button->Handle(), sw::hide);
  if (logo_.Handle() != nullptr) ShowWindow(logo_.Handle(), sw::hide);
  if (browserWindow_ != nullptr && browserWindow_->GetSafeHwnd() != nullptr) {
    MoveWindow(browserWindow_->GetSafeHwnd(), 0, 0, fullScreenRect_.Width(), fullScreenRect_.Height(), true);
  }
  ShowWindow(Handle(), sw::hide);
  fullScreen_ = true;
  SetFullScreenHint(Handle(), true);
  WindowPlacement placement;
  placement.showCommand = sw::showNormal;
  placement.normalPosition = fullScreenRect_;
  SetWindowPlacement(Handle(), placement);
}

void CGameDialog::LeaveFullScreen() {
  for (const auto& button : buttons_) ShowWindow(button->Handle(), sw::showNormal);
  if (logo_.Handle() != nullptr) ShowWindow(logo_.Handle(), sw::showNormal);
  fullScreen_ = false;
  SetFullScreenHint(Handle(), false);
  const Rect& before = placementBeforeFullScreen_.normalPosition;
  MoveWindow(Handle(), before.left, before.top, before.Width(), before.Height(), true);
  ShowWindow(Handle(), sw::hide);
  SetWindowPlacement(Handle(), placementBeforeFullScreen_);
  if (maximized_) {
    Maximize();
  } else {
    Restore();
  }
}

void CGameDialog::ToggleFullScreen() {
  if (fullScreen_) {
    LeaveFullScreen();
  } else {
    EnterFullScreen();
  }
}

// ---- notification area

void CGameDialog::HideToTray() {
  if (!tray_.IsAdded()) {
    tray_.SetMenu({{kIdCancelCommand, Config().Global().notifyCloseTitle}});
    tray_.Add(Handle(), kTrayIconId, kTrayMessage, icon_, Config().Global().notityTitle);
  }
  // Where no notification area shows the icon, the window is minimised instead of hidden,
  // so that the player can always get it back.
  ShowWindow(Handle(), tray_.IsEmbedded() ? sw::hide : sw::minimize);
}

void CGameDialog::OnTrayNotification(unsigned id, unsigned pointerMessage) {
  if (id != kTrayIconId) return;
  if (pointerMessage == wm::leftButtonUp || pointerMessage == wm::leftButtonDoubleClick) {
    // The icon stays: it is taken away when the window ends.
    ShowWindow(Handle(), sw::show);
    return;
  }
  if (pointerMessage != wm::rightButtonUp) return;
  Point cursor;
  GetCursorPos(cursor);
  // The menu given when the icon was added: its exit entry asks the close confirmation. The
  // icon stays either way, so a dismissed menu or a cancelled confirmation leaves the hidden
  // window a way back.
  tray_.TrackMenu(cursor);
}

void CGameDialog::RemoveTrayIcon() { tray_.Remove(); }
