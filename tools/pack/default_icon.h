#pragma once
// The launcher's built-in icon as a 256-pixel PNG, for packages of products without
// config/icon.png.
#include <cstdint>
#include <span>

namespace pack {

std::span<const std::uint8_t> DefaultIconPng();

}  // namespace pack
