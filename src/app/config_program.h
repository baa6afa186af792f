// The configuration program, as seen from the monitor: found by its window class, started from
// the monitor's folder, told when the monitor ends.
#pragma once

#include <windows.h>

#include <string>

namespace app {

// The configuration program's main window, found by class name alone, or null.
HWND FindConfigWindow();

// Raises the configuration program when it runs; otherwise starts it from `monitor_folder`
// (with its trailing backslash). A program that cannot be started is not reported.
void OpenConfigProgram(const std::wstring& monitor_folder);

// Tells a running configuration program, without waiting, that the monitor is ending.
void TellConfigProgramMonitorExits();

}  // namespace app
