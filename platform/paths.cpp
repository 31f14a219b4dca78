#include "platform/files.h"
#include "platform/startup_services.h"

namespace platform {

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of(kPathSeparator == '/' ? "/" : "\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ApplicationTitle() {
  std::string name = FileNameOf(ExecutablePath());
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace platform
