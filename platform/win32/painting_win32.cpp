// Painting with GDI, per-pixel-alpha drawing with GDI+.
#include <windows.h>
// GDI+ needs the COM declarations first.
#include <objidl.h>
#include <gdiplus.h>

#include <cstddef>

#include "platform/painting.h"
#include "platform/win32/wide.h"

namespace platform {
namespace {

// Casts between the opaque handles and GDI types; ToRect copies the four edges.
HDC Native(DcHandle dc) { return reinterpret_cast<HDC>(dc); }
DcHandle ToHandle(HDC dc) { return reinterpret_cast<DcHandle>(dc); }
RECT ToRect(const Rect& rect) { return RECT{rect.left, rect.top, rect.right, rect.bottom}; }

}  // namespace

// Both setters return the DC's previous value, so callers can restore it.
int DeviceContext::SetBkMode(int mode) { return ::SetBkMode(Native(dc_), mode); }
Colour DeviceContext::SetTextColor(Colour colour) { return ::SetTextColor(Native(dc_), colour); }

// Selection returns the previously selected object, which the caller should select back before the
// DC goes away.
FontHandle DeviceContext::SelectFont(FontHandle font) {
  return reinterpret_cast<FontHandle>(SelectObject(Native(dc_), reinterpret_cast<HFONT>(font)));
}

BitmapHandle DeviceContext::SelectBitmap(BitmapHandle bitmap) {
  return reinterpret_cast<BitmapHandle>(SelectObject(Native(dc_), reinterpret_cast<HBITMAP>(bitmap)));
}

void DeviceContext::FillRect(const Rect& rect, BrushHandle brush) {
  const RECT native = ToRect(rect);
  ::FillRect(Native(dc_), &native, reinterpret_cast<HBRUSH>(brush));
}

// The temporary brush is deleted when this returns, after the fill has used it.
void DeviceContext::FillSolidRect(const Rect& rect, Colour colour) {
  Brush brush(colour);
  FillRect(rect, brush.Handle());
}

bool DeviceContext::BitBlt(int x, int y, int width, int height, DeviceContext& source, int sourceX, int sourceY) {
  return ::BitBlt(Native(dc_), x, y, width, height, Native(source.dc_), sourceX, sourceY, SRCCOPY) != 0;
}

bool DeviceContext::StretchBlt(int x, int y, int width, int height, DeviceContext& source, int sourceX, int sourceY,
                               int sourceWidth, int sourceHeight) {
  return ::StretchBlt(Native(dc_), x, y, width, height, Native(source.dc_), sourceX, sourceY, sourceWidth, sourceHeight,
                      SRCCOPY) != 0;
}

// The length passed is in UTF-16 units of the widened text, not in UTF-8 bytes.
bool DeviceContext::TextOutUtf8(int x, int y, const std::string& text) {
  const std::wstring wide = win32::Widen(text);
  return TextOutW(Native(dc_), x, y, wide.c_str(), static_cast<int>(wide.size())) != 0;
}

int DeviceContext::DrawTextUtf8(const std::string& text, const Rect& rect, unsigned format) {
  const std::wstring wide = win32::Widen(text);
  RECT native = ToRect(rect);
  // DrawTextW's result is returned as is: the text height, or zero on failure.
  return DrawTextW(Native(dc_), wide.c_str(), static_cast<int>(wide.size()), &native, format);
}

// GetDC in the constructor is paired with ReleaseDC for the same window in the destructor.
WindowDC::WindowDC(WindowHandle window) : window_(window) { dc_ = ToHandle(GetDC(reinterpret_cast<HWND>(window))); }
WindowDC::~WindowDC() { ReleaseDC(reinterpret_cast<HWND>(window_), Native(dc_)); }

// The PAINTSTRUCT lives on the heap behind state_; BeginPaint here and EndPaint in the destructor
// must use that same structure, which is then deleted.
PaintDC::PaintDC(WindowHandle window) : window_(window), state_(new PAINTSTRUCT{}) {
  dc_ = ToHandle(BeginPaint(reinterpret_cast<HWND>(window), static_cast<PAINTSTRUCT*>(state_)));
}
PaintDC::~PaintDC() {
  auto* paint = static_cast<PAINTSTRUCT*>(state_);
  EndPaint(reinterpret_cast<HWND>(window_), paint);
  delete paint;
}

MemoryDC::MemoryDC(DeviceContext* compatibleWith) {
  // A null compatibleWith makes the memory DC compatible with the screen.
  dc_ = ToHandle(CreateCompatibleDC(compatibleWith != nullptr ? Native(compatibleWith->Handle()) : nullptr));
}
MemoryDC::~MemoryDC() {
  if (dc_ != nullptr) DeleteDC(Native(dc_));
}

Brush::Brush(Colour colour) : brush_(reinterpret_cast<BrushHandle>(CreateSolidBrush(colour))) {}
Brush::~Brush() {
  if (brush_ != nullptr) DeleteObject(reinterpret_cast<HBRUSH>(brush_));
}

Font::~Font() {
  if (font_ != nullptr) DeleteObject(reinterpret_cast<HFONT>(font_));
}

Font Font::Menu() {
  // The structure as every Windows version since 2000 knows it (without the padded
  // border width that only later ones accept).
  NONCLIENTMETRICSW metrics{};
  // For example, cbSize stops at the offset of iPaddedBorderWidth, so the trailing field is
  // excluded and older systems accept the size.
  metrics.cbSize = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) {
    // When the metrics cannot be read, a normal-weight font named by face alone stands in for the
    // menu font.
    return Font(reinterpret_cast<FontHandle>(
        CreateFontW(0, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Shell Dlg")));
  }
  return Font(reinterpret_cast<FontHandle>(CreateFontIndirectW(&metrics.lfMenuFont)));
}

Font Font::DefaultGui(int weight) {
  LOGFONTW font{};
  // The stock GUI font's description is copied and only its weight changed, so the size and face
  // stay the system's.
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
  font.lfWeight = weight;
  return Font(reinterpret_cast<FontHandle>(CreateFontIndirectW(&font)));
}

Colour GetSysColor(int index) { return ::GetSysColor(index); }

// Always 32 bits per pixel, so every row is exactly width times 4 bytes: width 3 gives (96 + 31) &
// ~31 = 96 bits, 12 bytes.
BitmapHandle CreateDibSection(DeviceContext& dc, int width, int height, void** bits) {
  BITMAPINFO info{};
  BITMAPINFOHEADER& header = info.bmiHeader;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = height;  // positive: rows run bottom-up
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  const DWORD stride = ((static_cast<DWORD>(width) * 32 + 31) & ~31u) / 8;
  header.biSizeImage = stride * static_cast<DWORD>(height);
  *bits = nullptr;
  return reinterpret_cast<BitmapHandle>(CreateDIBSection(Native(dc.Handle()), &info, DIB_RGB_COLORS, bits, nullptr, 0));
}

// graphics_ is set only when GDI+ accepts the DC; every other member checks it, so a failed
// creation makes drawing return false.
AlphaGraphics::AlphaGraphics(DeviceContext& dc) : dc_(dc) {
  Gdiplus::GpGraphics* graphics = nullptr;
  if (Gdiplus::DllExports::GdipCreateFromHDC(Native(dc.Handle()), &graphics) == Gdiplus::Ok) graphics_ = graphics;
}

AlphaGraphics::~AlphaGraphics() {
  if (graphics_ != nullptr) Gdiplus::DllExports::GdipDeleteGraphics(static_cast<Gdiplus::GpGraphics*>(graphics_));
}

void AlphaGraphics::SetSmoothingMode(int mode) {
  if (graphics_ == nullptr) return;
  Gdiplus::DllExports::GdipSetSmoothingMode(static_cast<Gdiplus::GpGraphics*>(graphics_),
                                            static_cast<Gdiplus::SmoothingMode>(mode));
}

// The image is scaled to the target rectangle and blended by its own per-pixel alpha; this goes
// through GDI+, so imaging must have been started.
bool AlphaGraphics::DrawImage(const AlphaBitmap& image, int x, int y, int width, int height) {
  if (graphics_ == nullptr) return false;
  return Gdiplus::DllExports::GdipDrawImageRectI(static_cast<Gdiplus::GpGraphics*>(graphics_),
                                                 static_cast<Gdiplus::GpImage*>(image.Native()), x, y, width,
                                                 height) == Gdiplus::Ok;
}

}  // namespace platform
