#pragma once
// How much outside input the program and launcher-pack take: larger values are refused
// before any work is spent on them, so that a damaged or hostile package cannot make a
// start run out of memory or time.
#include <cstddef>
#include <cstdint>

namespace configuration {

// Records of each list (linkCount, menuCount, picCount, gameButtonCount). Every record
// becomes a window or a picture: a link is a button with two bitmaps or a web view, a
// game button a window with three bitmaps. Windows gives a process 10,000 window and
// 10,000 GDI handles, so a thousand records of every list stay well inside that, and far
// above any skin (the demo has a few of each). A larger count is refused like a
// linkCount below 1: the configuration is not taken.
inline constexpr std::int32_t kMaxRecords = 1000;

// Bytes of config/cg.txt. With every record the counts allow written out, each text at
// its full field width, the file is about 1 MB; twice that leaves room for comments.
inline constexpr std::size_t kMaxConfigTextBytes = 2u << 20;

// Pictures: the launcher face is at most one screen (a 4K screen is 8.3 million pixels),
// the skin sheet a few hundred pieces. 16 million pixels of 4 bytes make a 64 MiB bitmap,
// which the 32-bit program can still allocate in one piece; cairo takes at most 32,767
// pixels a side and GDI+ refuses bitmaps of 2 GB or more, so 16,384 a side keeps both
// decoders inside what they accept.
inline constexpr std::int64_t kMaxPictureSide = 16384;
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{16} << 20;
// Bytes of one picture entry: no larger than the bitmap of the largest picture allowed
// (real skins are a few hundred kilobytes). Refused before it is inflated.
inline constexpr std::size_t kMaxPictureEntryBytes = 64u << 20;

// True when a picture (or a piece cut from one) of this size is within the limits.
constexpr bool PictureSizeAllowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

}  // namespace configuration
