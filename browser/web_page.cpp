/*
 * Attaches a browser's document and calls its global script functions through the engine, keeping
 * a prefixed error text when there is no document.
 */
#include "browser/web_page.h"

#include "browser/engine.h"
#include "browser/script_arguments.h"

namespace browser {
namespace {

constexpr std::string_view kErrorPrefix = "JSCall Error:\n";

}  // namespace

bool CWebPage::AttachDocument(const Document& doc) {
  if (!doc) {
    lastError_ = std::string(kErrorPrefix) + "NULL pointer";
    return false;
  }
  // The old document is let go before the engine is asked for the new one; if that fails,
  // document_ stays empty.
  document_ = Document();
  document_ = engine::PageDocument(doc);
  return static_cast<bool>(document_);
}

bool CWebPage::CallScriptFunction(std::string_view name, Variant* result, std::string_view argumentText,
                                  ScriptCallDone done) {
  if (!document_) {
    lastError_ = std::string(kErrorPrefix) + "NULL pointer";
    // `done` still hears of the failure, once, with an empty value.
    if (done) done(false, Variant());
    return false;
  }
  return engine::CallPageFunction(document_, name, ScriptArguments(argumentText), result, done);
}

}  // namespace browser
