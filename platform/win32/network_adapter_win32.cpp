// The first network adapter from GetAdaptersInfo.
#include <winsock2.h>
#include <windows.h>
// After windows.h.
#include <iphlpapi.h>

#include <algorithm>
#include <vector>

#include "platform/network_adapter.h"

namespace platform {

HardwareAddress FirstAdapterAddress() {
  HardwareAddress address{};
  ULONG size = 0;
  GetAdaptersInfo(nullptr, &size);
  if (size == 0) return address;
  // IP_ADAPTER_INFO holds pointers: the buffer is aligned for them.
  std::vector<IP_ADAPTER_INFO> buffer(size / sizeof(IP_ADAPTER_INFO) + 1);
  size = static_cast<ULONG>(buffer.size() * sizeof(IP_ADAPTER_INFO));
  if (GetAdaptersInfo(buffer.data(), &size) != ERROR_SUCCESS) return address;
  // The first six bytes of the address field, whatever length the adapter states.
  std::copy(buffer[0].Address, buffer[0].Address + address.size(), address.begin());
  return address;
}

}  // namespace platform
