// The skin button owns the pictures it is given: each distinct bitmap is deleted once,
// however many faces show it and however often the pictures are replaced. The GTK
// backend's bitmaps are cairo surfaces: the test holds a reference of its own to each and
// reads the count the button leaves (under the address sanitizer a second deletion or a
// leak fails too).
#include <cairo.h>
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

// A new bitmap the test keeps a reference of its own to, beside the one it hands over.
cairo_surface_t* Watched(platform::BitmapHandle bitmap) {
  auto* surface = reinterpret_cast<cairo_surface_t*>(bitmap);
  if (surface != nullptr) cairo_surface_reference(surface);
  return surface;
}

// References left besides the test's own: 1 while the button holds the bitmap, 0 once it let go.
unsigned HeldBesidesTheTest(cairo_surface_t* surface) { return cairo_surface_get_reference_count(surface) - 1; }

TEST(SkinButtonImages, TheSamePictureForSeveralFacesIsDeletedOnce) {
  platform::BitmapHandle shared = NewBitmap();
  cairo_surface_t* surface = Watched(shared);
  ASSERT_NE(surface, nullptr);
  {
    CxSkinButton button;
    button.SetImages(shared, shared, shared);
    EXPECT_EQ(HeldBesidesTheTest(surface), 1u);
  }
  EXPECT_EQ(HeldBesidesTheTest(surface), 0u);
  cairo_surface_destroy(surface);
}

TEST(SkinButtonImages, ReplacingKeepsPicturesStillInUseAndDeletesTheRest) {
  CxSkinButton button;
  platform::BitmapHandle first = NewBitmap();
  platform::BitmapHandle second = NewBitmap();
  platform::BitmapHandle third = NewBitmap();
  cairo_surface_t* surfaces[] = {Watched(first), Watched(second), Watched(third)};
  for (cairo_surface_t* surface : surfaces) ASSERT_NE(surface, nullptr);
  button.SetImages(first, second, nullptr);
  EXPECT_EQ(HeldBesidesTheTest(surfaces[0]), 1u);
  EXPECT_EQ(HeldBesidesTheTest(surfaces[1]), 1u);
  button.SetImages(second, third, second);  // first goes, second stays
  EXPECT_EQ(HeldBesidesTheTest(surfaces[0]), 0u);
  EXPECT_EQ(HeldBesidesTheTest(surfaces[1]), 1u);
  EXPECT_EQ(HeldBesidesTheTest(surfaces[2]), 1u);
  button.SetImages(nullptr, nullptr, nullptr);
  for (cairo_surface_t* surface : surfaces) {
    EXPECT_EQ(HeldBesidesTheTest(surface), 0u);
    cairo_surface_destroy(surface);
  }
}

}  // namespace
