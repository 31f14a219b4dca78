/*
 * Builds crash-dump file names without allocating. SplitExecutablePath cuts the executable path
 * into a directory part and a name part. FormatDumpSuffix writes the time suffix that callers
 * append to the name. CreateNumberedDumpFile then rewrites the suffix's digit in place while it
 * probes the file system through the function pointers in DumpFileSystem, so the buffer must
 * already end in the suffix.
 */
#include "app/crash_dump_name.h"

namespace app {
namespace {

// Counts the characters before the terminator, so `text` must be terminated.
std::size_t Length(const char* text) {
  std::size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

// Copies `length` characters of `text`, cut to fit, and terminates.
void CopyText(const char* text, std::size_t length, char* out, std::size_t capacity) {
  if (capacity == 0) return;
  // One slot is kept for the terminator: with capacity 8, a 10-character text keeps 7.
  if (length >= capacity) length = capacity - 1;
  for (std::size_t i = 0; i < length; ++i) out[i] = text[i];
  out[length] = '\0';
}

// Writes `value` as exactly `digits` decimal digits.
char* PutNumber(char* out, int value, int digits) {
  // Fills from the last digit backwards, so short values get leading zeros and higher digits are
  // dropped: 7 with 2 digits gives "07".
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out + digits;
}

}  // namespace

void SplitExecutablePath(const char* executablePath, const char* separators, char* directory,
                         std::size_t directoryCapacity, char* dumpName, std::size_t dumpNameCapacity) {
  // The name part runs from the end of the directory part up to nameEnd, so any path text after
  // nameEnd is left out.
  const platform::NameRange range = platform::FindProgramName(executablePath, Length(executablePath), separators);
  CopyText(executablePath, range.directoryLength, directory, directoryCapacity);
  CopyText(executablePath + range.directoryLength, range.nameEnd - range.directoryLength, dumpName,
           dumpNameCapacity);
}

std::size_t FormatDumpSuffix(const platform::crash::CivilTime& time, char* out, std::size_t capacity) {
  // Needs room for all 22 characters plus the terminator: capacity 22 gives an empty string and 0,
  // and capacity 23 gives the full suffix and 22. The year must fit in four digits.
  if (capacity <= kDumpSuffixLength || time.year < 0 || time.year > 9999) {
    if (capacity > 0) out[0] = '\0';
    return 0;
  }
  char* p = out;
  *p++ = '-';
  p = PutNumber(p, time.year, 4);
  p = PutNumber(p, time.month, 2);
  p = PutNumber(p, time.day, 2);
  *p++ = '-';
  p = PutNumber(p, time.hour, 2);
  p = PutNumber(p, time.minute, 2);
  p = PutNumber(p, time.second, 2);
  // The '0' written here is a placeholder that SetDumpDigit overwrites later.
  for (const char* tail = "-0.dmp"; *tail != '\0'; ++tail) *p++ = *tail;
  *p = '\0';
  return static_cast<std::size_t>(p - out);
}

void SetDumpDigit(char* fileName, int digit) {
  const std::size_t length = Length(fileName);
  // A name shorter than five characters is left as it is.
  if (length < kDumpDigitFromEnd) return;
  fileName[length - kDumpDigitFromEnd] = static_cast<char>('0' + digit);
}

bool AppendText(char* out, std::size_t capacity, const char* tail) {
  std::size_t length = Length(out);
  for (; *tail != '\0'; ++tail) {
    // Stops when one more character and its terminator would not fit. Because the text is
    // terminated after each character, a cut result is still a valid string.
    if (length + 1 >= capacity) return false;
    out[length++] = *tail;
    out[length] = '\0';
  }
  return true;
}

bool CreateNumberedDumpFile(char* fileName, const DumpFileSystem& files, platform::crash::DumpFile& file) {
  using platform::crash::CreateMode;
  using platform::crash::CreateResult;
  for (int digit = 0; digit <= 9; ++digit) {
    SetDumpDigit(fileName, digit);
    if (files.exists(fileName)) continue;
    // Created only if still absent: a copy crashing in the same second may have taken the
    // name since it was looked at; then the next digit is tried.
    switch (files.create(fileName, CreateMode::newOnly, file)) {
      case CreateResult::created: return true;
      case CreateResult::alreadyExists: continue;
      // A creation error other than a name clash ends the search without trying the later digits.
      case CreateResult::failed: return false;
    }
  }
  // All ten names exist, so the file ending in 9 is overwritten.
  SetDumpDigit(fileName, 9);
  return files.create(fileName, CreateMode::replace, file) == CreateResult::created;
}

}  // namespace app
