// The skin button owns the pictures it is given: each distinct bitmap is deleted once,
// however many faces show it and however often the pictures are replaced (run under the
// address sanitizer, a second deletion or a leak fails the test).
#include <gtest/gtest.h>

#include "platform/image.h"
#include "ui/skin_button.h"

namespace {

platform::BitmapHandle NewBitmap() {
  // A fresh bitmap of its own each time: a 1x1 red PNG with alpha, decoded.
  static const std::uint8_t png[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
      0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4,
      0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0,
      0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
      0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  platform::Image image;
  if (!image.Load(png, sizeof png)) return nullptr;
  return image.Detach();
}

TEST(SkinButtonImages, TheSamePictureForSeveralFacesIsDeletedOnce) {
  CxSkinButton button;
  platform::BitmapHandle shared = NewBitmap();
  ASSERT_NE(shared, nullptr);
  button.SetImages(shared, shared, shared);
}

TEST(SkinButtonImages, ReplacingKeepsPicturesStillInUseAndDeletesTheRest) {
  CxSkinButton button;
  platform::BitmapHandle first = NewBitmap();
  platform::BitmapHandle second = NewBitmap();
  platform::BitmapHandle third = NewBitmap();
  button.SetImages(first, second, nullptr);
  button.SetImages(second, third, second);  // first goes, second stays
  button.SetImages(nullptr, nullptr, nullptr);
}

}  // namespace
