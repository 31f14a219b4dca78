// The engine-independent part of the document customisation: the settings, kept from
// before the controller is connected to a control, and handed to the backend as they change.
#include "browser/web_ui_controller.h"

namespace browser {

// Read as each document is made (a web view draws no border at all).
void CWebUIController::SetShow3DBorder(bool show) { show3DBorder_ = show; }

void CWebUIController::SetShowScrollBars(bool show) {
  showScrollBars_ = show;
  SettingsChanged();
}

void CWebUIController::SetExternal(Dispatch* external) {
  external_ = external;
  SettingsChanged();
}

}  // namespace browser
