#pragma once
// The argument convention of calls into page script: one text whose parts, separated by
// ":", become the function's string arguments in order.
#include <string>
#include <string_view>
#include <vector>

#include "browser/variant.h"

namespace browser {

// The parts of `text` between ":" separators, in text order. Empty parts are skipped:
// "a::b:" gives "a" and "b", "" and ":" give none. Every part is kept, however many.
std::vector<std::string> SplitScriptArguments(std::string_view text);

// The string arguments of a call (VT_BSTR each), last first as the automation interface
// takes them.
DispParams ScriptArguments(std::string_view text);

}  // namespace browser
