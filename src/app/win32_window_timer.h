// A one-window timer: WM_TIMER with its id arrives at the window while it is enabled.
#pragma once

#include <windows.h>

namespace app {

class WindowTimer {
 public:
  WindowTimer(UINT_PTR id, UINT intervalMs) : id_(id), interval_(intervalMs) {}
  WindowTimer(const WindowTimer&) = delete;
  WindowTimer& operator=(const WindowTimer&) = delete;
  ~WindowTimer() { SetEnabled(false); }

  // The window that receives the ticks; set once, before the timer is enabled.
  void SetWindow(HWND window) { window_ = window; }

  UINT_PTR id() const { return id_; }
  UINT Interval() const { return interval_; }
  bool Enabled() const { return enabled_; }
  // Enabling starts a full interval. A tick already queued may still arrive after disabling:
  // handlers check Enabled().
  void SetEnabled(bool on);
  // Disables and enables again: the next tick comes a full interval from now.
  void Restart() {
    SetEnabled(false);
    SetEnabled(true);
  }

 private:
  HWND window_ = nullptr;
  UINT_PTR id_;
  UINT interval_;
  bool enabled_ = false;
};

}  // namespace app
