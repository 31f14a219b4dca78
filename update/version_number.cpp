#include "update/version_number.h"

#include <vector>

#include "platform/text_reading.h"

namespace update {

VersionNumber ParseVersion(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (start <= text.size() && pieces.size() < 2) {
    const std::size_t dot = text.find('.', start);
    const std::size_t end = dot == std::string_view::npos ? text.size() : dot;
    if (end > start) pieces.push_back(text.substr(start, end - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  VersionNumber version;
  if (!pieces.empty()) version.major = platform::ReadDecimalLikeAtoi(pieces[0]);
  if (pieces.size() > 1) version.minor = platform::ReadDecimalLikeAtoi(pieces[1]);
  return version;
}

bool IsNewer(const VersionNumber& remote, const VersionNumber& local) {
  return remote.major > local.major || (remote.major == local.major && remote.minor > local.minor);
}

}  // namespace update
