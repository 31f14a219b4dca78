// The game window's frame without a window: hit-testing, sizing commands and pointer
// shapes, what painting draws where, and the places of the browser and caption buttons.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "game/frame_geometry.h"
#include "platform/cursor.h"
#include "platform/messages.h"

namespace {

using game::FramePieces;
using game::Piece;
using game::PieceDrawing;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::SystemCursor;
namespace ht = platform::ht;

// Corners of different sizes, so that a piece used in another's place shows.
FramePieces Pieces() {
  // Sizes are {width, height}, listed in the order the trailing comments name; every call builds a
  // fresh set, so no test can change another's pieces.
  return FramePieces({{{8, 30},     // top-left
                       {64, 27},    // top strip: the caption strip is 27 high
                       {12, 31},    // top-right
                       {5, 20},     // left
                       {7, 20},     // right
                       {9, 10},     // bottom-left
                       {64, 4},     // bottom
                       {11, 13}}}); // bottom-right
}

// A point counts for a piece when its distance from the window's matching edges is at most the
// piece's width and height, so a point exactly that far still matches. Corners are tried before
// the strips, and the top strip never sizes. With the window's left at 100 and top at 50, {108,
// 80} lies 8 and 30 in, exactly the top-left corner's 8 by 30.
TEST(FrameHitTest, FirstMatchingRuleWithBothBoundsIncluded) {
  // Rect is read as left, top, right, bottom, making this window 800 by 600.
  const Rect window{100, 50, 900, 650};
  struct Case {
    const char* name;
    Point point;
    int expected;
  };
  const Case cases[] = {
      {"top-left corner, on its far bounds", {108, 80}, ht::topLeft},
      {"just right of the top-left corner is the caption strip", {109, 51}, ht::client},
      {"below the top-left corner, in the left strip", {104, 81}, ht::left},
      {"left strip's inner bound", {105, 300}, ht::left},
      {"just inside the left strip", {106, 300}, ht::client},
      {"top-right corner, on its far bounds", {888, 81}, ht::topRight},
      {"right strip's inner bound", {893, 300}, ht::right},
      {"just inside the right strip", {892, 300}, ht::client},
      {"bottom-left corner", {109, 640}, ht::bottomLeft},
      {"bottom-right corner", {889, 637}, ht::bottomRight},
      {"bottom strip's inner bound", {500, 646}, ht::bottom},
      {"just above the bottom strip", {500, 645}, ht::client},
      {"the top side never sizes", {500, 50}, ht::client},
      {"the window's right edge itself", {900, 300}, ht::right},
  };
  // SCOPED_TRACE puts the case's name on any failure inside the loop, since all cases share one
  // EXPECT line.
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Worked case: {893, 300} lies 900 - 893 = 7 from the right edge, the right strip's width, so
    // it sizes, while {892, 300} lies 8 away and falls to client. Both flags are false here, which
    // is the restored, windowed frame.
    EXPECT_EQ(game::FrameHitTest(Pieces(), window, test.point, false, false), test.expected);
  }
}

// With either flag set no point sizes, not even points that would lie in the restored frame's
// corners and strips, such as {2, 300} within the left strip's 5.
TEST(FrameHitTest, MaximisedAndFullScreenAreClientEverywhere) {
  const Rect window{0, 0, 800, 600};
  for (const Point point : {Point{0, 0}, Point{2, 300}, Point{799, 599}, Point{400, 598}}) {
    EXPECT_EQ(game::FrameHitTest(Pieces(), window, point, true, false), ht::client);
    EXPECT_EQ(game::FrameHitTest(Pieces(), window, point, false, true), ht::client);
  }
}

// Each of the eight sizing hit codes maps to its own command number; these pairs pin that table as
// it stands.
TEST(SizingCommand, OneDirectionPerSideAndCorner) {
  const std::pair<int, unsigned> cases[] = {
      {ht::left, 0xF001},   {ht::right, 0xF002},      {ht::top, 0xF003},
      {ht::topLeft, 0xF004}, {ht::topRight, 0xF005},  {ht::bottom, 0xF006},
      {ht::bottomLeft, 0xF007}, {ht::bottomRight, 0xF008},
  };
  for (const auto& [hit, command] : cases) EXPECT_EQ(game::SizingCommand(hit), command) << hit;
  // Every code that does not size gives 0, unknown numbers such as 9, 18 and -1 included.
  for (const int other : {ht::client, ht::caption, ht::nowhere, 9, 18, -1}) EXPECT_EQ(game::SizingCommand(other), 0u);
}

// Left and right share the west-east arrow, top and bottom the north-south one, and each diagonal
// pair of corners shares one shape; any other code falls back to the plain arrow.
TEST(CursorForHitCode, SizingArrowsOverTheFrameElseTheArrow) {
  const std::pair<int, SystemCursor> cases[] = {
      {ht::left, SystemCursor::sizeWestEast},
      {ht::right, SystemCursor::sizeWestEast},
      {ht::top, SystemCursor::sizeNorthSouth},
      {ht::bottom, SystemCursor::sizeNorthSouth},
      {ht::topLeft, SystemCursor::sizeNorthWestSouthEast},
      {ht::bottomRight, SystemCursor::sizeNorthWestSouthEast},
      {ht::topRight, SystemCursor::sizeNorthEastSouthWest},
      {ht::bottomLeft, SystemCursor::sizeNorthEastSouthWest},
      {ht::client, SystemCursor::arrow},
      {ht::caption, SystemCursor::arrow},
      {3, SystemCursor::arrow},  // the system menu
  };
  for (const auto& [hit, cursor] : cases) EXPECT_EQ(platform::CursorForHitCode(hit), cursor) << hit;
}

// Corners come first and the strips fill what lies between them. Traced for 1000 by 600: the
// top-right corner starts at 1000 - 12 = 988, the left strip runs from the top-left corner's 30
// down to 600 - 10 = 590, and the bottom strip starts at 600 - 4 = 596.
TEST(FrameDrawings, RestoredWindowInPaintingOrder) {
  const std::vector<PieceDrawing> expected = {
      {Piece::topLeft, {0, 0, 8, 30}},
      {Piece::topRight, {988, 0, 1000, 31}},
      // The strips lie between the corners, covering neither.
      {Piece::top, {8, 0, 988, 27}},
      {Piece::left, {0, 30, 5, 590}},
      {Piece::right, {993, 31, 1000, 587}},
      {Piece::bottomLeft, {0, 590, 9, 600}},
      {Piece::bottomRight, {989, 587, 1000, 600}},
      {Piece::bottom, {9, 596, 989, 600}},
  };
  // EXPECT_EQ compares the whole vector, so the order of painting is checked as well as each
  // place.
  EXPECT_EQ(game::FrameDrawings(Pieces(), {1000, 600}, false), expected);
}

// Maximised, no border or corner is drawn; only the caption strip remains, 27 high, across the
// window's width.
TEST(FrameDrawings, MaximisedDrawsTheTopStripOverTheFullWidth) {
  const std::vector<PieceDrawing> expected = {{Piece::top, {0, 0, 1280, 27}}};
  EXPECT_EQ(game::FrameDrawings(Pieces(), {1280, 760}, true), expected);
}

// The browser gets what the frame leaves. Restored, that is 5 from the left strip, 27 below the
// caption strip, 1000 - 7 = 993 on the right and 600 - 4 = 596 at the bottom; maximised, only the
// caption strip is taken off.
TEST(BrowserRect, BelowTheCaptionStripAndInsideTheBorders) {
  EXPECT_EQ(game::BrowserRect(Pieces(), {1280, 760}, true), (Rect{0, 27, 1280, 760}));
  EXPECT_EQ(game::BrowserRect(Pieces(), {1000, 600}, false), (Rect{5, 27, 993, 596}));
}

// A button's left is its configured x added to a right-hand reference, and its size is the
// picture's. Maximised, the reference is the window's width, 1000, so x = -28 gives 972 to 1002;
// restored, it is 1000 - 7 = 993, which gives 965 to 995. The top is y, 5, and the bottom 5 + 24 =
// 29.
TEST(CaptionButtonRect, CountedFromTheRightEdgeOrTheRightStrip) {
  configuration::GameButtonItem button;
  button.y = 5;
  configuration::GamePicItem picture;
  picture.width = 30;
  picture.height = 24;
  struct Case {
    const char* name;
    int x;
    bool maximized;
    Rect expected;
  };
  const Case cases[] = {
      {"maximised: from the window's edge", -28, true, {972, 5, 1002, 29}},
      {"restored: from the right strip's inner side", -28, false, {965, 5, 995, 29}},
      {"x 0 starts at the edge and reaches beyond it", 0, true, {1000, 5, 1030, 29}},
      {"a positive x moves it further out", 10, false, {1003, 5, 1033, 29}},
  };
  // One button is reused and only its x changes per case, so y stays 5 throughout.
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    button.x = test.x;
    EXPECT_EQ(game::CaptionButtonRect(button, picture, Pieces(), {1000, 600}, test.maximized), test.expected);
  }
}

// Configured numbers anywhere in the range of int: a place that reaches beyond it is none.
TEST(ConfiguredPlaces, BeyondTheRangeOfIntThereIsNone) {
  // Each place is computed while the case table is built, so any overflow in the sums would happen
  // before a single check runs.
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  // For provisional buttons the work area's right, 1040, and top, 30, are the references: the
  // inside case gives 1040 - 28 = 1012 and 30 + 5 = 35, then the picture's 30 by 24.
  const Rect work{40, 30, 1040, 730};
  auto buttonAt = [](int x, int y) {
    configuration::GameButtonItem button;
    button.x = x;
    button.y = y;
    return button;
  };
  configuration::GamePicItem picture;
  picture.width = 30;
  picture.height = 24;
  struct Case {
    const char* name;
    std::optional<Rect> place;
    std::optional<Rect> expected;
  };
  // Worked edges: kMax - 1030 plus the width 1000 is kMax - 30, and the picture's 30 lands exactly
  // on kMax, which is still a place. With a window width of 0, restored, the reference is 0 - 7,
  // and adding kMin falls below the range.
  const Case cases[] = {
      {"button: x at the top of the range",
       game::CaptionButtonRect(buttonAt(kMax, 5), picture, Pieces(), {1000, 600}, true), std::nullopt},
      {"button: x at the bottom of the range, maximised",
       game::CaptionButtonRect(buttonAt(kMin, 5), picture, Pieces(), {1000, 600}, true),
       Rect{kMin + 1000, 5, kMin + 1030, 29}},
      {"button: the right strip taken off below the range",
       game::CaptionButtonRect(buttonAt(kMin, 5), picture, Pieces(), {0, 600}, false), std::nullopt},
      {"button: y at the top of the range",
       game::CaptionButtonRect(buttonAt(-28, kMax), picture, Pieces(), {1000, 600}, true), std::nullopt},
      {"button: ending exactly at the top of the range",
       game::CaptionButtonRect(buttonAt(kMax - 1030, kMax - 24), picture, Pieces(), {1000, 600}, true),
       Rect{kMax - 30, kMax - 24, kMax, kMax}},
      {"created: x from the work area's right beyond the range",
       game::ProvisionalButtonRect(buttonAt(kMax - 1040, 0), picture, work), std::nullopt},
      {"created: y from the work area's top beyond the range",
       game::ProvisionalButtonRect(buttonAt(0, kMax - 30), picture, work), std::nullopt},
      {"created: inside the range", game::ProvisionalButtonRect(buttonAt(-28, 5), picture, work),
       Rect{1012, 35, 1042, 59}},
      {"logo: beyond the range", game::LogoRect(kMax, 0, {54, 30}), std::nullopt},
      {"logo: below the range", game::LogoRect(0, kMin, {54, -30}), std::nullopt},
      {"logo: inside", game::LogoRect(8, 2, {54, 30}), Rect{8, 2, 62, 32}},
  };
  // Optionals are compared, so nullopt must meet nullopt and a place its exact rectangle.
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(test.place, test.expected);
  }
  // The caption text needs only its left and top: the rest stops at the ends of the range.
  EXPECT_EQ(game::CaptionTextRect(kMax, kMin, kMax, kMin), (Rect{kMax, kMin, kMax, kMin}));
  // For an ordinary caption the right is left plus width and the bottom is top plus height: 50 +
  // 200 = 250 and 8 + 20 = 28.
  EXPECT_EQ(game::CaptionTextRect(50, 8, 200, 20), (Rect{50, 8, 250, 28}));
}

// Picture numbers count from 1: 1 names pictures[0] and 2 names pictures[1]. Zero, negatives and
// numbers beyond the two records, here -3, 3 and 9, give an empty piece rather than failing.
TEST(PieceSizes, NumbersThatNameNoRecordGiveEmptyPieces) {
  std::vector<configuration::GamePicItem> pictures(2);
  pictures[0].width = 6;
  pictures[0].height = 34;
  pictures[1].width = 64;
  pictures[1].height = 27;
  const configuration::EdgeImageList numbers{1, 2, 0, -3, 3, 9, 2, 1};
  const FramePieces pieces = game::PieceSizes(numbers, pictures);
  EXPECT_EQ(pieces[Piece::topLeft].width, 6);
  // The caption height is the top piece's height, taken from picture 2's 27.
  EXPECT_EQ(pieces.CaptionHeight(), 27);
  for (const Piece empty : {Piece::topRight, Piece::left, Piece::right, Piece::bottomLeft}) {
    EXPECT_EQ(pieces[empty].width, 0);
    EXPECT_EQ(pieces[empty].height, 0);
  }
  EXPECT_EQ(pieces[Piece::bottom].width, 64);
  // The bottom-right piece is picture 1 again, with its height of 34, so one picture may serve
  // several pieces.
  EXPECT_EQ(pieces[Piece::bottomRight].height, 34);
}

// A picture no piece could be cut from (a side below zero or beyond the largest picture's)
// is an empty piece, and the frame's sums with the window's size stay in range.
TEST(PieceSizes, SidesNoPictureCanHaveGiveEmptyPieces) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    bool kept;
  };
  // 16384 is the largest side kept, inclusive. A side past it or below zero empties the whole
  // piece, width and height alike, which is why a height of kMax also zeroes the right piece's
  // width.
  const Case cases[] = {
      {"the largest side a picture may have", 16384, 16384, true},
      {"zero stays a size", 0, 27, true},
      {"one beyond the largest side", 16385, 27, false},
      {"width at the top of the range", kMax, 27, false},
      {"height at the top of the range", 6, kMax, false},
      {"negative", -1, 27, false},
      {"bottom of the range", kMin, kMin, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<configuration::GamePicItem> pictures(1);
    pictures[0].width = test.width;
    pictures[0].height = test.height;
    // Every number is 1, so all eight pieces come from the one picture and a kept side appears in
    // each.
    const FramePieces pieces = game::PieceSizes({1, 1, 1, 1, 1, 1, 1, 1}, pictures);
    EXPECT_EQ(pieces[Piece::right].width, test.kept ? test.width : 0);
    EXPECT_EQ(pieces.CaptionHeight(), test.kept ? test.height : 0);
    // The results are not checked: these calls only have to run to their end with whatever sizes
    // were kept, for the restored and the maximised frame.
    for (const bool maximized : {false, true}) {
      (void)game::FrameDrawings(pieces, {1000, 600}, maximized);
      (void)game::BrowserRect(pieces, {1000, 600}, maximized);
      (void)game::FrameHitTest(pieces, {100, 50, 1100, 650}, {600, 350}, false, false);
    }
  }
}

}  // namespace
