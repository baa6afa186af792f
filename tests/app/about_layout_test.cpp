/*
 * Tests the about box's layout constants and ButtonTracker, which turns pointer moves, presses,
 * releases and leaves into button states and clicks. Probe points sit five pixels in from each
 * button's top-left corner. The off-button point lies at mid-width, 30 pixels down.
 */
#include "app/about/layout.h"

#include <gtest/gtest.h>

namespace {

using app::ButtonState;
using app::ButtonTracker;
using app::SceneButton;
namespace layout = app::about_layout;

constexpr int kOkX = layout::BtnOK.x + 5, kOkY = layout::BtnOK.y + 5;
constexpr int kWebX = layout::BtnGoWeb.x + 5, kWebY = layout::BtnGoWeb.y + 5;
constexpr int kOffX = 5 + layout::kWidth / 2, kOffY = 30;

TEST(AboutLayout, ControlsLieInsideTheOpaquePicture) {
  for (const app::Rect& r : {layout::BtnOK, layout::BtnGoWeb, layout::TextWeb, layout::Label1,
                             layout::Label4, layout::Rectangle1}) {
    // Both the first pixel and the last pixel of each rectangle (x + w - 1, y + h - 1) must lie on
    // the opaque background.
    EXPECT_TRUE(layout::InsideBackground(r.x, r.y)) << r.x << "," << r.y;
    EXPECT_TRUE(layout::InsideBackground(r.x + r.w - 1, r.y + r.h - 1)) << r.x << "," << r.y;
  }
  // The labels stack without overlapping inside Rectangle1.
  EXPECT_EQ(layout::Label2.y, layout::Label1.y + layout::Label1.h);
  EXPECT_LE(layout::Label4.y + layout::Label4.h, layout::TextWeb.y);
}

TEST(AboutLayout, CornersAreTransparentAndOutsideIsNothing) {
  // Three of the picture's corners are expected to be transparent, while kCornerRadius along the
  // top edge and mid-height on the left edge are opaque. The coordinates -1, kWidth and kHeight
  // lie off the picture and count as outside.
  EXPECT_FALSE(layout::InsideBackground(0, 0));
  EXPECT_FALSE(layout::InsideBackground(layout::kWidth - 1, layout::kHeight - 1));
  EXPECT_FALSE(layout::InsideBackground(layout::kWidth - 1, 0));
  EXPECT_TRUE(layout::InsideBackground(layout::kCornerRadius, 0));
  EXPECT_TRUE(layout::InsideBackground(0, layout::kHeight / 2));
  EXPECT_FALSE(layout::InsideBackground(-1, 10));
  EXPECT_FALSE(layout::InsideBackground(layout::kWidth, 10));
  EXPECT_FALSE(layout::InsideBackground(10, layout::kHeight));
}

struct Step {
  enum Kind { Move, Press, Release, Leave } kind;
  int x, y;
};

struct ClickCase {
  const char* name;
  std::vector<Step> steps;
  SceneButton clicked;  // result of the last step, a release
};

TEST(ButtonTracker, AClickIsAPressAndAReleaseOnTheSameButton) {
  const ClickCase cases[] = {
      {"press and release on OK",
       {{Step::Press, kOkX, kOkY}, {Step::Release, kOkX, kOkY}},
       SceneButton::OK},
      {"on the web picture",
       {{Step::Press, kWebX, kWebY}, {Step::Release, kWebX, kWebY}},
       SceneButton::GoWeb},
      {"released elsewhere",
       {{Step::Press, kOkX, kOkY}, {Step::Release, kOffX, kOffY}},
       SceneButton::None},
      {"dragged out and back",
       {{Step::Press, kOkX, kOkY},
        {Step::Move, kOffX, kOffY},
        {Step::Move, kOkX, kOkY},
        {Step::Release, kOkX, kOkY}},
       SceneButton::OK},
      {"pressed on one, released on the other",
       {{Step::Press, kOkX, kOkY}, {Step::Release, kWebX, kWebY}},
       SceneButton::None},
      {"pressed outside, released on OK",
       {{Step::Press, kOffX, kOffY}, {Step::Release, kOkX, kOkY}},
       SceneButton::None},
      {"release without press",
       {{Step::Move, kOkX, kOkY}, {Step::Release, kOkX, kOkY}},
       SceneButton::None},
  };
  // Each case starts from a fresh tracker. Only the last Release decides the result, and whatever
  // the outcome, the press must be over afterwards.
  for (const auto& c : cases) {
    ButtonTracker t;
    SceneButton result = SceneButton::None;
    for (const Step& s : c.steps) {
      switch (s.kind) {
        case Step::Move:
          t.Move(s.x, s.y);
          break;
        case Step::Press:
          t.Press(s.x, s.y);
          break;
        case Step::Leave:
          t.Leave();
          break;
        case Step::Release:
          result = t.Release(s.x, s.y);
          break;
      }
    }
    EXPECT_EQ(result, c.clicked) << c.name;
    EXPECT_FALSE(t.Pressing()) << c.name;
  }
}

// Move, Press, Leave and Release return true only when some button must be redrawn.
TEST(ButtonTracker, StatesFollowThePointerAndReportRedraws) {
  ButtonTracker t;
  // From the start over no button, a move that stays off every button changes no state, so nothing
  // needs redrawing.
  EXPECT_FALSE(t.Move(kOffX, kOffY));
  EXPECT_TRUE(t.Move(kOkX, kOkY));
  EXPECT_FALSE(t.Move(kOkX + 1, kOkY));  // still over OK: nothing to redraw
  EXPECT_EQ(t.StateOf(SceneButton::OK), ButtonState::Hot);
  EXPECT_EQ(t.StateOf(SceneButton::GoWeb), ButtonState::Normal);

  EXPECT_TRUE(t.Press(kOkX, kOkY));
  EXPECT_EQ(t.StateOf(SceneButton::OK), ButtonState::Pressed);
  // Dragged off while pressed: drawn raised but still owned by the press; the other button
  // does not light up.
  EXPECT_TRUE(t.Move(kWebX, kWebY));
  EXPECT_EQ(t.StateOf(SceneButton::OK), ButtonState::Hot);
  EXPECT_EQ(t.StateOf(SceneButton::GoWeb), ButtonState::Normal);
  EXPECT_FALSE(t.Leave());  // captured: leaving does not end the press
  EXPECT_TRUE(t.Pressing());

  bool changed = false;
  // The release lands on a different button, so there is no click. It still ends the press, and
  // `changed` reports that GoWeb must now be drawn Hot.
  EXPECT_EQ(t.Release(kWebX, kWebY, &changed), SceneButton::None);
  EXPECT_TRUE(changed);
  EXPECT_EQ(t.StateOf(SceneButton::GoWeb), ButtonState::Hot);
  // With no press held, leaving clears GoWeb's Hot state back to Normal and asks for a redraw.
  EXPECT_TRUE(t.Leave());
  EXPECT_EQ(t.StateOf(SceneButton::GoWeb), ButtonState::Normal);
}

}  // namespace
