// Calls into page script with the view's asynchronous function call in the page's own
// script world. The function name and the arguments travel as data, never as script text.
#include "browser/webkit/engine_functions.h"

#include <memory>
#include <string>

#include "browser/engine.h"
#include "browser/webkit/script_values.h"

namespace browser::engine {
namespace {

// Answers [called] or [called, value]; a value that cannot leave the page goes as {}. The
// arguments come as a dictionary ("0", "1", ...) and their count: the engine hands over
// numbers, strings and dictionaries only.
constexpr char kCallBody[] = R"js(var f = window[name];
if (typeof f !== "function") return [false];
var list = [];
for (var i = 0; i < count; ++i) list.push(args[String(i)]);
var value = f.apply(window, list);
switch (typeof value) {
  case "string": case "number": case "boolean": case "undefined": break;
  default: if (value !== null) value = {};
}
return [true, value];)js";

// GVariant strings must be UTF-8: any bytes that are not become U+FFFD.
GVariant* Utf8String(std::string_view text) {
  gchar* valid = g_utf8_make_valid(text.empty() ? "" : text.data(), static_cast<gssize>(text.size()));
  GVariant* string = g_variant_new_string(valid);
  g_free(valid);
  return string;
}

void Finished(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ScriptCallDone> done(static_cast<ScriptCallDone*>(data));
  GError* error = nullptr;
  JSCValue* answer = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  bool called = false;
  Variant value;
  if (answer != nullptr && jsc_value_is_array(answer)) {
    JSCValue* first = jsc_value_object_get_property_at_index(answer, 0);
    called = jsc_value_is_boolean(first) && jsc_value_to_boolean(first);
    g_object_unref(first);
    JSCValue* second = jsc_value_object_get_property_at_index(answer, 1);
    value = webkit::FromScriptValue(second);
    g_object_unref(second);
  }
  if (answer != nullptr) g_object_unref(answer);
  g_clear_error(&error);
  if (*done) (*done)(called, value);
}

}  // namespace

Document PageDocument(const Document& doc) {
  return doc && WEBKIT_IS_WEB_VIEW(doc.Native()) ? doc : Document();
}

bool CallPageFunction(const Document& page, std::string_view name, const DispParams& params, Variant*,
                      const ScriptCallDone& done) {
  GVariantBuilder args;
  g_variant_builder_init(&args, G_VARIANT_TYPE("a{sv}"));
  for (std::size_t i = 0; i < params.cArgs(); ++i) {
    g_variant_builder_add(&args, "{sv}", std::to_string(i).c_str(), Utf8String(params.Argument(i).bstrVal()));
  }
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&arguments, "{sv}", "name", Utf8String(name));
  g_variant_builder_add(&arguments, "{sv}", "args", g_variant_builder_end(&args));
  g_variant_builder_add(&arguments, "{sv}", "count", g_variant_new_uint32(static_cast<guint32>(params.cArgs())));
  webkit_web_view_call_async_javascript_function(WEBKIT_WEB_VIEW(page.Native()), kCallBody, -1,
                                                 g_variant_builder_end(&arguments), nullptr, nullptr, nullptr,
                                                 Finished, new ScriptCallDone(done));
  return true;
}

}  // namespace browser::engine
