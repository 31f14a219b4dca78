/*
 * Picks the confirmation's caption from the configured name or the executable's file name, shows
 * the OK/Cancel box and reports whether OK was chosen.
 */
#include "launcher/close_confirmation.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/path_names.h"

namespace launcher {

std::string ConfirmationCaption(const std::string& initname, const std::string& executablePath) {
  if (!initname.empty()) return initname;
  return platform::ProgramNameOf(executablePath, platform::kAnyPathSeparators);
}

bool ConfirmClose(platform::WindowHandle owner, const std::string& text, const std::string& initname) {
  const std::string caption = ConfirmationCaption(initname, platform::ExecutablePath());
  // Any result other than OK, such as Cancel or the box being closed, counts as a refusal.
  return platform::ShowMessageBox(owner, text, caption, kConfirmationType) == platform::kIdOk;
}

}  // namespace launcher
