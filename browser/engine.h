#pragma once
// What each engine backend (browser/win32, browser/webkit) provides besides the members of
// CWebBrowser, CWebBrowserEx, CWebUIController and Document: the two hooks of CWebPage.
#include <string_view>

#include "browser/document.h"
#include "browser/variant.h"
#include "browser/web_page.h"

namespace browser::engine {

// The page-script side of a document (IHTMLDocument2 on Windows; the web view on WebKit),
// or empty when `doc` is not a document.
Document PageDocument(const Document& doc);

// Calls global function `name` of the page with `params` (last first). Runs `done` (may be
// empty) once with the outcome. Answers as CWebPage::CallScriptFunction.
bool CallPageFunction(const Document& page, std::string_view name, const DispParams& params, Variant* result,
                      const ScriptCallDone& done);

}  // namespace browser::engine
