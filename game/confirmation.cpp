#include "game/confirmation.h"

namespace game {

std::string ConfirmationCaption(const std::string& initname, const std::string& executablePath) {
  if (!initname.empty()) return initname;
  // Both separators: a Windows path may use either, and a Linux file name holds neither.
  const std::size_t slash = executablePath.find_last_of("\\/");
  std::string name = slash == std::string::npos ? executablePath : executablePath.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

}  // namespace game
