/*
 * Hit testing and button-state logic for the About scene, with no window involved.
 * InsideBackground decides which pixels of the rounded background are opaque. ButtonTracker keeps
 * the button under the pointer (hot_) and the pressed button (pressed_), and derives each button's
 * drawn state from these two.
 */
#include "app/about/layout.h"

namespace app {

namespace about_layout {

bool InsideBackground(int x, int y) {
  if (!ImageMain.Contains(x, y)) return false;
  const int r = kCornerRadius;
  // Distance to the nearest corner circle's centre, only when the point lies in a corner square.
  const int cx = x < r ? r : (x >= kWidth - r ? kWidth - r - 1 : x);
  // With r = 18, (0, 0) clamps to (18, 18), and 18² + 18² = 648 > 324, so it is transparent; (250,
  // 0) clamps to (250, 18), giving 0 + 324 = 324, so it is inside.
  const int cy = y < r ? r : (y >= kHeight - r ? kHeight - r - 1 : y);
  const int dx = x - cx;
  const int dy = y - cy;
  return dx * dx + dy * dy <= r * r;
}

}  // namespace about_layout

SceneButton ButtonTracker::HitTest(int x, int y) {
  if (about_layout::BtnOK.Contains(x, y)) return SceneButton::OK;
  if (about_layout::BtnGoWeb.Contains(x, y)) return SceneButton::GoWeb;
  return SceneButton::None;
}

ButtonState ButtonTracker::StateOf(SceneButton b) const {
  if (b == SceneButton::None) return ButtonState::Normal;
  // While a button is held, it shows Pressed only when the pointer is over it, and Hot once the
  // pointer has left it.
  if (pressed_ == b) return hot_ == b ? ButtonState::Pressed : ButtonState::Hot;
  if (pressed_ == SceneButton::None && hot_ == b) return ButtonState::Hot;
  return ButtonState::Normal;
}

bool ButtonTracker::Move(int x, int y) {
  const SceneButton beforeOk = hot_;
  hot_ = HitTest(x, y);
  return hot_ != beforeOk;
}

bool ButtonTracker::Press(int x, int y) {
  hot_ = HitTest(x, y);
  const SceneButton before = pressed_;
  pressed_ = hot_;
  return pressed_ != before;
}

bool ButtonTracker::Leave() {
  if (pressed_ != SceneButton::None) return false;  // captured: the release decides
  const bool changed = hot_ != SceneButton::None;
  hot_ = SceneButton::None;
  return changed;
}

SceneButton ButtonTracker::Release(int x, int y, bool* changed) {
  const SceneButton wasPressed = pressed_;
  hot_ = HitTest(x, y);
  pressed_ = SceneButton::None;
  if (changed) *changed = wasPressed != SceneButton::None;
  // A click needs the press and the release on the same button, so pressing OK and releasing on
  // GoWeb returns None.
  return wasPressed != SceneButton::None && wasPressed == hot_ ? wasPressed : SceneButton::None;
}

}  // namespace app
