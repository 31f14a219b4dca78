#include "browser/win32/com_support.h"

#include "platform/win32/wide.h"

namespace browser::win32 {

std::string FromBstr(BSTR text) {
  if (text == nullptr) return {};
  return platform::win32::Narrow(std::wstring_view(text, SysStringLen(text)));
}

BSTR ToBstr(std::string_view utf8) {
  const std::wstring wide = platform::win32::Widen(utf8);
  return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

const VARIANT& Deref(const VARIANT& v) {
  const VARIANT* at = &v;
  while (at->vt == (VT_BYREF | VT_VARIANT) && at->pvarVal != nullptr) at = at->pvarVal;
  return *at;
}

Variant FromVariant(const VARIANT& v) {
  // Kinds as they come: a value passed by reference is a kind of its own, as page calls
  // read their arguments.
  switch (v.vt) {
    case VT_EMPTY: return Variant();
    case VT_I4: return Variant::I4(v.lVal);
    case VT_R8: return Variant::R8(v.dblVal);
    case VT_BSTR: return Variant::Bstr(FromBstr(v.bstrVal));
    case VT_BOOL: return Variant::Bool(v.boolVal != VARIANT_FALSE);
    case VT_INT: return Variant::Int(v.intVal);
    case VT_UINT: return Variant::UInt(v.uintVal);
    default: return Variant::OfKind(static_cast<VarType>(v.vt));
  }
}

HRESULT ToVariant(const Variant& in, VARIANT* out) {
  VariantInit(out);
  switch (in.vt()) {
    case VarType::VT_I4: out->lVal = in.lVal(); break;
    case VarType::VT_R8: out->dblVal = in.dblVal(); break;
    case VarType::VT_BOOL: out->boolVal = in.boolVal() ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VarType::VT_INT: out->intVal = in.intVal(); break;
    case VarType::VT_UINT: out->uintVal = in.uintVal(); break;
    case VarType::VT_BSTR:
      out->bstrVal = ToBstr(in.bstrVal());
      if (out->bstrVal == nullptr) return E_OUTOFMEMORY;
      break;
    case VarType::VT_EMPTY:
    case VarType::VT_NULL: break;
    default: return S_OK;  // kinds whose value is not carried stay empty
  }
  out->vt = static_cast<VARTYPE>(in.vt());
  return S_OK;
}

DispParams FromDispParams(const DISPPARAMS* params, std::size_t limit) {
  DispParams converted;
  if (params == nullptr || params->rgvarg == nullptr) return converted;
  // The array holds the arguments last first: the first ones in call order are at its end.
  const std::size_t count = params->cArgs < limit ? params->cArgs : limit;
  converted.args.reserve(count);
  for (std::size_t i = params->cArgs - count; i < params->cArgs; ++i) {
    converted.args.push_back(FromVariant(params->rgvarg[i]));
  }
  return converted;
}

}  // namespace browser::win32
