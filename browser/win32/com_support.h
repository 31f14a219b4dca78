#pragma once
// What the COM host shares: the system headers of the browser control, the interface
// identifiers it needs, a counted interface pointer, and variant conversions.
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <ocidl.h>
#include <exdisp.h>
#include <exdispid.h>
#include <mshtml.h>
#include <mshtmhst.h>

#include <string>
#include <utility>

#include "browser/dispatch.h"
#include "browser/variant.h"

namespace browser::win32 {

// Published identifiers (not all of them are in the toolchain's uuid library).
inline constexpr CLSID kClsidWebBrowser = {
    0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
inline constexpr IID kIidWebBrowser2 = {
    0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};
inline constexpr IID kDiidWebBrowserEvents2 = {
    0x34A715A0, 0x6587, 0x11D0, {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};
inline constexpr IID kIidDocHostUIHandler = {
    0xBD3F23C0, 0xD43E, 0x11CF, {0x89, 0x3B, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x1A}};
inline constexpr IID kIidCustomDoc = {
    0x3050F3F0, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
inline constexpr IID kIidHTMLDocument2 = {
    0x332C4425, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}};
inline constexpr IID kIidConnectionPointContainer = {
    0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

// Dispatch identifiers of the control's members and events.
namespace dispid {
constexpr DISPID goBack = 100;
constexpr DISPID goForward = 101;
constexpr DISPID navigate = 104;
constexpr DISPID stop = 106;
constexpr DISPID refresh = -550;  // DISPID_REFRESH
constexpr DISPID document = 203;
constexpr DISPID locationUrl = 211;
constexpr DISPID silent = 551;
constexpr DISPID beforeNavigate2 = 250;
constexpr DISPID navigateComplete2 = 252;
constexpr DISPID documentComplete = 259;
constexpr DISPID navigateError = 271;
}  // namespace dispid

// One counted reference to an interface, released with the holder.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    Reset();
    p_ = std::exchange(other.p_, nullptr);
    return *this;
  }
  ~ComPtr() { Reset(); }

  // Asks `from` for interface `iid`; empty when it has none.
  static ComPtr Query(IUnknown* from, REFIID iid) {
    ComPtr result;
    if (from != nullptr && FAILED(from->QueryInterface(iid, result.OutVoid()))) result.p_ = nullptr;
    return result;
  }

  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T** Out() {
    Reset();
    return &p_;
  }
  void** OutVoid() { return reinterpret_cast<void**>(Out()); }
  T* Detach() { return std::exchange(p_, nullptr); }
  void Reset() {
    if (p_ != nullptr) std::exchange(p_, nullptr)->Release();
  }

 private:
  T* p_ = nullptr;
};

// UTF-8 <-> BSTR.
std::string FromBstr(BSTR text);
BSTR ToBstr(std::string_view utf8);  // null only when out of memory

// The variant a by-reference VARIANT chain ends at.
const VARIANT& Deref(const VARIANT& v);

// A VARIANT as the program sees it, and back. ToVariant answers E_OUTOFMEMORY when a text
// cannot be allocated; `out` is then empty.
Variant FromVariant(const VARIANT& v);
HRESULT ToVariant(const Variant& in, VARIANT* out);
// The call's arguments; of more than `limit` only the first `limit` (in call order), the
// rest not read.
DispParams FromDispParams(const DISPPARAMS* params, std::size_t limit);

}  // namespace browser::win32
