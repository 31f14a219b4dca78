#include "platform/product_log.h"

#include <cstdio>
#include <ctime>
#include <mutex>

#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/startup_services.h"

namespace platform {
namespace {

constexpr const char* kLogName = "launcher.log";

std::mutex& LogMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string LocalTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  if (localtime_s(&local, &now) != 0) return "0000-00-00 00:00:00";
#else
  if (localtime_r(&now, &local) == nullptr) return "0000-00-00 00:00:00";
#endif
  char text[32];
  if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) return "0000-00-00 00:00:00";
  return text;
}

void AppendCleaned(std::string& line, std::string_view text) {
  for (const char c : text) line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? ' ' : c;
}

}  // namespace

std::string LogLine(std::string_view timestamp, std::string_view what, std::string_view why) {
  std::string line(timestamp);
  line += ' ';
  AppendCleaned(line, what);
  if (!why.empty()) {
    line += ": ";
    AppendCleaned(line, why);
  }
  return line;
}

std::string ProductLogPathFor(const std::string& stateBase, const std::string& programName) {
  if (stateBase.empty() || programName.empty()) return {};
  return stateBase + kPathSeparator + programName + kPathSeparator + kLogName;
}

std::string ProductLogPath() { return ProductLogPathFor(UserStateDirectory(), ApplicationTitle()); }

void LogEvent(std::string_view what, std::string_view why) {
  const std::string path = ProductLogPath();
  if (path.empty()) return;
  const std::string line = LogLine(LocalTimestamp(), what, why) + '\n';

  const std::lock_guard<std::mutex> lock(LogMutex());
  MakeDirectories(path.substr(0, path.find_last_of(kPathSeparator)));
  std::FILE* file = OpenFile(path, "ab");
  if (file == nullptr) return;
  // The position of a stream opened for appending is its end once it has been moved there.
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  if (size > 0 && static_cast<std::uint64_t>(size) + line.size() > kProductLogLimit) {
    std::fclose(file);
    RenameReplacing(path, path + ".1");
    file = OpenFile(path, "ab");
    if (file == nullptr) return;
  }
  std::fwrite(line.data(), 1, line.size(), file);
  std::fclose(file);
}

}  // namespace platform
