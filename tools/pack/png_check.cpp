/*
 * Checks whether a byte buffer is a PNG that libpng decodes in full, reading from memory and never
 * from a file. CheckPng tests the eight-byte signature first, naming another picture format
 * through OtherPictureFormat when it is absent, then runs Decode with one row buffer reused for
 * every row. A Session carries the read position, the error text and the result that ReadBytes,
 * OnError and OnWarning reach through libpng's pointers. A libpng error jumps back to the setjmp
 * in Decode, which frees the structs and answers false.
 */
#include "tools/pack/png_check.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "configuration/input_limits.h"

namespace pack {
namespace {

// Also a marker: CheckPng compares the returned problem with this exact text to append the size
// and the limits.
constexpr const char* kTooLarge = "the picture is larger than a skin may be";

// What libpng reads from and reports to. Plain data only: libpng leaves a failed read
// with longjmp, which must not skip any destructor.
struct Session {
  // The next unread byte; ReadBytes moves it forward.
  const std::uint8_t* data;
  // How many bytes remain after `data`.
  std::size_t left;
  // Filled by OnError or Decode; snprintf cuts a longer message to 255 characters and the
  // terminator.
  char problem[256];
  // Where OnWarning appends warnings and Decode records the header's values.
  PngCheck* result;
};

// libpng's read callback: it copies the next `length` bytes and consumes them. A request past the
// end raises a libpng error rather than reading beyond the buffer, e.g. 13 bytes asked with 10
// left.
void ReadBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* session = static_cast<Session*>(png_get_io_ptr(png));
  if (length > session->left) png_error(png, "the file ends early");
  std::memcpy(out, session->data, length);
  session->data += length;
  session->left -= length;
}

// Must not return to libpng: png_longjmp lands on the setjmp in Decode, which then answers false
// with this message in the session.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* session = static_cast<Session*>(png_get_error_ptr(png));
  std::snprintf(session->problem, sizeof session->problem, "%s", message);
  png_longjmp(png, 1);
}

// A warning does not stop the decode; it is only collected.
void OnWarning(png_structp png, png_const_charp message) {
  static_cast<Session*>(png_get_error_ptr(png))->result->warnings.emplace_back(message);
}

// The libpng calls; false with the reason in `session.problem`. `row` has room for the
// widest row the limits allow.
bool Decode(Session& session, png_bytep row) {
  // The session is the error pointer, so OnError and OnWarning can find it.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning);
  if (png == nullptr) {
    std::snprintf(session.problem, sizeof session.problem, "libpng cannot start");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // setjmp answers nonzero when OnError jumps back, so any later libpng error ends here too and
  // both structs are freed.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // Makes libpng read through ReadBytes from the session.
  png_set_read_fn(png, &session, ReadBytes);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  // Stored before the limit check, so a refused picture still reports its size.
  session.result->width = width;
  session.result->height = height;
  // An alpha channel in the colour type, or a tRNS chunk, counts as transparency.
  session.result->alpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                          png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  // Refused from the header, before a row is read.
  if (!configuration::PictureSizeAllowed(width, height)) png_error(png, kTooLarge);
  // An interlaced picture is read as several passes of rows and a plain one as one pass; every row
  // lands in the same buffer and is dropped.
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, row, nullptr);
  }
  // Reads the chunks after the image data up to the end chunk, so a damaged trailing chunk fails
  // as well.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

// startsWith checks the length first, so a short buffer answers false instead of reading past it;
// a BMP mark needs 26 bytes in all, and WebP needs "RIFF" at 0 and "WEBP" at 8.
std::string OtherPictureFormat(std::span<const std::uint8_t> bytes) {
  const auto startsWith = [&](std::size_t at, std::string_view magic) {
    return bytes.size() >= at + magic.size() && std::memcmp(bytes.data() + at, magic.data(), magic.size()) == 0;
  };
  if (startsWith(0, "\xFF\xD8\xFF")) return "a JPEG picture";
  if (startsWith(0, "GIF87a") || startsWith(0, "GIF89a")) return "a GIF picture";
  if (startsWith(0, "BM") && bytes.size() >= 26) return "a BMP picture";
  if (startsWith(0, "RIFF") && startsWith(8, "WEBP")) return "a WebP picture";
  return {};
}

PngCheck CheckPng(std::span<const std::uint8_t> bytes) {
  PngCheck result;
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Fewer than eight bytes, or any byte different, means no PNG.
  if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) {
    const std::string other = OtherPictureFormat(bytes);
    result.problem = other.empty() ? "no PNG signature"
                                   : "no PNG signature: the file is " + other + " named .png; save it as PNG";
    return result;
  }
  // The widest row: 16-bit RGBA at the largest side.
  std::vector<png_byte> row(static_cast<std::size_t>(configuration::kMaxPictureSide) * 8);
  // The session starts at the first byte: libpng reads and checks the signature again itself.
  Session session{bytes.data(), bytes.size(), {}, &result};
  result.ok = Decode(session, row.data());
  if (!result.ok) {
    result.problem = session.problem;
    // Only the exact size refusal gets the detail, e.g. " (5000x300; at most … a side and …
    // pixels)".
    if (result.problem == kTooLarge) {
      result.problem += " (" + std::to_string(result.width) + "x" + std::to_string(result.height) +
                        "; at most " + std::to_string(configuration::kMaxPictureSide) + " a side and " +
                        std::to_string(configuration::kMaxPicturePixels) + " pixels)";
    }
  }
  return result;
}

}  // namespace pack
