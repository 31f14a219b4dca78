#pragma once
// The game window: a frameless, resizable top-level window painted from the skin sheet,
// with the caption strip, logo and caption buttons, around the game's web page. It keeps
// its own maximised, restored and full-screen states, runs its commands from buttons, the
// settings menu and the function keys, hides to the notification area, and stands in front
// of the page for the keys and pointer messages it takes.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "browser/browser_events.h"
#include "browser/web_browser.h"
#include "browser/web_page.h"
#include "game/caption_drag.h"
#include "game/frame_pieces.h"
#include "game/game_commands.h"
#include "game/identity_lookup.h"
#include "platform/dialog.h"
#include "platform/icon.h"
#include "platform/image.h"
#include "platform/painting.h"
#include "platform/static_picture.h"
#include "platform/tray_icon.h"
#include "platform/window_state.h"
#include "ui/skin_button.h"

class GameDialogCallback;

class CGameDialog : public platform::Dialog, public browser::BrowserEventSink {
 public:
  static constexpr int kBrowserControl = 170;
  static constexpr int kLogoControl = 300;
  static constexpr unsigned kTrayMessage = platform::wm::user + 1001;
  static constexpr unsigned kTrayIconId = 128;

  explicit CGameDialog(platform::Window* parent);
  ~CGameDialog() override;

  // The address the page is opened on, kept whole; set before the window runs.
  void SetStartUrl(const std::string& url) { startUrl_ = url; }
  const std::string& StartUrl() const { return startUrl_; }

  // Places the caption buttons and the browser for the window's size and state.
  void LayoutChildren();
  // The first caption button whose type is `type` (compared as 8-bit values), or null.
  CxSkinButton* FindButtonByType(int type);

  // Window states.
  void Maximize();
  void Restore();
  void EnterFullScreen();
  void LeaveFullScreen();
  void ToggleFullScreen();

  // Commands.
  void RunCommand(game::GameCommand command);
  void HideToTray();
  void ShowSettingsMenu();
  void ConfirmRestart();
  // Starts a new copy of the program, or leaves it to a waiting update's swap, which starts
  // the new version (the page's restart command uses it too).
  static void RestartClient();
  // Calls the page's ClientCallJs with the code and the text (cut to 63 bytes).
  void NotifyPage(int code, const std::string& text);
  // One JsCallClient call of the page.
  void HandlePageCommand(const browser::DispParams& params);
  // The client's identity to the page as notification 5 (Windows: before this returns;
  // GTK: when the address lookup has answered). One lookup at a time: calls made while one
  // runs share its answer (game/identity_lookup.h).
  void SendClientIdentity();
  // Asks the player, then empties the browser's cache.
  void ConfirmClearCache();

  bool PreTranslateMessage(platform::WindowHandle target, const platform::Message& message) override;
  std::intptr_t WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

  // The browser's events.
  void DocumentComplete(int controlId, browser::FrameHandle frame, const std::string& url) override;
  void FullScreenRequest(int controlId, bool enter) override;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool OnCommand(int id, int code, platform::WindowHandle control) override;
  void OnPaint() override;
  void OnSize(unsigned type, int cx, int cy) override;
  void OnMouseMove(unsigned flags, platform::Point point) override;

 private:
  struct BitmapDeleter {
    void operator()(platform::BitmapHandle bitmap) const { platform::DeleteBitmap(bitmap); }
  };
  using OwnedBitmap = std::unique_ptr<platform::NativeBitmap, BitmapDeleter>;

  bool CreateCaptionButtons(platform::Image& style);
  void BindShortcutKeys();
  void PaintFrame(platform::DeviceContext& dc);
  int HitTest(platform::Point screen) const;
  void OnTrayNotification(unsigned id, unsigned pointerMessage);
  void ShowButton(int type, int command);
  void LayoutForState();
  void RemoveTrayIcon();
  void EndGame();
  // Whether the page asking is on the start address's site: the link change (4) and the
  // identity (7) are for it alone (see CWebBrowserEx::PageOnSiteOf).
  bool PageOnStartSite() const;

  std::unique_ptr<browser::CWebBrowserEx> browserWindow_;
  std::string startUrl_;
  std::array<OwnedBitmap, game::kPieceCount> edgeBitmaps_;
  game::FramePieces pieces_;
  platform::StaticPicture logo_;
  platform::Image logoImage_;
  std::vector<std::unique_ptr<CxSkinButton>> buttons_;
  std::unique_ptr<GameDialogCallback> callback_;
  game::KeyBindings keyHandlers_{};
  std::string captionText_;
  platform::Rect captionRect_;
  platform::Colour captionColor_ = 0xFFFFFF;
  std::unique_ptr<platform::Font> captionFont_;
  bool fullScreen_ = false;
  bool maximized_ = false;
  platform::Rect fullScreenRect_;
  platform::WindowPlacement placementBeforeFullScreen_;
  platform::WindowPlacement restorePlacement_;
  bool restoreRectValid_ = false;
  platform::Size minimumSize_;
  bool initialized_ = false;
  platform::IconHandle icon_ = nullptr;
  std::unique_ptr<browser::CWebPage> page_;
  game::CaptionDrag drag_;
  platform::TrayIcon tray_;
  game::IdentityLookupGate identityLookups_;
  // Expires with the window: answers that arrive later (the address lookup) find it gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
