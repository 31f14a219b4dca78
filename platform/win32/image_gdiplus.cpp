// Pictures decoded with GDI+ from memory streams into DIB sections (top-down rows).
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstring>

#include "platform/image.h"

namespace platform {
namespace {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

// Plain casts between the opaque handle and the GDI bitmap type, with no change of ownership.
HBITMAP Native(BitmapHandle bitmap) { return reinterpret_cast<HBITMAP>(bitmap); }
BitmapHandle ToHandle(HBITMAP bitmap) { return reinterpret_cast<BitmapHandle>(bitmap); }

// A stream over a movable global copy of the bytes; the stream frees the block when
// released.
IStream* StreamOver(const std::uint8_t* data, std::size_t size) {
  // Null data or a zero size gives no stream, so Decode returns null and Image::Load or
  // AlphaBitmap::FromMemory fails.
  if (data == nullptr || size == 0) return nullptr;
  // CreateStreamOnHGlobal works over a movable global block, so the bytes are copied into one
  // rather than wrapping the caller's buffer.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (block == nullptr) return nullptr;
  void* bytes = GlobalLock(block);
  if (bytes == nullptr) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(bytes, data, size);
  GlobalUnlock(block);
  IStream* stream = nullptr;
  // Passing TRUE hands the block to the stream, which frees it on its last release; when creation
  // fails the stream never took it, so it is freed here.
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
    GlobalFree(block);
    return nullptr;
  }
  return stream;
}

GpBitmap* Decode(const std::uint8_t* data, std::size_t size) {
  IStream* stream = StreamOver(data, size);
  if (stream == nullptr) return nullptr;
  GpBitmap* bitmap = nullptr;
  // A failed decode leaves bitmap null, which skips the clone and goes straight to releasing the
  // stream.
  if (GdipCreateBitmapFromStream(stream, &bitmap) != Ok) bitmap = nullptr;
  // Decode every pixel now and keep our own copy, so the picture does not depend on the
  // stream after this call.
  GpBitmap* copy = nullptr;
  if (bitmap != nullptr) {
    UINT width = 0;
    UINT height = 0;
    GdipGetImageWidth(bitmap, &width);
    GdipGetImageHeight(bitmap, &height);
    PixelFormat format = 0;
    GdipGetImagePixelFormat(bitmap, &format);
    // The clone keeps the decoded pixel format; a zero width or height skips it and the result is
    // null.
    if (width == 0 || height == 0 ||
        GdipCloneBitmapAreaI(0, 0, static_cast<INT>(width), static_cast<INT>(height), format, bitmap,
                             &copy) != Ok) {
      copy = nullptr;
    }
    // The stream-backed bitmap is disposed before the stream is released, leaving only the clone,
    // which owns its pixels.
    GdipDisposeImage(bitmap);
  }
  stream->Release();
  return copy;
}

// Describes uncompressed rows of the given depth, first row at the top.
BITMAPINFO TopDownFormat(int width, int height, int bitsPerPixel) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows top-down: for height 10, biHeight is -10 and row 0 sits at
  // the lowest address of the bits.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

HBITMAP CreateTopDownDib(int width, int height, int bitsPerPixel, void** bits) {
  const BITMAPINFO info = TopDownFormat(width, height, bitsPerPixel);
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// Rows are padded to whole 32-bit words: width 5 at 24 bits gives (120 + 31) / 32 = 4 words, so 16
// bytes, of which 15 hold pixels.
int DibStride(int width, int bitsPerPixel) { return ((width * bitsPerPixel + 31) / 32) * 4; }

}  // namespace

void DeleteBitmap(BitmapHandle bitmap) {
  if (bitmap != nullptr) DeleteObject(Native(bitmap));
}

bool Image::Load(const std::uint8_t* data, std::size_t size) {
  Destroy();
  GpBitmap* decoded = Decode(data, size);
  if (decoded == nullptr) return false;
  UINT width = 0;
  UINT height = 0;
  PixelFormat format = 0;
  GdipGetImageWidth(decoded, &width);
  GdipGetImageHeight(decoded, &height);
  GdipGetImagePixelFormat(decoded, &format);
  // Any alpha in the source picks a 32-bit DIB; everything else is converted to 24 bits.
  const bool hasAlpha = (format & PixelFormatAlpha) != 0;
  const int bitsPerPixel = hasAlpha ? 32 : 24;
  void* bits = nullptr;
  HBITMAP dib = CreateTopDownDib(static_cast<int>(width), static_cast<int>(height), bitsPerPixel, &bits);
  bool ok = dib != nullptr;
  if (ok) {
    // Alpha values as stored (ARGB, not premultiplied), written straight into the DIB.
    BitmapData target{};
    target.Width = width;
    target.Height = height;
    // The stride must equal the DIB's own row padding so that GDI+ writes each row where the DIB
    // section expects it.
    target.Stride = DibStride(static_cast<int>(width), bitsPerPixel);
    target.PixelFormat = hasAlpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
    target.Scan0 = bits;
    GpRect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    // With ImageLockModeUserInputBuf GDI+ converts the pixels into the caller's buffer, here the
    // DIB's bits, so the DIB is filled without an extra copy; unlocking a read lock writes nothing
    // back.
    ok = GdipBitmapLockBits(decoded, &all, ImageLockModeRead | ImageLockModeUserInputBuf,
                            target.PixelFormat, &target) == Ok;
    if (ok) GdipBitmapUnlockBits(decoded, &target);
  }
  GdipDisposeImage(decoded);
  // Destroy already ran, so on failure the Image is left empty; the half-built DIB is deleted
  // here.
  if (!ok) {
    if (dib != nullptr) DeleteObject(dib);
    return false;
  }
  // The members change only on success, after the DIB is complete.
  bitmap_ = ToHandle(dib);
  width_ = static_cast<int>(width);
  height_ = static_cast<int>(height);
  bitsPerPixel_ = bitsPerPixel;
  return true;
}

// Unlike Image::Load, the decoded GDI+ bitmap is kept as is and owned by the AlphaBitmap, whose
// destructor disposes it.
std::unique_ptr<AlphaBitmap> AlphaBitmap::FromMemory(const std::uint8_t* data, std::size_t size) {
  GpBitmap* decoded = Decode(data, size);
  if (decoded == nullptr) return nullptr;
  UINT width = 0;
  UINT height = 0;
  GdipGetImageWidth(decoded, &width);
  GdipGetImageHeight(decoded, &height);
  return std::unique_ptr<AlphaBitmap>(
      new AlphaBitmap(decoded, static_cast<int>(width), static_cast<int>(height)));
}

AlphaBitmap::~AlphaBitmap() { GdipDisposeImage(static_cast<GpBitmap*>(native_)); }

std::uint32_t AlphaBitmap::PixelAt(int x, int y) const {
  ARGB colour = 0;
  // The call's status is not checked; colour starts at 0, which is what the caller gets back when
  // GDI+ leaves it unchanged.
  GdipBitmapGetPixel(static_cast<GpBitmap*>(native_), x, y, &colour);
  return colour;
}

BitmapHandle CutBitmap(BitmapHandle source, int x, int y, int width, int height) {
  // GetObject fills the whole DIBSECTION only for a DIB section, so plain device-dependent bitmaps
  // and non-positive sizes return null.
  DIBSECTION section{};
  if (source == nullptr || width <= 0 || height <= 0 ||
      GetObjectW(Native(source), sizeof(section), &section) != sizeof(section)) {
    return nullptr;
  }
  HDC screen = GetDC(nullptr);
  HDC from = CreateCompatibleDC(screen);
  HDC to = CreateCompatibleDC(from);
  // The screen DC is only needed to create the memory DCs and is released at once.
  ReleaseDC(nullptr, screen);
  void* bits = nullptr;
  // Same pixel format as the source, so the copy keeps every byte, alpha included.
  HBITMAP piece = CreateTopDownDib(width, height, section.dsBm.bmBitsPixel, &bits);
  if (piece != nullptr) {
    // The previous objects are selected back before the DCs are deleted, so neither bitmap stays
    // selected into a DC being destroyed.
    HGDIOBJ oldFrom = SelectObject(from, Native(source));
    HGDIOBJ oldTo = SelectObject(to, piece);
    BitBlt(to, 0, 0, width, height, from, x, y, SRCCOPY);
    SelectObject(to, oldTo);
    SelectObject(from, oldFrom);
  }
  DeleteDC(to);
  DeleteDC(from);
  // Null when the piece could not be created; otherwise the caller owns the new bitmap and frees
  // it with DeleteBitmap.
  return ToHandle(piece);
}

BitmapPixels ReadBitmap(BitmapHandle bitmap) {
  BitmapPixels pixels;
  DIBSECTION section{};
  if (bitmap == nullptr || GetObjectW(Native(bitmap), sizeof(section), &section) != sizeof(section) ||
      (section.dsBm.bmBitsPixel != 24 && section.dsBm.bmBitsPixel != 32)) {
    return pixels;
  }
  const int width = section.dsBm.bmWidth;
  const int height = section.dsBm.bmHeight;
  const int bitsPerPixel = section.dsBm.bmBitsPixel;
  // GetObject reports a DIB section's height without its row order, so the rows are asked
  // for top-down, in the bitmap's own format (alpha bytes copied as they are).
  BITMAPINFO info = TopDownFormat(width, height, bitsPerPixel);
  const int stride = DibStride(width, bitsPerPixel);
  // One buffer of stride times height bytes, matching the top-down format passed to GetDIBits.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stride) * height);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, Native(bitmap), 0, static_cast<UINT>(height), bytes.data(), &info,
                             DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  // A partial read also returns the empty result, with width and height left unset.
  if (rows != height) return pixels;
  pixels.width = width;
  pixels.height = height;
  pixels.bitsPerPixel = bitsPerPixel;
  const int bytesPerPixel = bitsPerPixel / 8;
  pixels.argb.reserve(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* line = bytes.data() + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = line + static_cast<std::ptrdiff_t>(x) * bytesPerPixel;
      // Bytes are stored blue, green, red, then alpha for 32 bits; 24-bit pixels count as opaque.
      // For the bytes 10 20 30 80 (hex) the packed value is 0x80302010.
      const std::uint32_t alpha = bytesPerPixel == 4 ? p[3] : 0xFF;
      pixels.argb.push_back((alpha << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0]);
    }
  }
  return pixels;
}

}  // namespace platform
