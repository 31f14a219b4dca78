#pragma once
// Where the frame is, for a window of a given size and state: what each point of the frame
// answers to hit-testing and the sizing command of each answer, where each frame piece is
// drawn, and where the browser and the caption buttons go.
#include <optional>
#include <vector>

#include "configuration/config_records.h"
#include "game/frame_pieces.h"
#include "platform/geometry.h"

namespace game {

// The hit code (ht::) of screen point `point` of a window at `window`: the corners and the
// left, right and bottom sides resize (both bounds of every comparison included); the top
// side never does, and everything else is client area. Maximised and full-screen windows
// are client area everywhere.
int FrameHitTest(const FramePieces& pieces, const platform::Rect& window, platform::Point point, bool maximized,
                 bool fullScreen);

// The system command (sc::size plus the sizing direction) that resizes from a side or
// corner hit code; 0 for every other code.
unsigned SizingCommand(int hitCode);

// One frame piece copied (corners) or stretched (strips) onto a rectangle of the client
// area.
struct PieceDrawing {
  Piece piece;
  platform::Rect destination;
  bool operator==(const PieceDrawing&) const = default;
};

// What painting draws, in order, on a client area of `client` size: the top strip alone
// over the full width when maximised; otherwise the corners at their own size and the
// strips between them.
std::vector<PieceDrawing> FrameDrawings(const FramePieces& pieces, platform::Size client, bool maximized);

// The browser's rectangle in the window: below the caption strip over the full width when
// maximised, otherwise inside the four borders.
platform::Rect BrowserRect(const FramePieces& pieces, platform::Size window, bool maximized);

// Places worked out from configured positions are none when they reach beyond the range of
// coordinates; what would stand there is left out (or stays where it is).

// A caption button's rectangle: `x` counted from the window's right edge (from the inner
// side of the right strip when not maximised), `y` from its top, the picture's size.
std::optional<platform::Rect> CaptionButtonRect(const configuration::GameButtonItem& button,
                                                const configuration::GamePicItem& picture,
                                                const FramePieces& pieces, platform::Size window, bool maximized);

// Where a caption button is created, before the first layout gives it its place: `x` from
// the work area's right, `y` from its top, the picture's size.
std::optional<platform::Rect> ProvisionalButtonRect(const configuration::GameButtonItem& button,
                                                    const configuration::GamePicItem& picture,
                                                    const platform::Rect& workArea);

// The logo at (`logx`, `logy`) with its picture's size.
std::optional<platform::Rect> LogoRect(int logx, int logy, platform::Size picture);

// The caption text's rectangle (`titlex`, `titley`, `titleWidth`, `titleHeight`). Only its
// left and top are used; its right and bottom stop at the ends of the range.
platform::Rect CaptionTextRect(int titlex, int titley, int titleWidth, int titleHeight);

}  // namespace game
