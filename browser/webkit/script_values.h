#pragma once
// Values coming from page script through WebKit, as the Windows control would hand them
// over (see browser/variant.h).
#include <webkit2/webkit2.h>

#include <cstddef>

#include "browser/variant.h"

namespace browser::webkit {

// A value the page passed: strings as VT_BSTR, numbers as ScriptNumber gives them,
// booleans as VT_BOOL, undefined and null as VT_EMPTY, objects and functions as
// VT_DISPATCH (without the object).
Variant FromScriptValue(JSCValue* value);

// The function arguments in `array` (a script array), last first; of a longer array only
// the first `limit`, the rest not read.
DispParams FromScriptArray(JSCValue* array, std::size_t limit);

}  // namespace browser::webkit
