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
  char text[kLogTimestampSize];
  FormatLogTimestamp(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                     local.tm_sec, text);
  return text;
}

// The length of the control character starting `text` (`available` bytes, at least one),
// 0 when none starts there: C0 controls and DEL (one byte), C1 controls (U+0080-U+009F,
// two bytes in UTF-8), and the line and paragraph separators U+2028 and U+2029 (three
// bytes), which readers that split lines by Unicode take as line ends.
std::size_t ControlLength(const char* text, std::size_t available) {
  const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (byte(0) < 0x20 || byte(0) == 0x7f) return 1;
  if (available >= 2 && byte(0) == 0xc2 && byte(1) >= 0x80 && byte(1) <= 0x9f) return 2;
  if (available >= 3 && byte(0) == 0xe2 && byte(1) == 0x80 && (byte(2) == 0xa8 || byte(2) == 0xa9)) return 3;
  return 0;
}

// Hands each byte of `text` to `put`, a blank in place of each control character; stops
// when `put` answers false. Allocates nothing (the crash handler's line goes through it).
template <typename Put>
void PutCleaned(const char* text, std::size_t length, Put put) {
  for (std::size_t i = 0; i < length;) {
    const std::size_t control = ControlLength(text + i, length - i);
    if (!put(control > 0 ? ' ' : text[i])) return;
    i += control > 0 ? control : 1;
  }
}

// `value` in `digits` decimal digits at `out`, clamped to what they can show.
void PutDigits(char* out, int value, int digits) {
  int limit = 1;
  for (int i = 0; i < digits; ++i) limit *= 10;
  value = value < 0 ? 0 : value >= limit ? limit - 1 : value;
  for (int i = digits - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
}

void AppendCleaned(std::string& line, std::string_view text) {
  PutCleaned(text.data(), text.size(), [&line](char c) {
    line += c;
    return true;
  });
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

void FormatLogTimestamp(int year, int month, int day, int hour, int minute, int second,
                        char (&text)[kLogTimestampSize]) {
  PutDigits(text, year, 4);
  text[4] = '-';
  PutDigits(text + 5, month, 2);
  text[7] = '-';
  PutDigits(text + 8, day, 2);
  text[10] = ' ';
  PutDigits(text + 11, hour, 2);
  text[13] = ':';
  PutDigits(text + 14, minute, 2);
  text[16] = ':';
  PutDigits(text + 17, second, 2);
  text[19] = '\0';
}

std::size_t LogLineInto(char* buffer, std::size_t capacity, const char* timestamp, const char* what,
                        const char* why) {
  std::size_t length = 0;
  bool fits = true;
  const auto putByte = [&](char c) {
    if (length + 1 >= capacity) {
      fits = false;
      return false;
    }
    buffer[length++] = c;
    return true;
  };
  const auto put = [&](const char* text, bool clean) {
    std::size_t size = 0;
    while (text[size] != '\0') ++size;
    if (clean) {
      PutCleaned(text, size, putByte);
    } else {
      for (std::size_t i = 0; i < size; ++i) {
        if (!putByte(text[i])) return;
      }
    }
  };
  put(timestamp, false);
  put(" ", false);
  put(what, true);
  if (why[0] != '\0') {
    put(": ", false);
    put(why, true);
  }
  put("\n", false);
  if (!fits) {
    if (capacity > 0) buffer[0] = '\0';
    return 0;
  }
  buffer[length] = '\0';
  return length;
}

std::string ProductLogPathFor(const std::string& stateBase, const std::string& programName) {
  if (stateBase.empty() || programName.empty()) return {};
  return stateBase + kPathSeparator + programName + kPathSeparator + kLogName;
}

namespace {

std::mutex& NameMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& LoggedProgramName() {
  static std::string name;
  return name;
}

}  // namespace

void LogAsProgram(const std::string& programName) {
  const std::lock_guard<std::mutex> lock(NameMutex());
  LoggedProgramName() = programName;
}

std::string ProductLogPath() {
  std::string name;
  {
    const std::lock_guard<std::mutex> lock(NameMutex());
    name = LoggedProgramName();
  }
  return ProductLogPathFor(UserStateDirectory(), name.empty() ? ApplicationTitle() : name);
}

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
