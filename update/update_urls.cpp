/*
 * Builds the update server's URLs and the stamped download names in the executable's directory.
 */
#include "update/update_urls.h"

#include "platform/files.h"
#include "platform/path_names.h"

namespace update {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

constexpr std::int32_t kHttpPort = 80;
constexpr std::int32_t kHttpsPort = 443;

}  // namespace

std::string BuildUrl(std::string_view server, std::int32_t port, std::string_view path) {
  if (server.empty()) return {};
  const bool https = StartsWith(server, "https://");
  std::string url = https || StartsWith(server, "http://") ? std::string() : std::string("http://");
  url.append(server);
  url += ':';
  // The port left at its default means https's own.
  url += std::to_string(https && port == kHttpPort ? kHttpsPort : port);
  url.append(path);
  return url;
}

std::string FileNameOfPath(std::string_view path) { return platform::FileNameOf(path, platform::kAnyPathSeparators); }

std::string StampText(std::uint32_t tickCount) { return std::to_string(static_cast<std::int32_t>(tickCount)); }

std::string TemporaryName(const std::string& directory, const std::string& stamp, std::string_view path) {
  return directory + platform::kPathSeparator + stamp + FileNameOfPath(path);
}

std::string DirectoryOf(const std::string& path) {
  // On Windows both separators count. A path with neither gives an empty directory, which
  // SwapExecutable treats as an unknown path.
  const std::size_t separator = path.find_last_of(platform::kPathSeparator == '/' ? "/" : "\\/");
  return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

}  // namespace update
