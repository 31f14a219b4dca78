#include "game/game_dialog.h"

#include "app/launcher_app.h"
#include "app/resources/resource.h"

using namespace platform;

namespace {
constexpr int kBrowserControl = 170;
}

CGameDialog::CGameDialog(Window* parent) : Dialog(IDD_GAME, parent) {}

CGameDialog::~CGameDialog() { browser_.reset(); }

bool CGameDialog::OnInitDialog() {
  Dialog::OnInitDialog();
  SetExStyle(Handle(), GetExStyle(Handle()) | wsEx::appWindow);
  SetWindowTextUtf8(Handle(), LauncherApp::Get().GetConfig().Global().title);
  const Rect area = GetWorkArea();
  MoveWindow(Handle(), area.left, area.top, area.Width(), area.Height(), true);
  browser_ = std::make_unique<browser::CWebBrowserEx>();
  const Rect client = GetClientRect(Handle());
  if (browser_->Create("", browser::style::child | browser::style::visible, client, Handle(), kBrowserControl)) {
    browser_->EnableCustomUI(true);
    browser_->Navigate(startUrl_);
  }
  return true;
}

void CGameDialog::OnSize(unsigned type, int cx, int cy) {
  Dialog::OnSize(type, cx, cy);
  if (browser_ != nullptr && browser_->GetSafeHwnd() != nullptr) {
    MoveWindow(browser_->GetSafeHwnd(), 0, 0, cx, cy, true);
  }
}

bool CGameDialog::PreTranslateMessage(WindowHandle target, const Message& message) {
  if (message.message == wm::keyDown && (message.wParam == vk::returnKey || message.wParam == vk::escape)) {
    return false;
  }
  return Dialog::PreTranslateMessage(target, message);
}
