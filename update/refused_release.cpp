#include "update/refused_release.h"

#include <cstdio>

#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/product_log.h"

namespace update {
namespace {

constexpr std::size_t kMaxFileBytes = 4096;

std::string Cleaned(std::string_view value) {
  std::string text;
  for (const char c : value) text += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? ' ' : c;
  return text;
}

}  // namespace

std::string RefusedReleaseText(const RefusedRelease& release) {
  return "offered=" + Cleaned(release.offered) + "\nsize=" + std::to_string(release.size) +
         "\nsha256=" + Cleaned(release.sha256) + "\nreason=" + Cleaned(release.reason) + "\n";
}

std::optional<RefusedRelease> ParseRefusedRelease(std::string_view text) {
  RefusedRelease release;
  bool haveOffered = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (key == "offered") {
      release.offered = std::string(value);
      haveOffered = true;
    } else if (key == "size") {
      release.size = 0;
      for (const char c : value) {
        if (c < '0' || c > '9') break;
        release.size = release.size * 10 + static_cast<std::uint64_t>(c - '0');
      }
    } else if (key == "sha256") {
      release.sha256 = std::string(value);
    } else if (key == "reason") {
      release.reason = std::string(value);
    }
  }
  if (!haveOffered) return std::nullopt;
  return release;
}

bool IsSameOffer(const RefusedRelease& release, std::string_view offered) {
  return release.offered == Cleaned(offered);
}

std::string RefusedReleasePath() {
  const std::string log = platform::ProductLogPath();
  const std::size_t separator = log.find_last_of(platform::kPathSeparator);
  if (separator == std::string::npos) return {};
  return log.substr(0, separator + 1) + "refused-update.txt";
}

std::optional<RefusedRelease> LoadRefusedRelease(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::FILE* file = platform::OpenFile(path, "rb");
  if (file == nullptr) return std::nullopt;
  char bytes[kMaxFileBytes];
  const std::size_t read = std::fread(bytes, 1, sizeof(bytes), file);
  std::fclose(file);
  return ParseRefusedRelease(std::string_view(bytes, read));
}

bool SaveRefusedRelease(const std::string& path, const RefusedRelease& release) {
  if (path.empty()) return false;
  platform::MakeDirectories(path.substr(0, path.find_last_of(platform::kPathSeparator)));
  const std::string text = RefusedReleaseText(release);
  std::FILE* file = platform::OpenFile(path, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace update
