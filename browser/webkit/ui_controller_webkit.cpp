/*
 * Keeps a connected web view's user content in line with the controller's settings. Connect takes
 * references to the view and its content manager, then Apply adds or removes the scroll-bar style
 * sheet and creates or drops the page bridge, as the owner's ShowScrollBars and External say.
 * Disconnect and the Engine's destructor both call Connect with null, which restores the scroll
 * bars and drops the bridge while the old content manager is still held.
 */
#include "browser/webkit/ui_controller_webkit.h"

#include <string>

#include "browser/webkit/engine_functions.h"

namespace browser {
namespace {

// The document's own scroll bars (the viewport's, in every frame) are hidden; content
// still scrolls, and scrolling elements inside the page keep theirs.
constexpr char kNoScrollBars[] =
    "html { scrollbar-width: none !important; }\n"
    "html::-webkit-scrollbar, body::-webkit-scrollbar { display: none !important; width: 0 !important; "
    "height: 0 !important; }\n";

}  // namespace

CWebUIController::CWebUIController() : engine_(std::make_unique<Engine>(*this)) {}
CWebUIController::~CWebUIController() = default;

void CWebUIController::Disconnect() { engine_->Connect(nullptr); }

void CWebUIController::SettingsChanged() { engine_->Apply(); }

void CWebUIController::Engine::Connect(WebKitWebView* view) {
  if (view_ != nullptr) {
    ShowScrollBars(true);
    OfferExternal(false);
    g_object_unref(content_);
    g_object_unref(view_);
    view_ = nullptr;
    content_ = nullptr;
  }
  if (view == nullptr) return;
  view_ = WEBKIT_WEB_VIEW(g_object_ref(view));
  content_ = WEBKIT_USER_CONTENT_MANAGER(g_object_ref(webkit_web_view_get_user_content_manager(view_)));
  Apply();
}

void CWebUIController::Engine::Apply() {
  if (view_ == nullptr) return;
  ShowScrollBars(owner_.ShowScrollBars());
  OfferExternal(owner_.External() != nullptr);
}

void CWebUIController::Engine::ShowScrollBars(bool show) {
  // Each branch acts only when the state differs, so repeated Apply calls never add a second
  // sheet. The sheet pointer records whether one is in.
  if (show && noScrollBars_ != nullptr) {
    webkit_user_content_manager_remove_style_sheet(content_, noScrollBars_);
    webkit_user_style_sheet_unref(noScrollBars_);
    noScrollBars_ = nullptr;
  } else if (!show && noScrollBars_ == nullptr) {
    noScrollBars_ = webkit_user_style_sheet_new(kNoScrollBars, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(content_, noScrollBars_);
  }
}

void CWebUIController::Engine::OfferExternal(bool offer) {
  if (!offer) {
    bridge_.reset();
  } else if (bridge_ == nullptr) {
    bridge_ = std::make_unique<webkit::PageBridge>(owner_, view_, content_);
  }
}

bool CWebUIController::Engine::OnSiteOf(const std::string& address) const {
  return bridge_ != nullptr && bridge_->OnSiteOf(address);
}

}  // namespace browser
