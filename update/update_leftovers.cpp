#include "update/update_leftovers.h"

#include "platform/files.h"
#include "update/update_files.h"

namespace update {

void RemoveUpdateLeftovers(const std::string& directory) {
  if (directory.empty()) return;
  for (const char* name : {kBackupFileName, kSwapScriptName}) {
    const std::string path = directory + platform::kPathSeparator + name;
    if (platform::FileExists(path)) platform::RemoveFile(path);
  }
}

}  // namespace update
