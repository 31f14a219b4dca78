#include "update/update_leftovers.h"

#include <cstdint>
#include <limits>

#include "platform/files.h"
#include "platform/held_file.h"
#include "update/update_files.h"

namespace update {

void RemoveUpdateLeftovers(const std::string& directory) {
  if (directory.empty()) return;
  const std::string running = platform::ExecutablePath();
  // A new version on trial keeps its backup (the previous version) until it is kept.
  if (platform::FileExists(directory + platform::kPathSeparator + kTrialFileName)) return;
  for (const char* name : {kBackupFileName, kSwapScriptName}) {
    const std::string path = directory + platform::kPathSeparator + name;
    // A program started under the backup's name is still the running program.
    if (platform::FileExists(path) && !platform::IsSameFile(path, running)) platform::RemoveFile(path);
  }
}

bool IsStampedDownloadOf(std::string_view name, std::string_view fileName) {
  if (fileName.empty() || name.size() <= fileName.size() || !name.ends_with(fileName)) return false;
  std::string_view stamp = name.substr(0, name.size() - fileName.size());
  const bool negative = stamp.starts_with('-');
  if (negative) stamp.remove_prefix(1);
  // Digits without a leading zero (only "0" itself), at most ten of them, within 32 bits.
  if (stamp.empty() || stamp.size() > 10 || (stamp[0] == '0' && (stamp.size() > 1 || negative))) return false;
  std::int64_t value = 0;
  for (const char digit : stamp) {
    if (digit < '0' || digit > '9') return false;
    value = value * 10 + (digit - '0');
  }
  const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
                                      : std::int64_t{std::numeric_limits<std::int32_t>::max()};
  return value <= limit;
}

void RemoveUnfinishedDownloads(const std::string& directory, const std::vector<std::string>& fileNames) {
  if (directory.empty()) return;
  const std::string running = platform::ExecutablePath();
  for (const std::string& name : platform::FileNamesIn(directory)) {
    const std::string path = directory + platform::kPathSeparator + name;
    if (platform::IsSameFile(path, running)) continue;  // a program named like a download is still not one
    for (const std::string& fileName : fileNames) {
      if (IsStampedDownloadOf(name, fileName)) {
        // One that another running copy holds (a verified update waiting for its game
        // window to close) stays.
        platform::RemoveFileUnlessHeld(path);
        break;
      }
    }
  }
}

}  // namespace update
