/*
 * Turns the eight frame piece sizes into the window's geometry: the hit code a screen point gets,
 * the sizing command that follows from it, where each piece is painted, and where the browser,
 * caption buttons, logo and caption text sit. The functions keep no state and read sizes only
 * through FramePieces and its caption height. Sums with configured positions are done in 64 bits
 * before FittingRect or ClampCoordinate sees them, so an int addition never wraps.
 */
#include "game/frame_geometry.h"

#include "game/fitting_rect.h"
#include "platform/messages.h"

namespace game {

using platform::Point;
using platform::Rect;
using platform::Size;
namespace ht = platform::ht;

// Corners are tested before the sides, so a point inside both a corner's box and a side strip
// resizes diagonally. For example, with topLeft 10 by 30 and a window at left 100, top 0, the
// point (105, 20) gives topLeft even though it also lies in the left strip.
int FrameHitTest(const FramePieces& pieces, const Rect& window, Point point, bool maximized, bool fullScreen) {
  if (fullScreen || maximized) return ht::client;
  const PieceSize& topLeft = pieces[Piece::topLeft];
  const PieceSize& topRight = pieces[Piece::topRight];
  const PieceSize& bottomLeft = pieces[Piece::bottomLeft];
  const PieceSize& bottomRight = pieces[Piece::bottomRight];
  if (point.x <= window.left + topLeft.width && point.y <= window.top + topLeft.height) return ht::topLeft;
  if (point.x >= window.right - topRight.width && point.y <= window.top + topRight.height) return ht::topRight;
  if (point.x <= window.left + bottomLeft.width && point.y >= window.bottom - bottomLeft.height) {
    return ht::bottomLeft;
  }
  if (point.x >= window.right - bottomRight.width && point.y >= window.bottom - bottomRight.height) {
    return ht::bottomRight;
  }
  if (point.x <= window.left + pieces[Piece::left].width) return ht::left;
  if (point.x >= window.right - pieces[Piece::right].width) return ht::right;
  if (point.y >= window.bottom - pieces[Piece::bottom].height) return ht::bottom;
  return ht::client;
}

unsigned SizingCommand(int hitCode) {
  // The sizing directions follow the hit codes from the left side (1) to the bottom-right
  // corner (8).
  if (hitCode < ht::left || hitCode > ht::bottomRight) return 0;
  return platform::sc::size + static_cast<unsigned>(hitCode - ht::left + 1);
}

// When maximised, only the caption band is drawn across the full width, with no borders. Otherwise
// the strips fill the gaps between the corners. For an 800 by 600 client with 20 by 40 top corners
// and 10 by 10 bottom corners, the top strip starts at (20, 0) with width 760, and the left strip
// starts at (0, 40) with height 550.
std::vector<PieceDrawing> FrameDrawings(const FramePieces& pieces, Size client, bool maximized) {
  const int captionHeight = pieces.CaptionHeight();
  if (maximized) return {{Piece::top, {0, 0, client.cx, captionHeight}}};
  const PieceSize& tl = pieces[Piece::topLeft];
  const PieceSize& tr = pieces[Piece::topRight];
  const PieceSize& l = pieces[Piece::left];
  const PieceSize& r = pieces[Piece::right];
  const PieceSize& bl = pieces[Piece::bottomLeft];
  const PieceSize& b = pieces[Piece::bottom];
  const PieceSize& br = pieces[Piece::bottomRight];
  const int right = client.cx;
  const int bottom = client.cy;
  // Converts an origin and a size into the left, top, right, bottom form that Rect holds.
  auto at = [](int x, int y, int width, int height) { return Rect{x, y, x + width, y + height}; };
  return {
      {Piece::topLeft, at(0, 0, tl.width, tl.height)},
      {Piece::topRight, at(right - tr.width, 0, tr.width, tr.height)},
      {Piece::top, at(tl.width, 0, client.cx - tl.width - tr.width, captionHeight)},
      {Piece::left, at(0, tl.height, l.width, client.cy - tl.height - bl.height)},
      {Piece::right, at(right - r.width, tr.height, r.width, client.cy - tr.height - br.height)},
      {Piece::bottomLeft, at(0, bottom - bl.height, bl.width, bl.height)},
      {Piece::bottomRight, at(right - br.width, bottom - br.height, br.width, br.height)},
      {Piece::bottom, at(bl.width, bottom - b.height, client.cx - bl.width - br.width, b.height)},
  };
}

// When maximised, the side and bottom borders are not subtracted, because FrameDrawings draws none
// then. For a 1000 by 700 window with 8-wide side strips, an 8-high bottom strip and a 40-high
// caption, the result is {8, 40, 992, 692}.
Rect BrowserRect(const FramePieces& pieces, Size window, bool maximized) {
  const int top = pieces.CaptionHeight();
  if (maximized) return {0, top, window.cx, window.cy};
  const int left = pieces[Piece::left].width;
  return {left, top, window.cx - pieces[Piece::right].width, window.cy - pieces[Piece::bottom].height};
}

std::optional<Rect> CaptionButtonRect(const configuration::GameButtonItem& button,
                                      const configuration::GamePicItem& picture, const FramePieces& pieces,
                                      Size window, bool maximized) {
  // Widened to 64 bits so the window width plus a configured offset cannot overflow int. With
  // width 1000, a right strip of 8 and button.x of -60, x is 932.
  const std::int64_t x = std::int64_t{window.cx} + button.x - (maximized ? 0 : pieces[Piece::right].width);
  return FittingRect(x, button.y, picture.width, picture.height);
}

std::optional<Rect> ProvisionalButtonRect(const configuration::GameButtonItem& button,
                                          const configuration::GamePicItem& picture, const Rect& workArea) {
  // Same arithmetic as CaptionButtonRect, but measured against the work area instead of the
  // window, with no strip subtracted.
  return FittingRect(std::int64_t{workArea.right} + button.x, std::int64_t{workArea.top} + button.y, picture.width,
                     picture.height);
}

std::optional<Rect> LogoRect(int logx, int logy, Size picture) {
  return FittingRect(logx, logy, picture.cx, picture.cy);
}

Rect CaptionTextRect(int titlex, int titley, int titleWidth, int titleHeight) {
  // Left and top are used as given; only the summed right and bottom need clamping.
  return {titlex, titley, ClampCoordinate(std::int64_t{titlex} + titleWidth),
          ClampCoordinate(std::int64_t{titley} + titleHeight)};
}

}  // namespace game
