// Private window messages between the monitor and the configuration program. Both programs
// must agree on these numbers; they are part of the contract with the other program.
#pragma once

namespace app {

// Configuration program -> monitor: reload group settings, all profiles and the current
// profile; lParam is the profile id to record as "ProfileID".
inline constexpr unsigned int WM_MONITOR_RELOAD_PROFILES = 7035;
// Monitor -> configuration program (posted, wParam 0, lParam 0): the monitor is ending.
inline constexpr unsigned int WM_MONITOR_EXITING = 7036;
// Configuration program -> monitor: reload all profiles and re-apply the language.
inline constexpr unsigned int WM_MONITOR_RELOAD_ALL = 7037;
// Monitor -> configuration program (sent, waits a bounded time): wParam = profile 0-4 selected on
// the mouse.
inline constexpr unsigned int WM_CONFIG_PROFILE_SELECTED = 7040;
// Monitor -> configuration program (posted): wParam = data byte 1 of a class-2 device event.
inline constexpr unsigned int WM_CONFIG_DEVICE_EVENT = 7042;
// Monitor -> itself (posted): wParam = key index, lParam = 1 for button reports.
inline constexpr unsigned int WM_MONITOR_DEVICE_KEY = 7524;

}  // namespace app
