// Sizes and places of the game window's states, and dragging by the caption strip.
#include <gtest/gtest.h>

#include <limits>

#include "game/caption_drag.h"
#include "game/window_sizes.h"
#include "platform/messages.h"

namespace {

using platform::Point;
using platform::Rect;
using platform::Size;
namespace mk = platform::mk;

TEST(FirstRestoreRect, CentredOnTheWorkAreaSize) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    const char* name;
    Rect work;
    int width;
    int height;
    Rect expected;
  };
  const Case cases[] = {
      {"even halves", {0, 0, 1920, 1040}, 1000, 630, {460, 205, 1460, 835}},
      {"odd difference truncates", {0, 0, 1281, 801}, 1000, 640, {140, 80, 1140, 720}},
      // The work area's origin is not added: the rectangle counts from its corner.
      {"work area with an offset origin", {40, 30, 1000, 700}, 800, 600, {80, 35, 880, 635}},
      {"wider than the work area starts at 0 and stays wider", {0, 0, 900, 700}, 1000, 600, {0, 50, 1000, 650}},
      {"taller too", {0, 0, 900, 500}, 1000, 640, {0, 0, 1000, 640}},
      // Sizes anywhere in the range of int: worked out without overflow.
      {"the largest sizes", {0, 0, 1000, 700}, kMax, kMax, {0, 0, kMax, kMax}},
      {"the smallest sizes", {0, 0, 1000, 700}, kMin, kMin, {1073742324, 1073742174, -1073741324, -1073741474}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(game::FirstRestoreRect(test.work, test.width, test.height), test.expected);
  }
}

TEST(MinimumTrackSize, CappedByTheWorkArea) {
  EXPECT_EQ(game::MinimumTrackSize(800, 600, {0, 0, 1280, 760}), (Size{800, 600}));
  EXPECT_EQ(game::MinimumTrackSize(1400, 600, {0, 0, 1280, 760}), (Size{1280, 600}));
  EXPECT_EQ(game::MinimumTrackSize(800, 900, {40, 30, 1000, 700}), (Size{800, 670}));
}

TEST(EnforceMinimumSize, MovesTheRightAndBottomSidesWhicheverSideIsDragged) {
  const Size minimum{800, 600};
  // Dragging the left side inwards past the limit: the right side moves outwards.
  EXPECT_EQ(game::EnforceMinimumSize({300, 100, 1000, 800}, minimum), (Rect{300, 100, 1100, 800}));
  EXPECT_EQ(game::EnforceMinimumSize({100, 250, 1000, 800}, minimum), (Rect{100, 250, 1000, 850}));
  EXPECT_EQ(game::EnforceMinimumSize({0, 0, 10, 10}, minimum), (Rect{0, 0, 800, 600}));
  EXPECT_EQ(game::EnforceMinimumSize({0, 0, 900, 700}, minimum), (Rect{0, 0, 900, 700}));
}

TEST(FullScreenRect, TheClientAreaCoversTheScreen) {
  // A frameless window: the client area is the window.
  EXPECT_EQ(game::FullScreenRect({100, 50, 900, 650}, {100, 50, 900, 650}, 1280, 800), (Rect{0, 0, 1280, 800}));
  // With a frame of 4 pixels and a 20-pixel caption the frame lies off the screen.
  EXPECT_EQ(game::FullScreenRect({100, 50, 908, 674}, {104, 70, 904, 670}, 1280, 800), (Rect{-4, -20, 1284, 804}));
}

TEST(CaptionDrag, MovesByTheDistanceFromTheAnchorWhileOnlyTheLeftButtonIsHeld) {
  game::CaptionDrag drag;
  constexpr int kCaption = 27;
  // A plain move sets the anchor.
  EXPECT_FALSE(drag.OnMouseMove(0, {50, 10}, false, false, kCaption));
  EXPECT_EQ(drag.Anchor(), (Point{50, 10}));
  // Pressed and moved within the strip: the window moves; the anchor stays.
  EXPECT_EQ(drag.OnMouseMove(mk::leftButton, {60, 14}, false, false, kCaption), (Point{10, 4}));
  EXPECT_EQ(drag.Anchor(), (Point{50, 10}));
  // The last row of the strip still drags; the first row below does not.
  EXPECT_EQ(drag.OnMouseMove(mk::leftButton, {50, 26}, false, false, kCaption), (Point{0, 16}));
  EXPECT_FALSE(drag.OnMouseMove(mk::leftButton, {50, 27}, false, false, kCaption));
  EXPECT_EQ(drag.Anchor(), (Point{50, 27}));
}

TEST(CaptionDrag, OtherButtonsModifiersAndStatesDoNotDrag) {
  struct Case {
    const char* name;
    unsigned flags;
    bool maximized;
    bool fullScreen;
  };
  const Case cases[] = {
      {"left and Ctrl", mk::leftButton | mk::control, false, false},
      {"left and Shift", mk::leftButton | mk::shift, false, false},
      {"left and right", mk::leftButton | mk::rightButton, false, false},
      {"right only", mk::rightButton, false, false},
      {"maximised", mk::leftButton, true, false},
      {"full screen", mk::leftButton, false, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    game::CaptionDrag drag;
    EXPECT_FALSE(drag.OnMouseMove(0, {40, 5}, false, false, 27));
    EXPECT_FALSE(drag.OnMouseMove(test.flags, {70, 9}, test.maximized, test.fullScreen, 27));
    EXPECT_EQ(drag.Anchor(), (Point{70, 9}));
  }
}

TEST(CaptionDrag, NoMoveAtTheAnchor) {
  game::CaptionDrag drag;
  EXPECT_FALSE(drag.OnMouseMove(0, {20, 5}, false, false, 27));
  EXPECT_FALSE(drag.OnMouseMove(mk::leftButton, {20, 5}, false, false, 27));
}

TEST(OnCaptionStrip, BetweenThePlacementTopAndTheStripsHeightExclusive) {
  EXPECT_FALSE(game::OnCaptionStrip(100, 100, 27));
  EXPECT_TRUE(game::OnCaptionStrip(100, 101, 27));
  EXPECT_TRUE(game::OnCaptionStrip(100, 126, 27));
  EXPECT_FALSE(game::OnCaptionStrip(100, 127, 27));
}

}  // namespace
