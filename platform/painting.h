#pragma once
// Painting: device contexts (a window's, a paint cycle's, memory ones holding a bitmap),
// solid fills, 1:1 bitmap copies, text, fonts, brushes, system colours, 32-bit
// device-independent bitmaps and per-pixel-alpha drawing of decoded pictures.
#include <cstdint>
#include <string>

#include "platform/geometry.h"
#include "platform/image.h"
#include "platform/window_handle.h"

namespace platform {

struct NativeDC;  // HDC; the GTK backend's drawing state
using DcHandle = NativeDC*;
struct NativeBrush;
using BrushHandle = NativeBrush*;
struct NativeFont;
using FontHandle = NativeFont*;

// Background modes for text.
namespace bk {
constexpr int transparent = 1;
constexpr int opaque = 2;
}  // namespace bk

// Text format flags (DrawText).
namespace dt {
constexpr unsigned left = 0x0;
constexpr unsigned center = 0x1;
constexpr unsigned right = 0x2;
constexpr unsigned vcenter = 0x4;
constexpr unsigned singleLine = 0x20;
}  // namespace dt

// System colour indices (GetSysColor).
namespace sysColor {
constexpr int buttonFace = 15;
constexpr int buttonText = 18;
}  // namespace sysColor

// A device context borrowed from whoever made it; the classes below make their own.
class DeviceContext {
 public:
  explicit DeviceContext(DcHandle dc) : dc_(dc) {}
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;
  virtual ~DeviceContext() = default;

  DcHandle Handle() const { return dc_; }
  int SetBkMode(int mode);                         // answers the previous mode
  Colour SetTextColor(Colour colour);              // answers the previous colour
  FontHandle SelectFont(FontHandle font);          // answers the previous font
  BitmapHandle SelectBitmap(BitmapHandle bitmap);  // memory contexts; answers the previous
  void FillRect(const Rect& rect, BrushHandle brush);
  void FillSolidRect(const Rect& rect, Colour colour);
  // Copies width x height pixels from `source` at (sourceX, sourceY) to (x, y), as they are.
  bool BitBlt(int x, int y, int width, int height, DeviceContext& source, int sourceX, int sourceY);
  // Copies (sourceWidth x sourceHeight) of `source` onto (x, y, width, height), stretched or
  // shrunk to fit (StretchBlt, SRCCOPY).
  bool StretchBlt(int x, int y, int width, int height, DeviceContext& source, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight);
  // Draws UTF-8 text with its top-left corner at (x, y), unclipped (TextOut).
  bool TextOutUtf8(int x, int y, const std::string& text);
  // Draws UTF-8 text in `rect` with dt:: flags; answers the text's height.
  int DrawTextUtf8(const std::string& text, const Rect& rect, unsigned format);

 protected:
  DeviceContext() = default;
  DcHandle dc_ = nullptr;
};

// The client area of a window, outside a paint cycle (GetDC / ReleaseDC).
class WindowDC : public DeviceContext {
 public:
  explicit WindowDC(WindowHandle window);
  ~WindowDC() override;

 private:
  WindowHandle window_;
};

// One paint cycle of a window (BeginPaint / EndPaint), in its wm::paint handler.
class PaintDC : public DeviceContext {
 public:
  explicit PaintDC(WindowHandle window);
  ~PaintDC() override;

 private:
  WindowHandle window_;
  void* state_ = nullptr;
};

// A memory context compatible with another (CreateCompatibleDC), deleted with the object;
// a bitmap selected into it stays the caller's.
class MemoryDC : public DeviceContext {
 public:
  // GTK: `compatibleWith` is not honoured; the context draws into the bitmap selected.
  explicit MemoryDC(DeviceContext* compatibleWith);
  ~MemoryDC() override;
};

// A solid brush (CreateSolidBrush), deleted with the object.
class Brush {
 public:
  Brush() = default;
  explicit Brush(Colour colour);
  Brush(const Brush&) = delete;
  Brush& operator=(const Brush&) = delete;
  ~Brush();
  BrushHandle Handle() const { return brush_; }

 private:
  BrushHandle brush_ = nullptr;
};

// A font, deleted with the object.
class Font {
 public:
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font();
  // The menu font: Windows' non-client metrics; GTK: the desktop's font (gtk-font-name).
  static Font Menu();
  // The default GUI font (DEFAULT_GUI_FONT) with the given weight (400 normal, 700 bold).
  static Font DefaultGui(int weight);
  Font(Font&& other) noexcept : font_(other.font_) { other.font_ = nullptr; }
  FontHandle Handle() const { return font_; }

 private:
  explicit Font(FontHandle font) : font_(font) {}
  FontHandle font_ = nullptr;
};

Colour GetSysColor(int index);

// A 32-bit device-independent bitmap of width x height with rows bottom-up, for drawing
// with per-pixel alpha; `bits` receives its 4 x width x height bytes. Null on failure.
// GTK: `dc` is not honoured.
BitmapHandle CreateDibSection(DeviceContext& dc, int width, int height, void** bits);

// Per-pixel-alpha drawing onto the bitmap selected into a memory context (a GDI+ surface;
// cairo). What it draws is stored premultiplied by alpha.
class AlphaGraphics {
 public:
  explicit AlphaGraphics(DeviceContext& dc);
  AlphaGraphics(const AlphaGraphics&) = delete;
  AlphaGraphics& operator=(const AlphaGraphics&) = delete;
  ~AlphaGraphics();
  // Smoothing modes (GDI+ values); not honoured on GTK.
  static constexpr int kSmoothingNone = 3;
  void SetSmoothingMode(int mode);
  // Draws the picture over what is there (source over) into (x, y, width, height).
  bool DrawImage(const AlphaBitmap& image, int x, int y, int width, int height);

 private:
  void* graphics_ = nullptr;
  DeviceContext& dc_;
};

}  // namespace platform
