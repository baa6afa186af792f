// What the report dispatch needs from the rest of the monitor, as small interfaces: the window
// wires the real profile manager, microphone, registry and windows to them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace app {

// The profile manager as the dispatch uses it.
class ProfileSource {
 public:
  virtual ~ProfileSource() = default;
  // FunctionCode of ButtonFuncInfo[button] in the current profile; button is 0-18.
  virtual std::uint16_t FunctionCodeOf(std::size_t button) const = 0;
  virtual void LoadProfileGroupSettingInfoFromRegistry() = 0;
  virtual void LoadAllProfileInfoFromRegistry() = 0;
  virtual void LoadCurrentProfileInfoFromRegistry() = 0;
  // The key below HKEY_CURRENT_USER that holds the shared settings (ProfileRegFolder).
  virtual std::u16string ProfileRegFolder() const = 0;
};

// What the computer does for a button (today only the microphone toggle).
class HostActions {
 public:
  virtual ~HostActions() = default;
  virtual void MicrophoneMute() = 0;
};

// The registry value "ProfileID".
class ProfileIdStore {
 public:
  virtual ~ProfileIdStore() = default;
  // False when the settings key does not exist; nothing is written then.
  virtual bool WriteProfileID(std::uint32_t value) = 0;
};

// The configuration program, looked up afresh for every message; a message for a program that
// is not running is dropped.
class ConfigProgramPort {
 public:
  virtual ~ConfigProgramPort() = default;
  // WM_CONFIG_DEVICE_EVENT, posted.
  virtual void PostDeviceEvent(std::uint8_t value) = 0;
  // WM_CONFIG_PROFILE_SELECTED, sent: returns once the program has handled it, or once it has
  // not answered within a bounded time.
  virtual void SendProfileSelected(std::uint8_t profile) = 0;
};

// The monitor window as the report intake sees it: its message queue and the debugger output.
class MonitorWindowPort {
 public:
  virtual ~MonitorWindowPort() = default;
  // WM_MONITOR_DEVICE_KEY, posted so that the action runs later from the message loop.
  virtual void PostDeviceKey(std::uint8_t index, std::int32_t param) = 0;
  virtual void Trace(std::u16string_view text) = 0;
};

// Brings the user-interface language in line with the profile manager's choice.
class LanguageApplier {
 public:
  virtual ~LanguageApplier() = default;
  virtual void ApplyLanguage() = 0;
};

}  // namespace app
