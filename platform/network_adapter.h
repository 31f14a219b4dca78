#pragma once
// The machine's first network adapter as the system lists it.
#include <array>
#include <cstdint>

namespace platform {

using HardwareAddress = std::array<std::uint8_t, 6>;

// The first six bytes of the first adapter's hardware address (zero-filled when shorter);
// six zero bytes when there is no adapter or the list cannot be read. Windows: the first
// adapter GetAdaptersInfo reports. Linux: the first interface in the kernel's order (by
// interface index) that is not a loopback and has a hardware address that is not all zero.
HardwareAddress FirstAdapterAddress();

}  // namespace platform
