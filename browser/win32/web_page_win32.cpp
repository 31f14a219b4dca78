// Calls into page script through the document's script object (IHTMLDocument2::get_Script).
#include <vector>

#include "browser/engine.h"
#include "browser/win32/com_support.h"
#include "platform/win32/wide.h"

namespace browser::engine {
namespace {

using win32::ComPtr;

// The argument block of one call; its strings are freed when the call is over.
class ArgumentBlock {
 public:
  ArgumentBlock() = default;
  ArgumentBlock(const ArgumentBlock&) = delete;
  ArgumentBlock& operator=(const ArgumentBlock&) = delete;
  // Clears every slot, freeing the strings converted in Fill, even when Fill stopped partway.
  ~ArgumentBlock() {
    for (VARIANT& v : args_) VariantClear(&v);
  }

  bool Fill(const DispParams& params) {
    args_.resize(params.cArgs());
    // All slots are initialised before any conversion, so the destructor can clear a partly filled
    // block.
    for (VARIANT& v : args_) VariantInit(&v);
    for (std::size_t i = 0; i < params.cArgs(); ++i) {
      if (FAILED(win32::ToVariant(params.args[i], &args_[i]))) return false;
    }
    return true;
  }
  DISPPARAMS Params() {
    // Zero arguments give a null argument pointer with a count of 0.
    return DISPPARAMS{args_.empty() ? nullptr : args_.data(), nullptr, static_cast<UINT>(args_.size()), 0};
  }

 private:
  std::vector<VARIANT> args_;
};

}  // namespace

Document PageDocument(const Document& doc) {
  auto* dispatch = static_cast<IDispatch*>(doc.Native());
  auto html = ComPtr<IHTMLDocument2>::Query(dispatch, win32::kIidHTMLDocument2);
  // Detach hands the query's reference to Adopt without adding another count.
  return Document::Adopt(static_cast<IDispatch*>(html.Detach()));
}

bool CallPageFunction(const Document& page, std::string_view name, const DispParams& params, Variant* result,
                      const ScriptCallDone& done) {
  // Every exit goes through finish, so the callback runs exactly once with the outcome.
  const auto finish = [&done](bool called, const Variant& returned) {
    if (done) done(called, returned);
    return called;
  };
  // Expects the native pointer to be an IHTMLDocument2, as produced by PageDocument.
  auto* document = static_cast<IHTMLDocument2*>(static_cast<IDispatch*>(page.Native()));
  ComPtr<IDispatch> script;
  if (FAILED(document->get_Script(script.Out())) || !script) return finish(false, Variant());

  std::wstring wideName = platform::win32::Widen(name);
  LPOLESTR names[] = {wideName.data()};
  DISPID id = DISPID_UNKNOWN;
  // A name the page's script does not define fails here, and the call reports false.
  if (FAILED(script->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id))) {
    return finish(false, Variant());
  }

  ArgumentBlock block;
  if (!block.Fill(params)) return finish(false, Variant());
  DISPPARAMS call = block.Params();
  VARIANT returned;
  VariantInit(&returned);
  EXCEPINFO exception{};
  UINT argError = static_cast<UINT>(-1);
  const HRESULT answer = script->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &call, &returned, &exception, &argError);
  // Invoke may fill these strings on failure. SysFreeString accepts null, so they are freed
  // unconditionally.
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  if (FAILED(answer)) {
    VariantClear(&returned);
    return finish(false, Variant());
  }
  // The value is converted before the native result is cleared, so it outlives the VARIANT.
  const Variant value = win32::FromVariant(returned);
  VariantClear(&returned);
  if (result != nullptr) *result = value;
  return finish(true, value);
}

}  // namespace browser::engine
