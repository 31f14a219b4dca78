/*
 * Hosts the browser control's event sink and document UI handler for the controller. Engine
 * advises the control's DWebBrowserEvents2 connection point, and on each NavigateComplete2 it
 * installs itself as the UI handler of the navigated frame's document. The UI handler suppresses
 * the context menu, turns the owner's border and scroll-bar settings into host flags, and hands
 * out the owner's external Dispatch wrapped in ExternalDispatch, which converts COM dispatch calls
 * into the program's Dispatch and Variant types. Every other UI-handler callback declines with
 * E_NOTIMPL, so the control keeps its own behaviour.
 */
#include "browser/win32/ui_controller_win32.h"

#include <new>

#include "platform/win32/wide.h"

namespace browser {

// The engine gets this controller as its owner and reads settings and the external object from it
// through owner_.
CWebUIController::CWebUIController() : engine_(std::make_unique<Engine>(*this)) {}
CWebUIController::~CWebUIController() = default;

// Connecting to null unadvises the event sink and releases the control held until now.
void CWebUIController::Disconnect() { engine_->Connect(nullptr); }

// Each document asks for the settings when it needs them (GetHostInfo, GetExternal).
void CWebUIController::SettingsChanged() {}

// IDispatch and DWebBrowserEvents2 both map to EventSink, and IUnknown maps to UIHandler; each
// success adds a reference to this one object.
HRESULT CWebUIController::Engine::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (IsEqualIID(iid, win32::kDiidWebBrowserEvents2) || IsEqualIID(iid, IID_IDispatch)) {
    *out = EventSink();
  } else if (IsEqualIID(iid, win32::kIidDocHostUIHandler) || IsEqualIID(iid, IID_IUnknown)) {
    *out = UIHandler();
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

// The count only rises and falls and nothing is deleted here, since the controller's unique_ptr
// owns the Engine.
ULONG CWebUIController::Engine::AddRef() { return static_cast<ULONG>(++refCount_); }
ULONG CWebUIController::Engine::Release() { return static_cast<ULONG>(--refCount_); }

HRESULT CWebUIController::Engine::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }
HRESULT CWebUIController::Engine::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT CWebUIController::Engine::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT CWebUIController::Engine::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                         UINT*) {
  if (params == nullptr) return E_INVALIDARG;
  // Every other event is accepted and ignored.
  if (id != win32::dispid::navigateComplete2) return S_OK;
  // Arguments arrive last first: slot 1 is the event's first, the navigated frame.
  if (params->cArgs < 2 || params->rgvarg == nullptr || params->rgvarg[1].vt != VT_DISPATCH) return E_INVALIDARG;
  InstallUIHandler(params->rgvarg[1].pdispVal);
  return S_OK;
}

// Reaches the frame's document through IWebBrowser2 and, when it supports ICustomDoc, makes this
// object its UI handler; any step that fails leaves the document's existing handler in place.
void CWebUIController::Engine::InstallUIHandler(IDispatch* frame) {
  if (frame == nullptr) return;
  auto browser = win32::ComPtr<IWebBrowser2>::Query(frame, win32::kIidWebBrowser2);
  if (!browser) return;
  win32::ComPtr<IDispatch> document;
  if (FAILED(browser->get_Document(document.Out())) || !document) return;
  if (auto custom = win32::ComPtr<ICustomDoc>::Query(document.Get(), win32::kIidCustomDoc)) {
    custom->SetUIHandler(UIHandler());
  }
}

HRESULT CWebUIController::Engine::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) {
  return S_OK;  // handled: no menu at all
}

HRESULT CWebUIController::Engine::GetHostInfo(DOCHOSTUIINFO* info) {
  if (info != nullptr) {
    // Flags are only added to whatever the control already put in dwFlags, never cleared.
    if (!owner_.Show3DBorder()) info->dwFlags |= DOCHOSTUIFLAG_NO3DBORDER;
    if (!owner_.ShowScrollBars()) info->dwFlags |= DOCHOSTUIFLAG_SCROLL_NO;
  }
  return S_OK;
}

// The control's own behaviour for everything else.
HRESULT CWebUIController::Engine::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                         IOleInPlaceUIWindow*) {
  return E_NOTIMPL;
}
HRESULT CWebUIController::Engine::HideUI() { return E_NOTIMPL; }
HRESULT CWebUIController::Engine::UpdateUI() { return E_NOTIMPL; }
HRESULT CWebUIController::Engine::EnableModeless(WINBOOL) { return E_NOTIMPL; }
HRESULT CWebUIController::Engine::OnDocWindowActivate(WINBOOL) { return E_NOTIMPL; }
HRESULT CWebUIController::Engine::OnFrameWindowActivate(WINBOOL) { return E_NOTIMPL; }
HRESULT CWebUIController::Engine::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, WINBOOL) { return E_NOTIMPL; }
HRESULT CWebUIController::Engine::TranslateAccelerator(LPMSG, const GUID*, DWORD) { return E_NOTIMPL; }
HRESULT CWebUIController::Engine::GetOptionKeyPath(LPOLESTR*, DWORD) { return E_NOTIMPL; }
HRESULT CWebUIController::Engine::GetDropTarget(IDropTarget*, IDropTarget**) { return E_NOTIMPL; }
HRESULT CWebUIController::Engine::TranslateUrl(DWORD, LPWSTR, LPWSTR*) { return E_NOTIMPL; }
HRESULT CWebUIController::Engine::FilterDataObject(IDataObject*, IDataObject**) { return E_NOTIMPL; }

// With no external object the control gets E_NOTIMPL before the out pointer is checked; each call
// wraps the object in a fresh ExternalDispatch whose one reference goes to the caller.
HRESULT CWebUIController::Engine::GetExternal(IDispatch** external) {
  Dispatch* object = owner_.External();
  if (object == nullptr) return E_NOTIMPL;
  if (external == nullptr) return E_POINTER;
  *external = win32::NewExternalDispatch(object);
  return *external != nullptr ? S_OK : E_OUTOFMEMORY;
}

namespace {

// The connection point of the control's DWebBrowserEvents2.
win32::ComPtr<IConnectionPoint> EventConnection(IWebBrowser2* browser) {
  win32::ComPtr<IConnectionPoint> point;
  auto container = win32::ComPtr<IConnectionPointContainer>::Query(browser, win32::kIidConnectionPointContainer);
  // Without a container the point also stays empty, so callers see the same empty result in both
  // cases.
  if (container && FAILED(container->FindConnectionPoint(win32::kDiidWebBrowserEvents2, point.Out()))) point.Reset();
  return point;
}

}  // namespace

// Reconnecting first unadvises and releases the previous control, so at most one control is
// advised at a time; the new control keeps its reference even when E_NOINTERFACE is returned.
HRESULT CWebUIController::Engine::Connect(IWebBrowser2* browser) {
  if (browser_ != nullptr) {
    if (auto point = EventConnection(browser_)) point->Unadvise(adviseCookie_);
    adviseCookie_ = 0;
    std::exchange(browser_, nullptr)->Release();
  }
  browser_ = browser;
  if (browser_ == nullptr) return S_OK;
  browser_->AddRef();
  auto point = EventConnection(browser_);
  if (!point) return E_NOINTERFACE;
  return point->Advise(EventSink(), &adviseCookie_);
}

namespace win32 {
namespace {

// Wraps the program's Dispatch as a COM IDispatch. The wrapper keeps its own count and forwards
// every AddRef and Release to the target, so the target stays referenced for as long as the
// wrapper lives.
class ExternalDispatch final : public IDispatch {
 public:
  explicit ExternalDispatch(Dispatch* target) : target_(target) { target_->AddRef(); }
  ExternalDispatch(const ExternalDispatch&) = delete;
  ExternalDispatch& operator=(const ExternalDispatch&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDispatch)) return E_NOINTERFACE;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    ++count_;
    // Returns the target's count, not the wrapper's own.
    return target_->AddRef();
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG answer = target_->Release();
    if (--count_ == 0) delete this;
    return answer;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Only names[0] is narrowed to UTF-8 and resolved, and only ids[0] is written; the ids of any
  // further names stay unset.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
    DispId id = 0;
    const std::string name = names[0] != nullptr ? platform::win32::Narrow(names[0]) : std::string();
    const HResult answer = target_->GetIDsOfNames(name, id);
    if (hresult::Succeeded(answer)) ids[0] = id;
    return answer;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT*) override {
    Variant value;
    // At most kExternalArguments arguments are converted, and the target is given an out value
    // only when the caller asked for a result.
    const HResult answer =
        target_->Invoke(id, flags, FromDispParams(params, kExternalArguments), result != nullptr ? &value : nullptr);
    // An empty result leaves the caller's VARIANT untouched; any other result clears it before it
    // is overwritten.
    if (hresult::Succeeded(answer) && result != nullptr && value.vt() != VarType::VT_EMPTY) {
      VariantClear(result);
      ToVariant(value, result);
    }
    return answer;
  }

 private:
  ~ExternalDispatch() = default;

  Dispatch* target_;
  ULONG count_ = 1;
};

}  // namespace

// Returns null when allocation fails, which GetExternal reports as E_OUTOFMEMORY; the new object
// starts with one reference, owned by the caller.
IDispatch* NewExternalDispatch(Dispatch* target) { return new (std::nothrow) ExternalDispatch(target); }

}  // namespace win32
}  // namespace browser
