#pragma once
// Calls global script functions of the page a browser shows, passing text arguments.
#include <functional>
#include <string>
#include <string_view>

#include "browser/document.h"
#include "browser/variant.h"

namespace browser {

// The outcome of a call into page script: whether the function was called (and returned
// without an exception), and its value.
using ScriptCallDone = std::function<void(bool called, const Variant& returned)>;

class CWebPage {
 public:
  CWebPage() = default;
  CWebPage(const CWebPage&) = delete;
  CWebPage& operator=(const CWebPage&) = delete;
  virtual ~CWebPage() = default;

  // Attaches the document of a browser (CWebBrowser::GetDocument). False when `doc` is
  // empty or not a document; the previous one is let go in every case but the first.
  bool AttachDocument(const Document& doc);

  // Calls the page's global function `name` with the parts of `argumentText` between ":"
  // separators as string arguments, in text order (see SplitScriptArguments).
  // Windows: the call is made now; the answer is its outcome and `result` (may be null)
  // receives the function's value. WebKit: the call runs asynchronously; false means
  // nothing could be sent, true that the engine has it, and `result` is left alone.
  // `done` (may be empty) receives the outcome in both cases, once: on Windows before this
  // returns, on WebKit when the engine answers.
  bool CallScriptFunction(std::string_view name, Variant* result, std::string_view argumentText,
                          ScriptCallDone done = nullptr);

  // "JSCall Error:\n" and the words of the last failure that had any.
  const std::string& LastError() const { return lastError_; }

 private:
  Document document_;
  std::string lastError_;
};

}  // namespace browser
