#include "game/page_command.h"

#include <limits>

#include "game/page_notification.h"

namespace game {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[i]) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::int32_t ReadLikeAtoi(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulated as a negative number, whose range holds the smallest int as well.
  constexpr std::int64_t kLimit = -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min());
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > kLimit) value = kLimit;  // saturated: later digits cannot bring it back
  }
  if (negative) return static_cast<std::int32_t>(-value);
  return value > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                            : static_cast<std::int32_t>(value);
}

std::int32_t CommandNumber(const browser::Variant& argument) {
  switch (argument.vt()) {
    case browser::VarType::VT_BSTR:
      return ReadLikeAtoi(argument.bstrVal());
    case browser::VarType::VT_INT:
      return argument.intVal();
    case browser::VarType::VT_UINT:
      return static_cast<std::int32_t>(argument.uintVal());
    default:
      return 0;
  }
}

bool IsWebAddress(std::string_view text) {
  return StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://");
}

std::string PageCaption(std::string_view title, std::string_view data) {
  std::string caption;
  caption.reserve(title.size() + 1 + data.size());
  caption.append(title).append("-").append(data);
  return std::string(CutUtf8(caption, kCaptionBytes));
}

PageRequest ReadPageCommand(const browser::DispParams& params, std::string_view title,
                            std::size_t (*narrowBytes)(std::string_view)) {
  PageRequest request;
  if (params.cArgs() == 0) return request;
  const std::int32_t command = CommandNumber(params.Argument(0));
  switch (command) {
    case 1:
      request.action = PageAction::endWindow;
      return request;
    case 2:
      request.action = PageAction::restartAndEnd;
      return request;
    case 7:
      request.action = PageAction::sendIdentity;
      return request;
    case 4:
    case 6:
      break;
    default:  // 3 and 5 are taken without effect; the rest are unknown
      return request;
  }
  if (params.cArgs() < 2) return request;
  const browser::Variant& data = params.Argument(1);
  if (data.vt() != browser::VarType::VT_BSTR) return request;
  if (narrowBytes(data.bstrVal()) + 1 > kPageDataBytes) return request;
  if (command == 4) {
    if (!IsWebAddress(data.bstrVal())) return request;
    request.action = PageAction::setLinkButton;
    request.data = std::string(data.bstrVal());
  } else {
    request.action = PageAction::setCaption;
    request.data = PageCaption(title, data.bstrVal());
  }
  return request;
}

}  // namespace game
