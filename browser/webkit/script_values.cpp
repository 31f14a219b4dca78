/*
 * Turns values posted by page script through WebKit into Variants. FromScriptValue maps one value
 * by its kind, and FromScriptArray reads an array's items front to back through it, up to a limit,
 * before DispParams::FromCallOrder arranges them.
 */
#include "browser/webkit/script_values.h"

#include <string>
#include <vector>

#include "browser/webkit/engine_functions.h"

namespace browser::webkit {

Variant FromScriptValue(JSCValue* value) {
  if (value == nullptr || jsc_value_is_undefined(value) || jsc_value_is_null(value)) return Variant();
  if (jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    // A string whose text comes back null still arrives as an empty VT_BSTR.
    Variant string = Variant::Bstr(text != nullptr ? text : "");
    g_free(text);
    return string;
  }
  if (jsc_value_is_number(value)) return ScriptNumber(jsc_value_to_double(value));
  if (jsc_value_is_boolean(value)) return Variant::Bool(jsc_value_to_boolean(value));
  return Variant::OfKind(VarType::VT_DISPATCH);
}

DispParams FromScriptArray(JSCValue* array, std::size_t limit) {
  std::vector<Variant> inOrder;
  if (array != nullptr && jsc_value_is_array(array)) {
    JSCValue* length = jsc_value_object_get_property(array, "length");
    const std::int32_t count = jsc_value_to_int32(length);
    g_object_unref(length);
    // A negative length reads nothing. With a limit of 2, the array [1, "x", true] yields only 1
    // and "x".
    for (std::int32_t i = 0; i < count && static_cast<std::size_t>(i) < limit; ++i) {
      JSCValue* item = jsc_value_object_get_property_at_index(array, static_cast<guint>(i));
      inOrder.push_back(FromScriptValue(item));
      g_object_unref(item);
    }
  }
  return DispParams::FromCallOrder(std::move(inOrder));
}

}  // namespace browser::webkit
