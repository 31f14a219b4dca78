// The first network adapter from the kernel's interface list (getifaddrs, link level).
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <climits>

#include "platform/network_adapter.h"

namespace platform {

// Among non-loopback link-level entries with a nonzero address, the lowest interface index wins in
// any list order; indexes 3 then 2 yield index 2's address.
HardwareAddress FirstAdapterAddress() {
  HardwareAddress address{};
  ifaddrs* list = nullptr;
  // On failure, or when no entry qualifies, the all-zero address is answered.
  if (getifaddrs(&list) != 0) return address;
  int firstIndex = INT_MAX;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET) continue;
    if ((entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
    const std::size_t length = std::min<std::size_t>(link->sll_halen, address.size());
    if (length == 0 || std::all_of(link->sll_addr, link->sll_addr + length, [](unsigned char b) { return b == 0; })) {
      continue;
    }
    if (link->sll_ifindex >= firstIndex) continue;
    firstIndex = link->sll_ifindex;
    // Cleared first so a shorter address keeps no bytes of an earlier, longer one.
    address.fill(0);
    std::copy(link->sll_addr, link->sll_addr + length, address.begin());
  }
  freeifaddrs(list);
  return address;
}

}  // namespace platform
