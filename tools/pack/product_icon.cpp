/*
 * Checks and decodes the optional config/icon.png; a product without one gets neither an error nor
 * a picture. The check stops at its first problem: undecodable, then not square, then too small.
 */
#include "tools/pack/product_icon.h"

#include "tools/pack/png_check.h"

namespace pack {

void CheckProductIcon(const ProductFiles& files, Findings& findings) {
  const ProductEntry* icon = files.Find(kProductIcon);
  if (icon == nullptr) return;
  const PngCheck check = CheckPng(icon->bytes);
  // Built before the ok test; it is used only in the size errors.
  const std::string size = std::to_string(check.width) + "x" + std::to_string(check.height);
  if (!check.ok) {
    findings.Error(std::string(kProductIcon) + ": cannot be decoded (" + check.problem + ")");
  } else if (check.width != check.height) {
    findings.Error(std::string(kProductIcon) + ": " + size + "; the product's icon must be square");
  } else if (check.width < kMinIconSide) {
    findings.Error(std::string(kProductIcon) + ": " + size + "; the product's icon must be at least " +
                   std::to_string(kMinIconSide) + " pixels a side");
  }
}

std::optional<RgbaPicture> ReadProductIcon(const ProductFiles& files) {
  const ProductEntry* icon = files.Find(kProductIcon);
  if (icon == nullptr) return std::nullopt;
  RgbaPicture picture;
  std::string error;
  // A decode failure yields nothing; its reason is dropped, since CheckProductIcon has reported
  // it.
  if (!DecodePng(icon->bytes, picture, error)) return std::nullopt;
  return picture;
}

}  // namespace pack
