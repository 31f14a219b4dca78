// Painting with cairo and Pango. Bitmaps are cairo image surfaces; a copy (BitBlt) shows a
// picture's own colours, opaque, as a 1:1 copy onto a window does.
#include <gtk/gtk.h>

#include <algorithm>

#include "platform/gtk/window_impl.h"
#include "platform/painting.h"

// A brush holds only a colour, and FillRect paints it through FillSolidRect.
struct platform::NativeBrush {
  Colour colour;
};

// Holds a Pango description that Font's destructor frees.
struct platform::NativeFont {
  PangoFontDescription* description;
};

namespace platform {
namespace {

cairo_surface_t* Surface(BitmapHandle bitmap) { return reinterpret_cast<cairo_surface_t*>(bitmap); }

// Colour channels run 0 to 255 and cairo takes 0.0 to 1.0, hence the division. The source set here
// is always opaque.
void SetColour(cairo_t* cr, Colour colour) {
  cairo_set_source_rgb(cr, RedOf(colour) / 255.0, GreenOf(colour) / 255.0, BlueOf(colour) / 255.0);
}

// The rectangle (x, y, width, height) of a picture as opaque pixels in their own colours
// (undoing cairo's premultiplication); parts outside the picture come out black.
cairo_surface_t* OpaqueCopy(cairo_surface_t* source, int x, int y, int width, int height) {
  // The copy is RGB24, so what BitBlt and StretchBlt paint carries no alpha. Every pixel of it is
  // written below.
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_surface_flush(source);
  cairo_surface_flush(copy);
  const int sourceWidth = cairo_image_surface_get_width(source);
  const int sourceHeight = cairo_image_surface_get_height(source);
  const bool hasAlpha = cairo_image_surface_get_format(source) == CAIRO_FORMAT_ARGB32;
  const unsigned char* from = cairo_image_surface_get_data(source);
  unsigned char* to = cairo_image_surface_get_data(copy);
  const int fromStride = cairo_image_surface_get_stride(source);
  const int toStride = cairo_image_surface_get_stride(copy);
  for (int row = 0; row < height; ++row) {
    auto* target = reinterpret_cast<std::uint32_t*>(to + static_cast<std::ptrdiff_t>(row) * toStride);
    const int sourceRow = y + row;
    for (int column = 0; column < width; ++column) {
      const int sourceColumn = x + column;
      std::uint32_t pixel = 0;
      // Coordinates outside the source keep pixel 0, which becomes opaque black.
      if (sourceRow >= 0 && sourceRow < sourceHeight && sourceColumn >= 0 && sourceColumn < sourceWidth) {
        pixel = reinterpret_cast<const std::uint32_t*>(from + static_cast<std::ptrdiff_t>(sourceRow) *
                                                                  fromStride)[sourceColumn];
        const std::uint32_t alpha = pixel >> 24;
        // Unpremultiplies with rounding: alpha 64 and a stored green of 32 give (32*255+32)/64 =
        // 128. Alpha 0 and 255 keep the stored channels.
        if (hasAlpha && alpha != 0 && alpha != 255) {
          auto channel = [&](int shift) { return (((pixel >> shift) & 0xFF) * 255 + alpha / 2) / alpha << shift; };
          pixel = channel(16) | channel(8) | channel(0);
        }
      }
      target[column] = pixel | 0xFF000000u;
    }
  }
  // Tells cairo the bytes were written directly, so painting from the copy uses them.
  cairo_surface_mark_dirty(copy);
  return copy;
}

PangoFontDescription* DefaultFont() {
  // Built once on first use and never freed. Text drawing uses it whenever no font is selected.
  static PangoFontDescription* font = pango_font_description_from_string("Sans 9");
  return font;
}

}  // namespace

// These setters only record state in NativeDC for TextOutUtf8 and DrawTextUtf8 to read later, and
// each returns the earlier value.
int DeviceContext::SetBkMode(int mode) {
  const int previous = dc_->bkMode;
  dc_->bkMode = mode;
  return previous;
}

Colour DeviceContext::SetTextColor(Colour colour) {
  const Colour previous = dc_->textColour;
  dc_->textColour = colour;
  return previous;
}

// Only the pointer is stored and nothing here frees it, so the font must stay alive while it is
// selected.
FontHandle DeviceContext::SelectFont(FontHandle font) {
  FontHandle previous = dc_->font;
  dc_->font = font;
  return previous;
}

// Selecting a bitmap replaces the drawing context: a context this DC created is destroyed, and a
// new one is made on the bitmap's surface. Selecting null leaves cr null, so later drawing calls
// return early. The earlier selection is returned so the caller can restore it.
BitmapHandle DeviceContext::SelectBitmap(BitmapHandle bitmap) {
  auto previous = reinterpret_cast<BitmapHandle>(dc_->selected);
  if (dc_->cr != nullptr && dc_->ownsCr) cairo_destroy(dc_->cr);
  dc_->cr = nullptr;
  dc_->ownsCr = false;
  dc_->selected = Surface(bitmap);
  if (dc_->selected != nullptr) {
    dc_->cr = cairo_create(dc_->selected);
    dc_->ownsCr = true;
  }
  return previous;
}

void DeviceContext::FillRect(const Rect& rect, BrushHandle brush) {
  // A null brush draws nothing.
  if (dc_->cr == nullptr || brush == nullptr) return;
  FillSolidRect(rect, brush->colour);
}

void DeviceContext::FillSolidRect(const Rect& rect, Colour colour) {
  if (dc_->cr == nullptr) return;
  // Saving and restoring keeps the colour change out of later drawing on the same context.
  cairo_save(dc_->cr);
  SetColour(dc_->cr, colour);
  cairo_rectangle(dc_->cr, rect.left, rect.top, rect.Width(), rect.Height());
  cairo_fill(dc_->cr);
  cairo_restore(dc_->cr);
}

bool DeviceContext::BitBlt(int x, int y, int width, int height, DeviceContext& source, int sourceX, int sourceY) {
  cairo_surface_t* from = source.dc_->selected;
  // Fails for a non-positive size, when there is no destination context, or when the source DC has
  // no bitmap selected.
  if (dc_->cr == nullptr || from == nullptr || width <= 0 || height <= 0) return false;
  // Drawing from an opaque copy means the source's alpha never blends in; SOURCE then replaces the
  // destination pixels inside the clip.
  cairo_surface_t* copy = OpaqueCopy(from, sourceX, sourceY, width, height);
  cairo_save(dc_->cr);
  cairo_rectangle(dc_->cr, x, y, width, height);
  cairo_clip(dc_->cr);
  cairo_set_operator(dc_->cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(dc_->cr, copy, x, y);
  cairo_paint(dc_->cr);
  cairo_restore(dc_->cr);
  cairo_surface_destroy(copy);
  return true;
}

bool DeviceContext::StretchBlt(int x, int y, int width, int height, DeviceContext& source, int sourceX, int sourceY,
                               int sourceWidth, int sourceHeight) {
  cairo_surface_t* from = source.dc_->selected;
  if (dc_->cr == nullptr || from == nullptr || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) {
    return false;
  }
  // Only the source rectangle is copied, and the scale maps it onto the destination: 10 source
  // pixels drawn onto 30 give scale 3, so each source pixel covers three.
  cairo_surface_t* copy = OpaqueCopy(from, sourceX, sourceY, sourceWidth, sourceHeight);
  cairo_t* cr = dc_->cr;
  cairo_save(cr);
  cairo_rectangle(cr, x, y, width, height);
  cairo_clip(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, static_cast<double>(width) / sourceWidth, static_cast<double>(height) / sourceHeight);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, copy, 0, 0);
  // Nearest pixels and repeated edges, as Windows' stretch copies pixels.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(copy);
  return true;
}

bool DeviceContext::TextOutUtf8(int x, int y, const std::string& text) {
  if (dc_->cr == nullptr) return false;
  // Empty text succeeds without drawing; with no context the call fails.
  if (text.empty()) return true;
  cairo_t* cr = dc_->cr;
  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_layout_set_font_description(layout, dc_->font != nullptr ? dc_->font->description : DefaultFont());
  // Single-paragraph mode shows line breaks as glyphs, so the text stays on one line.
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  cairo_save(cr);
  // In opaque mode the background box covers exactly the laid-out text before the text is drawn
  // over it.
  if (dc_->bkMode == bk::opaque) {
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    SetColour(cr, dc_->bkColour);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
  }
  SetColour(cr, dc_->textColour);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
  return true;
}

// Returns the text height in pixels, or 0 when nothing is drawn. dt::right overrides dt::center
// because it is tested last. Vertical centring applies only together with dt::singleLine. Example:
// a 100-wide rect at left 0 with 40-wide text and dt::center gives x = 30.
int DeviceContext::DrawTextUtf8(const std::string& text, const Rect& rect, unsigned format) {
  if (dc_->cr == nullptr || text.empty()) return 0;
  cairo_t* cr = dc_->cr;
  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_layout_set_font_description(layout, dc_->font != nullptr ? dc_->font->description : DefaultFont());
  if ((format & dt::singleLine) != 0) pango_layout_set_single_paragraph_mode(layout, TRUE);
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  int x = rect.left;
  if ((format & dt::center) != 0) x = rect.left + (rect.Width() - width) / 2;
  if ((format & dt::right) != 0) x = rect.right - width;
  int y = rect.top;
  if ((format & dt::singleLine) != 0 && (format & dt::vcenter) != 0) y = rect.top + (rect.Height() - height) / 2;
  cairo_save(cr);
  // Clipping to rect keeps text larger than it inside it.
  cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
  cairo_clip(cr);
  if (dc_->bkMode == bk::opaque) {
    SetColour(cr, dc_->bkColour);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
  }
  SetColour(cr, dc_->textColour);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
  return height;
}

// Outside a paint cycle there is nothing to draw on: the window's drawing happens when it
// is painted.
WindowDC::WindowDC(WindowHandle window) : window_(window) {
  // The cairo context is borrowed, and the destructor deletes only the NativeDC.
  dc_ = new NativeDC;
  detail::WindowImpl* impl = detail::WindowImpl::Of(window);
  if (impl != nullptr) dc_->cr = detail::PaintContextFor(*impl);
}
WindowDC::~WindowDC() { delete dc_; }

PaintDC::PaintDC(WindowHandle window) : window_(window) {
  dc_ = new NativeDC;
  detail::WindowImpl* impl = detail::WindowImpl::Of(window);
  // Takes the window's paint context as it stands now; like WindowDC, this DC never destroys it.
  if (impl != nullptr) dc_->cr = impl->paintCr;
}
PaintDC::~PaintDC() { delete dc_; }

MemoryDC::MemoryDC(DeviceContext*) {
  dc_ = new NativeDC;
  // A memory DC starts with no bitmap and no context, so drawing needs SelectBitmap first. The
  // destructor destroys only a context this DC created.
  dc_->memory = true;
}
MemoryDC::~MemoryDC() {
  if (dc_->cr != nullptr && dc_->ownsCr) cairo_destroy(dc_->cr);
  delete dc_;
}

Brush::Brush(Colour colour) : brush_(new NativeBrush{colour}) {}
Brush::~Brush() { delete brush_; }

Font::~Font() {
  if (font_ == nullptr) return;
  pango_font_description_free(font_->description);
  delete font_;
}

Font Font::Menu() {
  gchar* name = nullptr;
  // Uses GTK's configured interface font name, falling back to "Sans 9" when there are no settings
  // or no name. g_object_get hands back a copy, which is freed once parsed.
  if (GtkSettings* settings = gtk_settings_get_default()) g_object_get(settings, "gtk-font-name", &name, nullptr);
  PangoFontDescription* description = pango_font_description_from_string(name != nullptr ? name : "Sans 9");
  g_free(name);
  return Font(new NativeFont{description});
}

Font Font::DefaultGui(int weight) {
  Font font = Menu();
  // The weight is cast straight to PangoWeight, so it must be on Pango's scale (400 normal, 700
  // bold).
  pango_font_description_set_weight(font.font_->description, static_cast<PangoWeight>(weight));
  return font;
}

Colour GetSysColor(int index) {
  // Only button face and button text have their own values; any other index gives black.
  switch (index) {
    case sysColor::buttonFace:
      return Rgb(240, 240, 240);
    case sysColor::buttonText:
      return Rgb(0, 0, 0);
    default:
      return Rgb(0, 0, 0);
  }
}

// Makes a zeroed premultiplied ARGB32 surface and returns its pixel memory in bits. bits stays
// null when the size is non-positive or cairo cannot create the surface.
BitmapHandle CreateDibSection(DeviceContext&, int width, int height, void** bits) {
  *bits = nullptr;
  if (width <= 0 || height <= 0) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // Flushing before the pixel pointer is handed out means no cairo drawing is still pending on
  // memory the caller will write.
  cairo_surface_flush(surface);
  *bits = cairo_image_surface_get_data(surface);
  return reinterpret_cast<BitmapHandle>(surface);
}

// cairo draws premultiplied, as a layer wants it.
AlphaGraphics::AlphaGraphics(DeviceContext& dc) : dc_(dc) {
  NativeDC* native = dc.Handle();
  if (native->selected != nullptr) cairo_surface_mark_dirty(native->selected);
  graphics_ = native->cr;
}

AlphaGraphics::~AlphaGraphics() {
  NativeDC* native = dc_.Handle();
  if (native->selected != nullptr) cairo_surface_flush(native->selected);
}

void AlphaGraphics::SetSmoothingMode(int) {}

bool AlphaGraphics::DrawImage(const AlphaBitmap& image, int x, int y, int width, int height) {
  auto* cr = static_cast<cairo_t*>(graphics_);
  // Fails without a context or with an empty picture. Otherwise the whole picture is scaled into
  // width by height and blended OVER what is there, using its alpha.
  if (cr == nullptr || image.Width() <= 0 || image.Height() <= 0) return false;
  cairo_save(cr);
  cairo_rectangle(cr, x, y, width, height);
  cairo_clip(cr);
  cairo_translate(cr, x, y);
  // Example: a 16 by 16 picture drawn at 32 by 32 gets scale 2 on both axes.
  cairo_scale(cr, static_cast<double>(width) / image.Width(), static_cast<double>(height) / image.Height());
  cairo_set_source_surface(cr, static_cast<cairo_surface_t*>(image.Native()), 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_paint(cr);
  cairo_restore(cr);
  return true;
}

namespace detail {
// WindowDC reads the paint context through this, so it sees whatever paintCr holds when the DC is
// made.
cairo_t* PaintContextFor(WindowImpl& impl) { return impl.paintCr; }
}  // namespace detail

}  // namespace platform
