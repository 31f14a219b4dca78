#pragma once
// The automation interface as the program's own objects offer it to page script: the
// object a page reaches as window.external implements this. Each backend presents it to
// its engine (a COM IDispatch on Windows; window.external.JsCallClient on WebKit), so the
// object's code is the same on both.
#include <cstdint>
#include <string_view>

#include "browser/variant.h"

namespace browser {

// Result codes with the values of the component model's HRESULTs.
using HResult = std::int32_t;
namespace hresult {
constexpr HResult ok = 0;                                                   // S_OK
constexpr HResult notImplemented = static_cast<HResult>(0x80004001u);       // E_NOTIMPL
constexpr HResult noInterface = static_cast<HResult>(0x80004002u);          // E_NOINTERFACE
constexpr HResult fail = static_cast<HResult>(0x80004005u);                 // E_FAIL
constexpr HResult invalidArgument = static_cast<HResult>(0x80070057u);      // E_INVALIDARG
constexpr HResult unknownName = static_cast<HResult>(0x80020006u);          // DISP_E_UNKNOWNNAME
constexpr bool Succeeded(HResult result) { return result >= 0; }
}  // namespace hresult

using DispId = std::int32_t;

// How a member is called (DISPATCH_* values).
namespace dispatch {
constexpr std::uint16_t method = 0x1;
constexpr std::uint16_t propertyGet = 0x2;
constexpr std::uint16_t propertyPut = 0x4;
}  // namespace dispatch

class Dispatch {
 public:
  // Counting as the component model does; each answers the new count.
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;
  // The identifier of member `name` (UTF-8); names beyond the first are not asked for.
  virtual HResult GetIDsOfNames(std::string_view name, DispId& id) = 0;
  // Calls member `id`; `result` (may be null) receives its value.
  virtual HResult Invoke(DispId id, std::uint16_t flags, const DispParams& params, Variant* result) = 0;

 protected:
  ~Dispatch() = default;  // not deleted through this interface
};

}  // namespace browser
