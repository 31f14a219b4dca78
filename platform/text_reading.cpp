/*
 * Parses decimal integers and tests ASCII prefixes without any locale: ReadDecimal saturates at
 * the 32-bit ends, ReadDecimalLikeAtoi skips leading blanks before calling it, and IsWebAddress is
 * built on the case-insensitive prefix test.
 */
#include "platform/text_reading.h"

#include <limits>

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::int32_t ReadDecimal(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  // A sign with no digits after it still yields 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // The magnitude stops at 2^31, which the negative range still holds.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Clamping at every step keeps value*10 far below int64 overflow however many digits follow,
    // so "99999999999" stops at 2^31.
    if (value > kLimit) value = kLimit;
  }
  // -2^31 fits exactly, so "-2147483648" and any larger negative number read as INT32_MIN.
  if (negative) return static_cast<std::int32_t>(-value);
  // A positive 2^31 does not fit and becomes INT32_MAX.
  return value == kLimit ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(value);
}

std::int32_t ReadDecimalLikeAtoi(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return ReadDecimal(text.substr(i));
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiLower(text[i]) != AsciiLower(prefix[i])) return false;
  }
  return true;
}

bool IsWebAddress(std::string_view text) {
  return StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://");
}

}  // namespace platform
