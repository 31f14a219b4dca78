// The launcher windows' decisions that need no window: centring on the work area, the
// skin button's face, its pushed-state correction, its caption place and its link text.
#include <gtest/gtest.h>

#include "ui/skin_button_logic.h"
#include "ui/window_placement.h"

namespace {

using ui::ButtonFace;
using ui::PushedCorrection;
using platform::Point;
using platform::Rect;
using platform::Size;

TEST(CentredPosition, HalvesTheDifferenceTruncatingTowardZero) {
  struct Case {
    const char* name;
    Rect work;
    Size outer;
    Point expected;
  };
  const Case cases[] = {
      {"even difference", {0, 0, 1280, 800}, {480, 300}, {400, 250}},
      {"odd difference drops the half pixel", {0, 0, 1281, 801}, {480, 300}, {400, 250}},
      {"work area with an offset origin", {40, 30, 1040, 730}, {326, 229}, {377, 265}},
      // A window larger than the work area starts left of and above its origin; -1.5 and
      // -0.5 truncate to -1 and 0, not -2 and -1.
      {"larger than the work area", {10, 20, 110, 120}, {103, 101}, {9, 20}},
      {"much larger", {0, 0, 100, 100}, {300, 240}, {-100, -70}},
  };
  for (const Case& test : cases) {
    // Names the failing case in the failure message, since all cases share one EXPECT.
    SCOPED_TRACE(test.name);
    EXPECT_EQ(ui::CentredPosition(test.work, test.outer), test.expected);
  }
}

// A selected button shows its down picture or, lacking one, the plain fill, never the normal
// picture. Otherwise hovering shows the hover picture when there is one and falls back to normal;
// with no normal picture the fill is drawn.
TEST(ChooseButtonFace, ByStateAndAvailablePictures) {
  struct Case {
    bool selected;
    bool hovering;
    ui::FaceImages images;
    ButtonFace expected;
  };
  // Fields in the order normal, down, hover, as the trace message prints them.
  const ui::FaceImages all{true, true, true};
  const ui::FaceImages noHover{true, true, false};
  const ui::FaceImages noDown{true, false, true};
  const ui::FaceImages downOnly{false, true, false};
  const Case cases[] = {
      {false, false, all, ButtonFace::normalImage},
      {false, true, all, ButtonFace::hoverImage},
      {true, false, all, ButtonFace::downImage},
      // A press cancels hovering, but a selected face wins even if the flag lingers.
      {true, true, all, ButtonFace::downImage},
      {false, true, noHover, ButtonFace::normalImage},
      {true, false, noDown, ButtonFace::buttonFaceFill},
      {false, false, downOnly, ButtonFace::buttonFaceFill},
      {false, true, downOnly, ButtonFace::buttonFaceFill},
      {true, false, downOnly, ButtonFace::downImage},
      {false, false, {}, ButtonFace::buttonFaceFill},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::Message() << "selected " << test.selected << " hovering " << test.hovering << " images "
                                      << test.images.normal << test.images.down << test.images.hover);
    EXPECT_EQ(ui::ChooseButtonFace(test.selected, test.hovering, test.images), test.expected);
  }
}

// The snapshot's five flags are pressed, captured, pointer readable, pointer inside and pushed. A
// correction happens only when the first three all hold and inside disagrees with pushed: set when
// inside but not pushed, cleared when pushed but outside.
TEST(CorrectPushedState, OnlyWhilePressedAndCapturedWithAKnownPointer) {
  struct Case {
    const char* name;
    ui::PressSnapshot press;
    PushedCorrection expected;
  };
  const Case cases[] = {
      {"pointer back over the button, not yet pushed", {true, true, true, true, false}, PushedCorrection::setPushed},
      {"pointer off the button, still pushed", {true, true, true, false, true}, PushedCorrection::clearPushed},
      {"state agrees (inside)", {true, true, true, true, true}, PushedCorrection::none},
      {"state agrees (outside)", {true, true, true, false, false}, PushedCorrection::none},
      {"not pressed", {false, true, true, false, true}, PushedCorrection::none},
      {"capture lost", {true, false, true, false, true}, PushedCorrection::none},
      {"pointer unreadable", {true, true, false, false, true}, PushedCorrection::none},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(ui::CorrectPushedState(test.press), test.expected);
  }
}

// Two pixels come off each side, and top and bottom are kept; while pushed the whole rectangle
// moves one pixel right and down, so left 10 becomes 12 and then 13.
TEST(CaptionRect, InsetTwoPixelsAtTheSidesAndShiftedWhilePushed) {
  const Rect item{10, 20, 70, 44};
  EXPECT_EQ(ui::CaptionRect(item, false), (Rect{12, 20, 68, 44}));
  EXPECT_EQ(ui::CaptionRect(item, true), (Rect{13, 21, 69, 45}));
}

// Replacement works byte by byte; UTF-8 multi-byte sequences contain only bytes of 0x80 and above,
// so none can be a semicolon.
TEST(LinkTextForShell, EverySemicolonBecomesAnAmpersand) {
  EXPECT_EQ(ui::LinkTextForShell("http://host/p?a=1;b=2;c=3"), "http://host/p?a=1&b=2&c=3");
  EXPECT_EQ(ui::LinkTextForShell(";;"), "&&");
  EXPECT_EQ(ui::LinkTextForShell("_blank"), "_blank");
  EXPECT_EQ(ui::LinkTextForShell(""), "");
  // Multi-byte text passes untouched.
  EXPECT_EQ(ui::LinkTextForShell("http://例子.测试/?游戏=1;区=2"), "http://例子.测试/?游戏=1&区=2");
}

}  // namespace
