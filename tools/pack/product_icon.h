#pragma once
// The product's own icon, config/icon.png: optional; square, at least 256 px a side.
#include <optional>
#include <string>

#include "tools/pack/findings.h"
#include "tools/pack/icon_images.h"
#include "tools/pack/product_files.h"

namespace pack {

inline constexpr const char* kProductIcon = "config/icon.png";
inline constexpr std::uint32_t kMinIconSide = 256;

// Refuses an icon that does not decode, is not square or is smaller than kMinIconSide.
void CheckProductIcon(const ProductFiles& files, Findings& findings);

// The decoded icon; nothing when the product has none (or it does not decode: the check
// has refused it then).
std::optional<RgbaPicture> ReadProductIcon(const ProductFiles& files);

}  // namespace pack
