// Page-call arguments: the ":" convention of script calls, the argument kinds a page's
// values arrive as, and the game window's reading of a page's call. Splitting must keep
// every non-empty part in order and nothing else; the argument block must hold them last
// first, each a string; a number must arrive as a 32-bit integer exactly when it is one; a
// call's data is taken only within its limits, the caption starting with the title.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "browser/script_arguments.h"
#include "browser/variant.h"
#include "game/page_command.h"
#include "platform/text_reading.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckSplit(std::string_view text) {
  const std::vector<std::string> parts = browser::SplitScriptArguments(text);
  std::string joined;
  for (const std::string& part : parts) {
    Require(!part.empty() && part.find(':') == std::string::npos);
    joined += part;
  }
  std::string withoutSeparators(text);
  std::erase(withoutSeparators, ':');
  Require(joined == withoutSeparators);

  const browser::DispParams params = browser::ScriptArguments(text);
  Require(params.cArgs() == parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const browser::Variant& argument = params.Argument(i);
    Require(argument.vt() == browser::VarType::VT_BSTR && argument.bstrVal() == parts[i]);
    Require(argument.lVal() == 0 && argument.intVal() == 0);  // no value of another kind
  }
}

void CheckNumber(double value) {
  const browser::Variant number = browser::ScriptNumber(value);
  if (number.vt() == browser::VarType::VT_I4) {
    Require(static_cast<double>(number.lVal()) == value && !(value == 0.0 && std::signbit(value)));
  } else {
    Require(number.vt() == browser::VarType::VT_R8);
    const double held = number.dblVal();
    Require(std::memcmp(&held, &value, sizeof value) == 0 || (std::isnan(held) && std::isnan(value)));
    const bool integral32 = value >= -2147483648.0 && value <= 2147483647.0 && std::trunc(value) == value &&
                            !(value == 0.0 && std::signbit(value));
    Require(!integral32);
  }
}

std::size_t Utf8Bytes(std::string_view text) { return text.size(); }

// The first part as the command (text, or the same bytes as a machine integer), the second
// as the data.
void CheckPageCommand(std::string_view text) {
  const std::vector<std::string> parts = browser::SplitScriptArguments(text);
  if (parts.empty()) return;
  const std::string data = parts.size() > 1 ? parts[1] : std::string();
  for (const browser::Variant& command :
       {browser::Variant::Bstr(parts[0]), browser::Variant::Int(platform::ReadDecimalLikeAtoi(parts[0]))}) {
    const game::PageRequest request = game::ReadPageCommand(
        browser::DispParams::FromCallOrder({command, browser::Variant::Bstr(data)}), "Title", Utf8Bytes);
    Require(game::CommandNumber(command) == platform::ReadDecimalLikeAtoi(parts[0]));
    switch (request.action) {
      case game::PageAction::setLinkButton:
        Require(request.data == data && data.size() < game::kPageDataBytes && platform::IsWebAddress(data));
        break;
      case game::PageAction::setCaption:
        Require(request.data.size() <= game::kCaptionBytes && request.data.starts_with("Title-") &&
                data.starts_with(std::string_view(request.data).substr(6)) && data.size() < game::kPageDataBytes);
        break;
      default:
        Require(request.data.empty());
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  CheckSplit(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckPageCommand(std::string_view(reinterpret_cast<const char*>(data), size));
  if (size >= sizeof(double)) {
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    CheckNumber(value);
  }
  return 0;
}
