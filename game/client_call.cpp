/*
 * Atomic counting that starts at 1 and never frees the object; name lookup and invocation both
 * answer notImplemented.
 */
#include "game/client_call.h"

std::uint32_t ClientCall::AddRef() { return static_cast<std::uint32_t>(++refCount_); }

std::uint32_t ClientCall::Release() {
  // The compare-exchange loop stops at zero, so an extra Release answers 0 instead of going
  // negative.
  std::int32_t count = refCount_.load();
  while (count > 0 && !refCount_.compare_exchange_weak(count, count - 1)) {
  }
  return static_cast<std::uint32_t>(count > 0 ? count - 1 : 0);
}

browser::HResult ClientCall::GetIDsOfNames(std::string_view, browser::DispId&) {
  return browser::hresult::notImplemented;
}

browser::HResult ClientCall::Invoke(browser::DispId, std::uint16_t, const browser::DispParams&, browser::Variant*) {
  return browser::hresult::notImplemented;
}
