/*
 * Wraps SetTimer and KillTimer for one window and id, remembering whether the timer started so it
 * is killed only when it did.
 */
#include "app/win32_window_timer.h"

namespace app {

void WindowTimer::SetEnabled(bool on) {
  if (!window_) return;
  if (on) {
    enabled_ = ::SetTimer(window_, id_, interval_, nullptr) != 0;
  } else if (enabled_) {
    ::KillTimer(window_, id_);
    enabled_ = false;
  }
}

}  // namespace app
