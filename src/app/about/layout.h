// Geometry and pointer handling of the About window's scene, kept free of the platform so that
// hit testing and the button states can be checked without a window.
#pragma once

#include <cstdint>

namespace app {

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  constexpr bool Contains(int px, int py) const {
    return px >= x && py >= y && px < x + w && py < y + h;
  }
};

namespace about_layout {

// The scene fills the window's client area; positions are in client pixels.
inline constexpr int kWidth = 504;
inline constexpr int kHeight = 400;
// Radius of the background picture's rounded corners; outside them the window is transparent.
inline constexpr int kCornerRadius = 18;

inline constexpr Rect ImageMain{0, 0, kWidth, kHeight};
inline constexpr Rect BtnOK{208, 325, 94, 27};
inline constexpr Rect Rectangle1{43, 81, 425, 223};
// The labels stack from the top of Rectangle1, each with its own left inset.
inline constexpr Rect Label1{Rectangle1.x + 20, Rectangle1.y + 25, Rectangle1.w - 20, 26};
inline constexpr Rect Label2{Rectangle1.x + 25, Label1.y + Label1.h, Rectangle1.w - 25, 30};
inline constexpr Rect Label3{Rectangle1.x + 25, Label2.y + Label2.h, Rectangle1.w - 25, 30};
inline constexpr Rect Label4{Rectangle1.x + 20, Label3.y + Label3.h, Rectangle1.w - 20, 26};
inline constexpr Rect TextWeb{Rectangle1.x + 18, Rectangle1.y + 142, 301, 26};
inline constexpr Rect BtnGoWeb{Rectangle1.x + 25, Rectangle1.y + 182, 77, 31};

// True where the background picture is opaque (inside the rounded rectangle).
bool InsideBackground(int x, int y);

}  // namespace about_layout

// The About window's two picture buttons.
enum class SceneButton { None, OK, GoWeb };

// How a picture button is drawn.
enum class ButtonState { Normal, Hot, Pressed };

// Follows the pointer over the scene's buttons. A click is a press and a release on the same
// button; pressing one button and releasing elsewhere clicks nothing.
class ButtonTracker {
 public:
  // Each returns true when a button's drawn state changed, so the scene must be redrawn.
  bool Move(int x, int y);
  bool Press(int x, int y);
  bool Leave();
  // Ends a press; returns the button that was clicked, or None.
  SceneButton Release(int x, int y, bool* changed = nullptr);

  ButtonState StateOf(SceneButton b) const;
  // True between a press on a button and its release: the window keeps the pointer captured.
  bool Pressing() const { return pressed_ != SceneButton::None; }

  static SceneButton HitTest(int x, int y);

 private:
  SceneButton hot_ = SceneButton::None;
  SceneButton pressed_ = SceneButton::None;
};

}  // namespace app
