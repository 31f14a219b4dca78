/*
 * Reads the swap script's outcome from the environment at start-up and logs it. Every outcome
 * other than installed declines swaps for the rest of this run.
 */
#include "update/swap_report.h"

#include <optional>
#include <string>

#include "platform/environment.h"
#include "platform/product_log.h"
#include "update/swap_gate.h"
#include "update/swap_script.h"

namespace update {
namespace {

const char* WhyNotInstalled(const std::string& outcome) {
  if (outcome == kSwapNoDownload) return "the download was gone when the swap began; nothing was renamed";
  if (outcome == kSwapExecutableKept) return "the executable could not be renamed (in use?); it was kept";
  if (outcome == kSwapNotPlaced) return "the download could not take the executable's place; the previous version stays";
  return nullptr;
}

}  // namespace

void TakeSwapReport() {
  const std::optional<std::string> outcome = platform::TakeEnvironmentVariable(kSwapResultVariable);
  if (!outcome) return;
  if (*outcome == kSwapInstalled) {
    platform::LogEvent("update installed");
    return;
  }
  // The watcher that put this version back has said why in the log.
  if (*outcome == kSwapTakenBack) return DeclineSwapsThisRun();
  const char* why = WhyNotInstalled(*outcome);
  // An outcome with no known wording is logged with its raw value.
  platform::LogEvent("update not installed", why != nullptr ? why : "the swap script reported " + *outcome);
  DeclineSwapsThisRun();
}

}  // namespace update
