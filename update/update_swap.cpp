/*
 * Replaces the running executable through a detached script. SwapExecutable writes the trial
 * record and then the script, releases the download's hold, starts the script and ends the process
 * with exit code 0. On Windows the batch script gets its paths from environment variables, which
 * are set just before it starts and taken back if it cannot start; elsewhere the paths are written
 * into the shell script's text. Each failure is logged through Fails and returns false.
 */
#include "update/update_swap.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/detached_process.h"
#include "platform/environment.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/product_log.h"
#include "platform/script_text.h"
#include "update/swap_script.h"
#include "update/update_files.h"
#include "update/update_urls.h"

namespace update {
namespace {

bool WriteScript(const std::string& path, const std::string& text) {
  std::FILE* file = platform::OpenFile(path, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose runs even when the write fell short, so the file is closed either way; either failure
  // makes the result false.
  return std::fclose(file) == 0 && written;
}

bool Fails(const std::string& why) {
  platform::LogEvent("update not installed", why);
  return false;
}

}  // namespace

bool SwapExecutable(const std::string& download, const TrialRecord& trial, bool restart,
                    std::unique_ptr<platform::HeldFile> hold) {
  const std::string executable = platform::ExecutablePath();
  const std::string directory = DirectoryOf(executable);
  if (executable.empty() || directory.empty()) return Fails("the executable's path is unknown");
  const std::string scriptPath = directory + platform::kPathSeparator + kSwapScriptName;
  const std::string trialPath = TrialRecordPath(executable);
#ifdef _WIN32
  const std::string script = BatchSwapScript(restart);
#else
  const std::string script = ShellSwapScript(
      executable, download, directory + platform::kPathSeparator + kBackupFileName, trialPath, restart);
#endif
  const std::optional<std::string> text = platform::ScriptText(script);
  if (!text) return Fails("the swap script cannot name " + executable);
  // The record is written before the script, so no script ever runs without a record beside it; if
  // the script cannot be written, both files are removed.
  if (!WriteTrialRecord(trialPath, trial)) return Fails("cannot write " + trialPath);
  if (!WriteScript(scriptPath, *text)) {
    platform::RemoveFile(scriptPath);
    platform::RemoveFile(trialPath);
    return Fails("cannot write the swap script " + scriptPath);
  }
  // The hold is released only after both files are written, so another copy's clean-up cannot take
  // the download before the script renames it.
  hold.reset();
#ifdef _WIN32
  // The batch script takes its paths from the environment it inherits.
  const auto variables = BatchSwapVariables(executable, download, trialPath);
  for (const auto& variable : variables) platform::PutEnvironmentVariable(variable.first, variable.second);
#endif
  if (!platform::StartDetachedScript(scriptPath)) {
    platform::RemoveFile(scriptPath);
    platform::RemoveFile(trialPath);
#ifdef _WIN32
    // Programs this one starts later are no swap scripts.
    for (const auto& variable : variables) platform::TakeEnvironmentVariable(variable.first);
#endif
    return Fails("cannot start the swap script " + scriptPath);
  }
  platform::LogEvent("update swap started", restart ? scriptPath + ", then the program starts again" : scriptPath);
  // Ends every window at once. Destructors of the program's objects are not run here: the
  // user-interface thread may still be using them.
  std::_Exit(0);
}

}  // namespace update
