#pragma once
// Small COM objects of the tests' own that stand in for the browser control's parts: a
// frame's browser object with its document, a connection-point container, a page's script
// object, and a program object offered as window.external. Each counts its references and
// records what it was asked.
#include <string>
#include <vector>

#include "browser/dispatch.h"
#include "browser/win32/com_support.h"
#include "platform/win32/wide.h"

namespace fakes {

// Counting for objects that live on the test's stack.
template <typename Base>
class Counted : public Base {
 public:
  // Never deletes: the count simply falls, so a test sees a negative count when an object is
  // released more often than it was referenced.
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++count); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--count); }
  LONG count = 0;
};

// A document that takes a host UI handler (ICustomDoc) or, as an HTML document, hands out a
// script object (IHTMLDocument2::get_Script). The HTML-document role implements the
// members of IHTMLDocument only: get_Script is the one the code under test calls, and it
// has the same place in IHTMLDocument2.
class Document final : public IHTMLDocument, public ICustomDoc {
 public:
  // Setting either flag to false makes QueryInterface refuse that role, for a document without it.
  bool customDoc = true;
  bool htmlDocument = true;
  IDocHostUIHandler* handler = nullptr;
  // Counts every SetUIHandler call; handler keeps only the last one given and takes no reference
  // on it.
  int setUIHandlerCalls = 0;
  // Not owned here; get_Script adds one reference for each hand-out.
  IDispatch* script = nullptr;
  LONG count = 0;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    // Every successful answer adds a reference, so the caller's Release brings count back.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
      *out = static_cast<IHTMLDocument*>(this);
    } else if (htmlDocument && IsEqualIID(iid, browser::win32::kIidHTMLDocument2)) {
      *out = static_cast<IHTMLDocument*>(this);
    } else if (customDoc && IsEqualIID(iid, browser::win32::kIidCustomDoc)) {
      *out = static_cast<ICustomDoc*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++count); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  // With no script, out is left null and E_FAIL is returned; otherwise the caller owns one
  // reference.
  HRESULT STDMETHODCALLTYPE get_Script(IDispatch** out) override {
    *out = script;
    if (script == nullptr) return E_FAIL;
    script->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetUIHandler(IDocHostUIHandler* given) override {
    ++setUIHandlerCalls;
    handler = given;
    return S_OK;
  }
};

// The connection point of DWebBrowserEvents2: remembers the advised sink.
class EventPoint final : public Counted<IConnectionPoint> {
 public:
  IUnknown* sink = nullptr;
  // Every cookie passed to Unadvise, in call order, whether or not it matched.
  std::vector<DWORD> unadvised;
  // Advise increments this before handing it out, so the first cookie given is 42, and Unadvise
  // accepts only the latest one.
  DWORD nextCookie = 41;
  // A failure set here makes Advise return it without keeping the sink or changing the cookie.
  HRESULT adviseResult = S_OK;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IConnectionPoint)) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* given, DWORD* cookie) override {
    if (FAILED(adviseResult)) return adviseResult;
    sink = given;
    // The point holds one reference on the sink until a matching Unadvise.
    sink->AddRef();
    *cookie = ++nextCookie;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override {
    unadvised.push_back(cookie);
    // After Advise gave 42, Unadvise(41) fails and records 41, and so does any Unadvise with no
    // sink.
    if (sink == nullptr || cookie != nextCookie) return CONNECT_E_NOCONNECTION;
    // The field is cleared before Release, so the point never holds a released sink.
    std::exchange(sink, nullptr)->Release();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }
};

// A frame's browser object (answering for IWebBrowser2 with the members of IWebBrowser,
// where get_Document has its place) and, optionally, a connection-point container.
class Browser final : public IWebBrowser, public IConnectionPointContainer {
 public:
  IDispatch* document = nullptr;
  // Set to false, QueryInterface refuses IConnectionPointContainer, as for an object that offers
  // no events.
  bool container = true;
  // Embedded, with its own count: FindConnectionPoint adds its reference to the point, not to the
  // Browser.
  EventPoint point;
  LONG count = 0;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    // IUnknown, IDispatch and the IWebBrowser2 identifier all answer with the IWebBrowser base, so
    // they give the same pointer.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
        IsEqualIID(iid, browser::win32::kIidWebBrowser2)) {
      *out = static_cast<IWebBrowser*>(this);
    } else if (container && IsEqualIID(iid, browser::win32::kIidConnectionPointContainer)) {
      *out = static_cast<IConnectionPointContainer*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++count); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--count); }
  // A cast only: the class derives from IWebBrowser, so through this pointer only the members
  // IWebBrowser2 shares with it, such as get_Document, reach code here.
  IWebBrowser2* AsWebBrowser2() { return reinterpret_cast<IWebBrowser2*>(static_cast<IWebBrowser*>(this)); }
  // The pointer the events name as this frame's browser object.
  IDispatch* AsFrame() { return static_cast<IWebBrowser*>(this); }

  // With no document, out is left null and E_FAIL is returned; otherwise the caller owns one
  // reference.
  HRESULT STDMETHODCALLTYPE get_Document(IDispatch** out) override {
    *out = document;
    if (document == nullptr) return E_FAIL;
    document->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** out) override {
    *out = nullptr;
    // Only DWebBrowserEvents2 is found; any other interface gets CONNECT_E_NOCONNECTION with out
    // left null.
    if (!IsEqualIID(iid, browser::win32::kDiidWebBrowserEvents2)) return CONNECT_E_NOCONNECTION;
    *out = &point;
    point.AddRef();
    return S_OK;
  }

  // Nothing else is asked of a frame.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GoBack() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GoForward() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GoHome() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GoSearch() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Navigate(BSTR, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Refresh() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Refresh2(VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Stop() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Application(IDispatch**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Parent(IDispatch**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Container(IDispatch**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_TopLevelContainer(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Type(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Left(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Left(LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Top(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Top(LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Width(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Width(LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Height(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Height(LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_LocationName(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_LocationURL(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Busy(VARIANT_BOOL*) override { return E_NOTIMPL; }
};

// A page's script object: one global function per name, each call recorded.
class Script final : public Counted<IDispatch> {
 public:
  struct Call {
    DISPID id;
    WORD flags;
    std::vector<VARIANT> args;  // copies, last first
  };
  // A name's position gives its DISPID: functions[0] is 1000, functions[1] is 1001.
  std::vector<std::wstring> functions;
  std::vector<std::wstring> lookedUp;
  // The locale of each lookup, kept in step with lookedUp.
  std::vector<LCID> lookupLocales;
  std::vector<Call> calls;
  // Returned by every Invoke; a failure here also keeps the result value unset.
  HRESULT invokeResult = S_OK;
  std::wstring returns;  // the value a call returns (text)

  // Clears the copied VARIANTs, which frees the strings and releases the references they hold.
  ~Script() {
    for (Call& call : calls) {
      for (VARIANT& v : call.args) VariantClear(&v);
    }
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDispatch)) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
    // Only one name per lookup is accepted; any other count is refused without being recorded.
    if (count != 1) return E_INVALIDARG;
    lookedUp.emplace_back(names[0]);
    lookupLocales.push_back(locale);
    // A linear search, so with duplicate names the first one's DISPID wins.
    for (std::size_t i = 0; i < functions.size(); ++i) {
      if (functions[i] == names[0]) {
        ids[0] = static_cast<DISPID>(1000 + i);
        return S_OK;
      }
    }
    // An unknown name is still recorded in lookedUp before it fails.
    ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT*) override {
    // Every call is recorded, even for an unknown id or when invokeResult is a failure.
    Call call{id, flags, {}};
    // Deep copies are taken in rgvarg order, so args[0] is the last argument of the call.
    for (UINT i = 0; i < params->cArgs; ++i) {
      VARIANT copy;
      VariantInit(&copy);
      VariantCopy(&copy, &params->rgvarg[i]);
      call.args.push_back(copy);
    }
    calls.push_back(std::move(call));
    // The result is filled only on success, when the caller asks for one and returns is not empty;
    // the caller then owns the string.
    if (SUCCEEDED(invokeResult) && result != nullptr && !returns.empty()) {
      result->vt = VT_BSTR;
      result->bstrVal = SysAllocString(returns.c_str());
    }
    return invokeResult;
  }
};

// A program object offered to pages: one member, "JsCallClient" (100).
class External final : public browser::Dispatch {
 public:
  // Starts at 1, like an object already held by its creator; Release stops at zero.
  std::uint32_t count = 1;
  // Every name asked for, resolved or not.
  std::vector<std::string> lookedUp;
  std::vector<browser::DispParams> calls;
  // The flags of each call, kept in step with calls.
  std::vector<std::uint16_t> flags;

  std::uint32_t AddRef() override { return ++count; }
  std::uint32_t Release() override { return count > 0 ? --count : 0; }
  browser::HResult GetIDsOfNames(std::string_view name, browser::DispId& id) override {
    lookedUp.emplace_back(name);
    if (name != "JsCallClient") return browser::hresult::notImplemented;
    id = 100;
    return browser::hresult::ok;
  }
  browser::HResult Invoke(browser::DispId id, std::uint16_t how, const browser::DispParams& params,
                          browser::Variant* result) override {
    // An unknown id returns unknownName, unlike the notImplemented of an unknown name, and records
    // nothing.
    if (id != 100) return browser::hresult::unknownName;
    calls.push_back(params);
    flags.push_back(how);
    // The text "answer" is written only when the caller asks for a result.
    if (result != nullptr) *result = browser::Variant::Bstr("answer");
    return browser::hresult::ok;
  }
};

// Any type other than a string gives "<not text>", so a failed assertion shows what arrived.
inline std::string Text(const VARIANT& v) {
  return v.vt == VT_BSTR ? platform::win32::Narrow(v.bstrVal) : "<not text>";
}

}  // namespace fakes
