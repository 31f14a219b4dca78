/*
 * Logs a start-up failure's text, then shows the same text in the ownerless start-up failure box.
 */
#include "configuration/startup_failure.h"

#include "platform/message_box.h"
#include "platform/product_log.h"

namespace configuration {

void ReportStartupFailure(const std::string& text) {
  platform::LogEvent("start-up failed", text);
  platform::ShowMessageBox(nullptr, text, kStartupFailedCaption, platform::mb::ok);
}

}  // namespace configuration
