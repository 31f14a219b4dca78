#pragma once
// Windows-only access to the control behind a CWebBrowser.
#include "browser/web_browser.h"
#include "browser/win32/com_support.h"

namespace browser::win32 {

// The control's IUnknown (no reference added); null before Create or after the control ended.
IUnknown* GetControlUnknown(const CWebBrowser& browser);

}  // namespace browser::win32
