#pragma once
// The launcher's dialog templates as data, the same as in launcher.rc (the GTK build
// creates its dialogs from these; a Windows test compares them with the resources).
#include <span>

#include "platform/dialog_template.h"

namespace app {
std::span<const platform::DialogTemplate> LauncherDialogTemplates();
}
