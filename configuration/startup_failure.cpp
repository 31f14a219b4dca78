#include "configuration/startup_failure.h"

#include "platform/message_box.h"

namespace configuration {

void ReportStartupFailure(const std::string& text) {
  platform::ShowMessageBox(nullptr, text, kStartupFailedCaption, platform::mb::ok);
}

}  // namespace configuration
