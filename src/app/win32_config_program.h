// The configuration program, as seen from the monitor: found by its window class, started from
// the monitor's folder, told when the monitor ends.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

#include "win32/handle.h"

namespace app {

// The configuration program's main window, found by class name alone, or null.
HWND FindConfigWindow();

// Opens the configuration program from the monitor's folder, once: a burst of clicks starts one
// copy.
class ConfigProgramStarter {
 public:
  // `monitorFolder` with its trailing backslash.
  explicit ConfigProgramStarter(std::wstring monitorFolder) : folder_(std::move(monitorFolder)) {}

  // Raises the configuration program when its window exists. Otherwise starts it, unless the
  // copy started last is still running (it has not made its window yet) or a start is under
  // way. A program that cannot be started is not reported.
  void Open();

 private:
  std::wstring folder_;
  win32::UniqueHandle started_;  // the process started last
  bool starting_ = false;        // inside the start (the shell may run messages meanwhile)
};

// Tells a running configuration program, without waiting, that the monitor is ending.
void TellConfigProgramMonitorExits();

}  // namespace app
