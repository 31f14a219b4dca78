#pragma once
// The Windows side of CWebUIController: one COM object with two interfaces, the event sink
// of the control's DWebBrowserEvents2 (IDispatch, the primary one) and the document host UI
// handler (IDocHostUIHandler) that it installs on every document a frame navigates to.
// AddRef and Release only count: the object lives and dies with its CWebBrowserEx.
#include "browser/web_ui_controller.h"
#include "browser/win32/com_support.h"

namespace browser {

struct CWebUIController::Engine final : public IDispatch, public IDocHostUIHandler {
  explicit Engine(const CWebUIController& owner) : owner_(owner) {}
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  virtual ~Engine() = default;

  // IUnknown (shared by both interfaces; the identity is the UI handler).
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch: the event sink. Of all events only NavigateComplete2 (252) does anything.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argError) override;

  // IDocHostUIHandler.
  HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD id, POINT* point, IUnknown* target, IDispatch* object) override;
  HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) override;
  HRESULT STDMETHODCALLTYPE ShowUI(DWORD id, IOleInPlaceActiveObject* active, IOleCommandTarget* target,
                                   IOleInPlaceFrame* frame, IOleInPlaceUIWindow* document) override;
  HRESULT STDMETHODCALLTYPE HideUI() override;
  HRESULT STDMETHODCALLTYPE UpdateUI() override;
  HRESULT STDMETHODCALLTYPE EnableModeless(WINBOOL enable) override;
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(WINBOOL activate) override;
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(WINBOOL activate) override;
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, WINBOOL frameWindow) override;
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG message, const GUID* group, DWORD command) override;
  HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR* key, DWORD reserved) override;
  HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget* target, IDropTarget** replacement) override;
  HRESULT STDMETHODCALLTYPE GetExternal(IDispatch** external) override;
  HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD translate, LPWSTR in, LPWSTR* out) override;
  HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject* object, IDataObject** replacement) override;

  // Ends the event connection to the connected control (if any) and releases it; then
  // holds `browser` (null only disconnects), and advises the event sink on it. A failure
  // while advising leaves the control held but sending no events.
  HRESULT Connect(IWebBrowser2* browser);

  IDispatch* EventSink() { return static_cast<IDispatch*>(this); }
  IDocHostUIHandler* UIHandler() { return static_cast<IDocHostUIHandler*>(this); }
  LONG RefCount() const { return refCount_; }
  IWebBrowser2* Browser() const { return browser_; }
  DWORD AdviseCookie() const { return adviseCookie_; }

 private:
  // Makes this the host UI handler of the document of `frame` (a frame's browser object).
  void InstallUIHandler(IDispatch* frame);

  const CWebUIController& owner_;
  LONG refCount_ = 0;
  IWebBrowser2* browser_ = nullptr;
  DWORD adviseCookie_ = 0;
};

namespace win32 {

// The program's external object (browser::Dispatch) as a COM IDispatch for the control.
// Each wrapper holds one reference on the object for as long as it lives; its own count
// ends it. Answers the object's counts, so its references are the object's.
IDispatch* NewExternalDispatch(Dispatch* target);

}  // namespace win32
}  // namespace browser
