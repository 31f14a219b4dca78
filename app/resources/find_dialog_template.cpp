// The GTK program's dialog templates: those of the launcher.
#include "app/resources/dialog_templates.h"

namespace platform {

const DialogTemplate* FindDialogTemplate(int id) {
  for (const DialogTemplate& entry : app::LauncherDialogTemplates()) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

}  // namespace platform
