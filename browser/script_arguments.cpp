/*
 * Splits colon-separated text into string arguments and packs them last first for a call into page
 * script.
 */
#include "browser/script_arguments.h"

namespace browser {

std::vector<std::string> SplitScriptArguments(std::string_view text) {
  std::vector<std::string> tokens;
  std::size_t start = 0;
  // The loop runs while start <= size, so the part after the last ":" is still read; for "a::b:"
  // the tokens are "a" and "b", and start reaches 6 to end the loop.
  while (start <= text.size()) {
    std::size_t end = text.find(':', start);
    if (end == std::string_view::npos) end = text.size();
    // Two separators side by side, or one at either end, give end == start, so no empty token is
    // added.
    if (end > start) tokens.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return tokens;
}

DispParams ScriptArguments(std::string_view text) {
  std::vector<Variant> inOrder;
  for (std::string& token : SplitScriptArguments(text)) inOrder.push_back(Variant::Bstr(std::move(token)));
  return DispParams::FromCallOrder(std::move(inOrder));
}

}  // namespace browser
