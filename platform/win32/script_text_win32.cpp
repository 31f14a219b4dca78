#include <windows.h>

#include "platform/script_text.h"
#include "platform/win32/wide.h"

namespace platform {

std::optional<std::string> ScriptText(const std::string& utf8) {
  if (utf8.empty()) return std::string();
  const std::wstring wide = win32::Widen(utf8);
  const UINT codePage = GetOEMCP();
  BOOL lossy = FALSE;
  const int length = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, &lossy);
  if (length <= 0 || lossy) return std::nullopt;
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), text.data(), length,
                      nullptr, &lossy);
  if (lossy) return std::nullopt;
  return text;
}

}  // namespace platform
