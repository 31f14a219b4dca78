#include <windows.h>

#include "platform/text_encoding.h"
#include "platform/win32/wide.h"

namespace platform {

std::string GbkToUtf8(std::string_view gbk) {
  if (gbk.empty()) return {};
  constexpr UINT kGbk = 936;
  const int length = MultiByteToWideChar(kGbk, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
  if (length <= 0) return std::string(gbk);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(kGbk, 0, gbk.data(), static_cast<int>(gbk.size()), wide.data(), length);
  return win32::Narrow(wide);
}

}  // namespace platform
