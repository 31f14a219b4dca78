#pragma once
// The page bridge's base object: automation counting that never frees the object (its owner
// deletes it), and no members. Bridges that offer members derive from it.
#include <atomic>
#include <cstdint>

#include "browser/dispatch.h"

class ClientCall : public browser::Dispatch {
 public:
  std::uint32_t AddRef() override;
  // Counts down to 0 and no further; never deletes.
  std::uint32_t Release() override;
  browser::HResult GetIDsOfNames(std::string_view name, browser::DispId& id) override;
  browser::HResult Invoke(browser::DispId id, std::uint16_t flags, const browser::DispParams& params,
                          browser::Variant* result) override;

 protected:
  ~ClientCall() = default;

 private:
  std::atomic<std::int32_t> refCount_{1};
};
