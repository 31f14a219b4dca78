#include <windows.h>

#include "platform/script_text.h"
#include "platform/win32/wide.h"

namespace platform {
namespace {

bool IsAscii(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// `wide` in the code page, or nothing when a character has no exact form there.
std::optional<std::string> InCodePage(const std::wstring& wide, UINT codePage) {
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

bool IsValidUtf8(const std::string& text) {
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0) > 0;
}

}  // namespace

std::optional<std::string> ScriptText(const std::string& utf8) {
  if (IsAscii(utf8)) return utf8;
  if (!IsValidUtf8(utf8)) return std::nullopt;
  // The command interpreter reads a batch file in its console's code page, which starts as
  // the OEM one. UTF-8 takes no conversion flags, and needs no conversion.
  const UINT codePage = GetOEMCP();
  if (codePage == CP_UTF8) return utf8;
  return InCodePage(win32::Widen(utf8), codePage);
}

}  // namespace platform
