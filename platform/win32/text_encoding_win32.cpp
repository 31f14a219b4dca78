#include <windows.h>

#include "platform/text_encoding.h"
#include "platform/win32/wide.h"

namespace platform {
namespace {

constexpr UINT kGbk = 936;

// One character of `bytes` in code page 936; false when the bytes are not one.
bool ConvertOne(const char* bytes, int length, wchar_t& out) {
  return MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, bytes, length, &out, 1) == 1;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  if (gbk.empty()) return {};
  const int size = static_cast<int>(gbk.size());
  const int length = MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk.data(), size, nullptr, 0);
  if (length > 0) {
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, gbk.data(), size, wide.data(), length);
    return win32::Narrow(wide);
  }
  // Not all GBK: character by character, each byte that starts none becoming U+FFFD (the
  // system's own substitutes, "?" or private-use characters, would also swallow the byte
  // after a stray lead byte).
  std::wstring wide;
  wide.reserve(gbk.size());
  for (int i = 0; i < size;) {
    wchar_t character = 0;
    if (i + 1 < size && IsDBCSLeadByteEx(kGbk, static_cast<BYTE>(gbk[i])) &&
        ConvertOne(gbk.data() + i, 2, character)) {
      i += 2;
    } else {
      if (!ConvertOne(gbk.data() + i, 1, character)) character = 0xFFFD;
      i += 1;
    }
    wide.push_back(character);
  }
  return win32::Narrow(wide);
}

std::size_t NarrowTextBytes(std::string_view utf8) {
  const std::wstring wide = win32::Widen(utf8);
  if (wide.empty()) return 0;
  const int bytes =
      WideCharToMultiByte(CP_OEMCP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  return bytes > 0 ? static_cast<std::size_t>(bytes) : 0;
}

}  // namespace platform
