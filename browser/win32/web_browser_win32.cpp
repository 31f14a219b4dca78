// The system web-browser control hosted in place, as a child window of our own class that
// carries the wrapper's style, rectangle and identifier. The container is the smallest
// that the control needs: a client site, an in-place site and an in-place frame, plus an
// event sink that hands BeforeNavigate2 and DocumentComplete to the parent.
#include "browser/win32/web_browser_win32.h"

#include <new>
#include <vector>

#include "browser/load_failure.h"
#include "browser/web_browser_engine.h"
#include "browser/win32/document_mode_win32.h"
#include "browser/win32/ui_controller_win32.h"
#include "platform/win32/keyboard_host.h"
#include "platform/win32/wide.h"

namespace browser {
namespace {

using win32::ComPtr;

// Class name that RegisterHostClass looks up before registering, so a second browser in the
// process reuses the class that the first one registered.
constexpr wchar_t kHostClass[] = L"LauncherWebBrowserHost";

// Reads through a by-reference variant with Deref. Any value that is not a BSTR, such as an empty
// or missing argument, gives an empty string.
std::string TextOf(const VARIANT& v) {
  const VARIANT& value = win32::Deref(v);
  return value.vt == VT_BSTR ? win32::FromBstr(value.bstrVal) : std::string();
}

// Copies a one-dimensional byte safe array, such as the post data of BeforeNavigate2, into a
// string. Any other type, a null array or an empty array gives an empty string.
std::string BytesOf(const VARIANT& v) {
  const VARIANT& value = win32::Deref(v);
  std::string bytes;
  if (value.vt != (VT_ARRAY | VT_UI1) || value.parray == nullptr) return bytes;
  // These starting bounds keep high below low if either bound query fails, so nothing is copied.
  LONG low = 0;
  LONG high = -1;
  SafeArrayGetLBound(value.parray, 1, &low);
  SafeArrayGetUBound(value.parray, 1, &high);
  void* data = nullptr;
  if (high >= low && SUCCEEDED(SafeArrayAccessData(value.parray, &data))) {
    // Bounds are inclusive: low 0 and high 9 give 9 - 0 + 1 = 10 bytes.
    bytes.assign(static_cast<const char*>(data), static_cast<std::size_t>(high - low + 1));
    // Every successful access is paired with this call; without it the array would stay locked.
    SafeArrayUnaccessData(value.parray);
  }
  return bytes;
}

// Declared ahead because EventSink keeps a reference to the site that contains it.
class ControlSite;

// The control's DWebBrowserEvents2, handed on to the wrapper's parent.
class EventSink final : public IDispatch {
 public:
  explicit EventSink(ControlSite& site) : site_(site) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                   UINT*) override;

 private:
  // The sink is a member of this site, so it has no count of its own and lives exactly as long as
  // the site.
  ControlSite& site_;
};

// One reference-counted object serves as the control's client site, in-place site and in-place
// frame. Its count starts at 1, and that reference is held by the engine's `site` pointer until
// CloseControl.
class ControlSite final : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame {
 public:
  // owner_ and host_ are plain values rather than references so that Detach can clear them.
  ControlSite(CWebBrowser& owner, HWND host) : owner_(&owner), host_(host), events_(*this) {}
  ControlSite(const ControlSite&) = delete;
  ControlSite& operator=(const ControlSite&) = delete;

  // Returns the embedded sink without adding a reference; the connection point's Advise adds its
  // own.
  IDispatch* Events() { return &events_; }
  CWebBrowser* Owner() const { return owner_; }
  // Borrowed and not counted: the engine's inPlace pointer holds the reference.
  void SetInPlaceObject(IOleInPlaceObject* object) { inPlace_ = object; }
  // The control has ended: nothing more reaches the wrapper.
  void Detach() {
    owner_ = nullptr;
    host_ = nullptr;
    inPlace_ = nullptr;
    // Drops the reference taken in SetActiveObject, so TranslateKey answers false from now on.
    active_.Reset();
  }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // IUnknown resolves through the client-site base, so every IUnknown query yields the same
    // pointer, as COM identity requires.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) {
      *out = static_cast<IOleClientSite*>(this);
    } else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite)) {
      *out = static_cast<IOleInPlaceSite*>(this);
    } else if (IsEqualIID(iid, IID_IOleInPlaceUIWindow) || IsEqualIID(iid, IID_IOleInPlaceFrame)) {
      *out = static_cast<IOleInPlaceFrame*>(this);
    } else {
      return E_NOINTERFACE;
    }
    // The interface handed out carries a reference for the caller.
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&count_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG count = InterlockedDecrement(&count_);
    // The destructor is private, so the last Release is the only way the site ends.
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
  }

  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    // The out-pointer is cleared even on failure, so the caller never sees garbage.
    if (moniker != nullptr) *moniker = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override {
    if (container != nullptr) *container = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(WINBOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow (of the in-place site and the frame alike)
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    // After Detach, host_ is null and the call reports E_FAIL.
    if (window == nullptr) return E_POINTER;
    *window = host_;
    return host_ != nullptr ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(WINBOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return host_ != nullptr ? S_OK : S_FALSE; }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
  // Gives the control this object as its frame, no separate document window, the host's client
  // area as both position and clip, the host's top-level window as the frame window, and no
  // accelerator table.
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                             LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
    if (frame == nullptr || document == nullptr || position == nullptr || clip == nullptr || info == nullptr) {
      return E_POINTER;
    }
    *frame = static_cast<IOleInPlaceFrame*>(this);
    // The frame out-parameter carries a reference that the caller releases.
    AddRef();
    *document = nullptr;
    GetClientRect(host_, position);
    *clip = *position;
    info->fMDIApp = FALSE;
    info->hwndFrame = host_ != nullptr ? GetAncestor(host_, GA_ROOT) : nullptr;
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(WINBOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT rect) override {
    // The same rectangle serves as both position and clip, matching how Resize places the control.
    if (inPlace_ != nullptr && rect != nullptr) inPlace_->SetObjectRects(rect, rect);
    return S_OK;
  }

  // IOleInPlaceUIWindow and IOleInPlaceFrame: no tool space, menus or status line.
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  // The control calls this with its active object, or with null when it deactivates. Exactly one
  // reference is held at a time.
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) override {
    active_.Reset();
    if (object != nullptr) {
      // Out() stores the raw pointer without counting it, so the reference is added here.
      object->AddRef();
      *active_.Out() = object;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(WINBOOL) override { return S_OK; }
  // S_FALSE tells the control that the frame did not handle the key.
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

  // The in-place active control's own keyboard processing (Tab within the page, Ctrl+C).
  bool TranslateKey(const MSG& message) {
    // Only S_OK means the control consumed the message. S_FALSE, or having no active object,
    // answers false.
    return active_ && active_->TranslateAccelerator(const_cast<MSG*>(&message)) == S_OK;
  }

 private:
  ~ControlSite() = default;

  // The creator's reference, owned by the engine's `site` field.
  LONG count_ = 1;
  CWebBrowser* owner_;
  HWND host_;
  IOleInPlaceObject* inPlace_ = nullptr;
  ComPtr<IOleInPlaceActiveObject> active_;
  EventSink events_;
};

HRESULT EventSink::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // The control's connection point may query for the DWebBrowserEvents2 IID as well as for
  // IDispatch.
  if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDispatch) &&
      !IsEqualIID(iid, win32::kDiidWebBrowserEvents2)) {
    return E_NOINTERFACE;
  }
  *out = static_cast<IDispatch*>(this);
  AddRef();
  return S_OK;
}
ULONG EventSink::AddRef() { return site_.AddRef(); }
ULONG EventSink::Release() { return site_.Release(); }

HRESULT EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  if (params == nullptr || params->rgvarg == nullptr) return S_OK;
  // The wrapper's parent may end the wrapper from its handler.
  site_.AddRef();
  // The arguments are in reverse order. For BeforeNavigate2, args[6] is the frame, args[5] the
  // URL, args[4] the flags, args[3] the target frame name, args[2] the post data, args[1] the
  // headers and args[0] the cancel flag.
  const VARIANT* args = params->rgvarg;  // last first
  // Events are handed on only while an owner is attached; after Detach they are ignored.
  if (id == win32::dispid::beforeNavigate2 && params->cArgs == 7 && site_.Owner() != nullptr) {
    // The frame handle is the raw IDispatch pointer, with no reference added.
    const auto frame = args[6].vt == VT_DISPATCH ? reinterpret_cast<FrameHandle>(args[6].pdispVal) : nullptr;
    const VARIANT& flags = win32::Deref(args[4]);
    // Cancel arrives as a by-reference VARIANT_BOOL. If it is any other type, the handler's choice
    // is not written back.
    VARIANT_BOOL* cancelOut = args[0].vt == (VT_BYREF | VT_BOOL) ? args[0].pboolVal : nullptr;
    const bool cancelBefore = cancelOut != nullptr && *cancelOut != VARIANT_FALSE;
    bool cancel = cancelBefore;
    site_.Owner()->RouteBeforeNavigate2(frame, TextOf(args[5]), flags.vt == VT_I4 ? flags.lVal : 0, TextOf(args[3]),
                                        BytesOf(args[2]), TextOf(args[1]), cancel);
    // The flag is written back only if the handler changed it. For example, FALSE in and cancel
    // set to true puts VARIANT_TRUE into the control's flag.
    if (cancelOut != nullptr && cancel != cancelBefore) *cancelOut = cancel ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (id == win32::dispid::documentComplete && params->cArgs == 2 && site_.Owner() != nullptr) {
    // DocumentComplete carries the frame in args[1] and the URL in args[0].
    const auto frame = args[1].vt == VT_DISPATCH ? reinterpret_cast<FrameHandle>(args[1].pdispVal) : nullptr;
    site_.Owner()->RouteDocumentComplete(frame, TextOf(args[0]));
  } else if (id == win32::dispid::navigateError && params->cArgs == 5) {
    // (frame, address, frame name, status, cancel), last first.
    const VARIANT& status = win32::Deref(args[1]);
    // This branch does not check for an owner, so failures are logged even after Detach. A status
    // that is not a VT_I4 is logged as "status 0".
    LogPageLoadFailure(TextOf(args[3]), "status " + std::to_string(status.vt == VT_I4 ? status.lVal : 0));
  }
  // Balances the AddRef above. If the engine let go of the site during the handler, this is the
  // release that deletes it.
  site_.Release();
  // Every event answers S_OK, whether or not it was handled.
  return S_OK;
}

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Registers the class at most once per process. The engine pointer lives in GWLP_USERDATA, so the
// class needs no extra window bytes.
bool RegisterHostClass() {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(GetModuleHandleW(nullptr), kHostClass, &existing)) return true;
  WNDCLASSEXW host{};
  host.cbSize = sizeof(host);
  host.lpfnWndProc = HostWindowProc;
  host.hInstance = GetModuleHandleW(nullptr);
  host.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  host.lpszClassName = kHostClass;
  return RegisterClassExW(&host) != 0;
}

// Calls a member of the control through its automation interface. `args` are last first.
HRESULT InvokeMember(IDispatch* control, DISPID id, WORD flags, VARIANT* args, UINT count, VARIANT* result) {
  if (control == nullptr) return E_POINTER;
  // A property put's single argument must be named DISPID_PROPERTYPUT for automation to accept it.
  DISPID propertyPut = DISPID_PROPERTYPUT;
  DISPPARAMS params{args, nullptr, count, 0};
  if (flags == DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &propertyPut;
    params.cNamedArgs = 1;
  }
  // No exception information or argument error index is requested, so failures show only in the
  // HRESULT.
  return control->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr, nullptr);
}

// The host window, the control in it and its event connection.
class ControlEngine final : public CWebBrowser::Engine, public platform::KeyboardHost {
 public:
  // The control is closed first, while the host window still exists.
  ~ControlEngine() override {
    CloseControl();
    if (host != nullptr) {
      platform::SetKeyboardHost(reinterpret_cast<platform::WindowHandle>(host), nullptr);
      // Clearing the user data before DestroyWindow means the WM_DESTROY it sends finds no engine
      // and does not call back into this half-destroyed object.
      SetWindowLongPtrW(host, GWLP_USERDATA, 0);
      DestroyWindow(host);
    }
  }

  // Ends the control: no more events, the in-place object closed, the site let go.
  void CloseControl() {
    // Events are disconnected first, so none arrive while the control is closing.
    if (eventPoint) {
      eventPoint->Unadvise(eventCookie);
      eventPoint.Reset();
    }
    if (object) {
      object->Close(OLECLOSE_NOSAVE);
      // Detaching the client site drops the control's references to the site.
      object->SetClientSite(nullptr);
    }
    inPlace.Reset();
    control.Reset();
    object.Reset();
    // The null check lets CloseControl run twice, once from WM_DESTROY and again from the
    // destructor; the second call finds everything already cleared.
    if (site != nullptr) {
      site->Detach();
      // Releases the creator's reference. The site is deleted here unless an event in progress
      // still holds one.
      std::exchange(site, nullptr)->Release();
    }
  }

  bool TranslateAccelerator(const void* nativeMessage) override {
    // The keyboard host passes a Windows MSG; no site means no control to translate for.
    return site != nullptr && site->TranslateKey(*static_cast<const MSG*>(nativeMessage));
  }

  void Resize() {
    // Called on WM_SIZE. It does nothing until in-place activation has produced inPlace, or after
    // the control has closed.
    if (!inPlace || host == nullptr) return;
    RECT client{};
    GetClientRect(host, &client);
    inPlace->SetObjectRects(&client, &client);
  }

  platform::WindowHandle Window() const override { return reinterpret_cast<platform::WindowHandle>(host); }

  bool Navigate(std::string_view url) override {
    // Navigate(URL, Flags, TargetFrameName, PostData, Headers): the last four are optional
    // by-reference variants, passed as missing.
    VARIANT missing;
    // A VT_ERROR with DISP_E_PARAMNOTFOUND is the automation convention for an omitted optional
    // argument.
    VariantInit(&missing);
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    VARIANT args[5];
    for (VARIANT& optional : args) {
      VariantInit(&optional);
      optional.vt = VT_BYREF | VT_VARIANT;
      optional.pvarVal = &missing;
    }
    // args[4] only pointed at `missing` and owned nothing, so it can be reinitialised as the URL,
    // which goes last because the arguments are reversed.
    VariantInit(&args[4]);
    args[4].vt = VT_BSTR;
    args[4].bstrVal = win32::ToBstr(url);
    // A null BSTR means the URL could not be converted, so no call is made.
    if (args[4].bstrVal == nullptr) return false;
    const HRESULT result = InvokeMember(control.Get(), win32::dispid::navigate, DISPATCH_METHOD, args, 5, nullptr);
    // Only the BSTR needs freeing; the by-reference entries own nothing.
    VariantClear(&args[4]);
    return SUCCEEDED(result);
  }

  Document GetDocument() const override {
    VARIANT result;
    VariantInit(&result);
    if (FAILED(InvokeMember(control.Get(), win32::dispid::document, DISPATCH_PROPERTYGET, nullptr, 0, &result))) {
      return Document();
    }
    // A result of any other type is cleared and yields an empty Document.
    if (result.vt != VT_DISPATCH) {
      VariantClear(&result);
      return Document();
    }
    return Document::Adopt(result.pdispVal);  // the result's reference becomes the caller's
  }

  // The top frame's browser object is the control itself: compared by identity.
  bool IsTopLevelFrame(FrameHandle frame) const override {
    // Answers false before the control exists or after it has closed.
    if (!object || frame == nullptr) return false;
    // Different interface pointers of one object may differ, so identity is compared through
    // IUnknown.
    auto frameIdentity = ComPtr<IUnknown>::Query(reinterpret_cast<IDispatch*>(frame), IID_IUnknown);
    auto controlIdentity = ComPtr<IUnknown>::Query(object.Get(), IID_IUnknown);
    return frameIdentity && controlIdentity && frameIdentity.Get() == controlIdentity.Get();
  }

  bool PutSilent(bool silent) override {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BOOL;
    value.boolVal = silent ? VARIANT_TRUE : VARIANT_FALSE;
    // A property put, so InvokeMember adds the DISPID_PROPERTYPUT named argument.
    return SUCCEEDED(InvokeMember(control.Get(), win32::dispid::silent, DISPATCH_PROPERTYPUT, &value, 1, nullptr));
  }

  bool GetSilent() const override {
    VARIANT result;
    VariantInit(&result);
    if (FAILED(InvokeMember(control.Get(), win32::dispid::silent, DISPATCH_PROPERTYGET, nullptr, 0, &result))) {
      return false;
    }
    // A failed call or a non-boolean result both count as not silent.
    const bool silent = result.vt == VT_BOOL && result.boolVal != VARIANT_FALSE;
    VariantClear(&result);
    return silent;
  }

  std::string GetLocationURL() const override {
    VARIANT result;
    VariantInit(&result);
    // A failed call gives an empty string, as does a result that TextOf cannot read.
    if (FAILED(InvokeMember(control.Get(), win32::dispid::locationUrl, DISPATCH_PROPERTYGET, nullptr, 0, &result))) {
      return {};
    }
    std::string url = TextOf(result);
    VariantClear(&result);
    return url;
  }

  bool Stop() override { return CallMethod(win32::dispid::stop); }
  bool Refresh() override { return CallMethod(win32::dispid::refresh); }
  bool GoBack() override { return CallMethod(win32::dispid::goBack); }
  bool GoForward() override { return CallMethod(win32::dispid::goForward); }

  // True only while the control object exists and exposes IWebBrowser2.
  bool CanHostUIController() const override { return Browser2().Get() != nullptr; }
  // After the control has ended, Browser2 is null, and Connect then only disconnects the
  // controller.
  void ConnectUIController(CWebUIController& controller) override { controller.GetEngine().Connect(Browser2().Get()); }

  // These fields are filled in by NewEngine in order and cleared by CloseControl.
  HWND host = nullptr;
  ControlSite* site = nullptr;
  ComPtr<IOleObject> object;
  ComPtr<IOleInPlaceObject> inPlace;
  ComPtr<IDispatch> control;
  ComPtr<IConnectionPoint> eventPoint;
  // Meaningful only while eventPoint is set.
  DWORD eventCookie = 0;

 private:
  bool CallMethod(DISPID id) {
    // Used for methods that take no arguments and return nothing.
    return SUCCEEDED(InvokeMember(control.Get(), id, DISPATCH_METHOD, nullptr, 0, nullptr));
  }

  // The control's IWebBrowser2, which the document customisation connects to.
  ComPtr<IWebBrowser2> Browser2() const {
    return object ? ComPtr<IWebBrowser2>::Query(object.Get(), win32::kIidWebBrowser2) : ComPtr<IWebBrowser2>();
  }
};

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The engine pointer is null for messages that arrive before NewEngine stores it, and after
  // teardown has cleared it.
  auto* engine = reinterpret_cast<ControlEngine*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (engine != nullptr) {
    if (message == WM_SIZE) {
      engine->Resize();
    } else if (message == WM_DESTROY) {
      // Destroyed with its parent: the control goes with its window.
      platform::SetKeyboardHost(reinterpret_cast<platform::WindowHandle>(window), nullptr);
      // host is nulled so the destructor does not destroy the window a second time.
      engine->CloseControl();
      engine->host = nullptr;
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    }
  }
  // Every message, including those handled above, also goes to the default procedure.
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// Builds the host window and the in-place control step by step. Any failure returns null, and the
// engine's destructor then closes whatever was already made and destroys the window.
std::unique_ptr<CWebBrowser::Engine> CWebBrowser::NewEngine(std::string_view windowName, std::uint32_t style,
                                                             const Rect& rect, platform::WindowHandle parent,
                                                             int id) {
  if (!RegisterHostClass()) return nullptr;
  auto engine = std::make_unique<ControlEngine>();
  // OLE once for the process, left running until it ends: a browser that goes must not
  // take the apartment from one that stays (or from the next one).
  static const HRESULT oleStarted = OleInitialize(nullptr);
  (void)oleStarted;
  // The control reads its document mode when the first one is made in the process.
  static const bool modeChosen = (win32::UseNewestDocumentMode(), true);
  (void)modeChosen;
  // The window takes the wrapper's style, rectangle and parent, and the id is passed in the menu
  // slot, where Windows reads it as a child identifier.
  engine->host = CreateWindowExW(0, kHostClass, platform::win32::Widen(windowName).c_str(), style, rect.left, rect.top,
                                 rect.Width(), rect.Height(), reinterpret_cast<HWND>(parent),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  if (engine->host == nullptr) return nullptr;
  // Stored before activation, so WM_SIZE and WM_DESTROY can reach the engine from then on.
  SetWindowLongPtrW(engine->host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(engine.get()));
  // The site starts with the single reference that the engine's `site` field holds.
  engine->site = new (std::nothrow) ControlSite(*this, engine->host);
  if (engine->site == nullptr) return nullptr;
  if (FAILED(CoCreateInstance(win32::kClsidWebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                              engine->object.OutVoid())) ||
      !engine->object) {
    return nullptr;
  }
  IOleClientSite* clientSite = engine->site;
  if (FAILED(engine->object->SetClientSite(clientSite))) return nullptr;
  RECT client{};
  GetClientRect(engine->host, &client);
  // Activates the control in place inside the host window, sized to its client area.
  if (FAILED(engine->object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, clientSite, 0, engine->host, &client))) {
    return nullptr;
  }
  // inPlace may be null; Resize and OnPosRectChange both check for that.
  engine->inPlace = ComPtr<IOleInPlaceObject>::Query(engine->object.Get(), IID_IOleInPlaceObject);
  engine->site->SetInPlaceObject(engine->inPlace.Get());
  engine->control = ComPtr<IDispatch>::Query(engine->object.Get(), IID_IDispatch);
  // Every automation call goes through control, so without it the engine is unusable.
  if (!engine->control) return nullptr;
  // Events are optional: without a container or connection point, the control still works but
  // sends nothing.
  auto container = ComPtr<IConnectionPointContainer>::Query(engine->object.Get(), win32::kIidConnectionPointContainer);
  if (container) {
    if (SUCCEEDED(container->FindConnectionPoint(win32::kDiidWebBrowserEvents2, engine->eventPoint.Out())) &&
        FAILED(engine->eventPoint->Advise(engine->site->Events(), &engine->eventCookie))) {
      // Resetting eventPoint keeps CloseControl from calling Unadvise with a cookie that was never
      // issued.
      engine->eventPoint.Reset();
    }
  }
  // Undone both in WM_DESTROY and in the destructor.
  platform::SetKeyboardHost(reinterpret_cast<platform::WindowHandle>(engine->host), engine.get());
  return engine;
}

IUnknown* win32::GetControlUnknown(const CWebBrowser& browser) {
  // The cast relies on the engine having been made by NewEngine above.
  const auto* engine = static_cast<const ControlEngine*>(browser.GetEngine());
  // The IOleObject pointer is returned as the IUnknown, not a queried identity; it is null after
  // CloseControl.
  return engine != nullptr ? engine->object.Get() : nullptr;
}

// The control's own behaviour: every frame and page reaches window.external.
bool CWebBrowserEx::PageOnSiteOf(const std::string&) const { return true; }

// A Document's retain and release map directly onto the IDispatch reference count.
void Document::Retain(void* native) { static_cast<IDispatch*>(native)->AddRef(); }
void Document::Release(void* native) { static_cast<IDispatch*>(native)->Release(); }

}  // namespace browser
