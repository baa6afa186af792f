// The monitor's handlers for device reports and for the messages that carry their actions.
#pragma once

#include <cstdint>

#include "app/dispatch/ports.h"

namespace app {

// Runs the host function of one programmable button: code 28 toggles the microphone; every
// other code is carried out by the mouse itself and needs nothing here. `param` is the key
// message's lParam.
void RunButtonFunction(std::uint8_t index, std::uint16_t functionCode, std::uint8_t param,
                       HostActions& host);

// Input reports of the vendor interface, delivered on the main thread. Every action is
// deferred through the monitor window's queue, so the reader returns at once.
class ReportIntake {
 public:
  ReportIntake(MonitorWindowPort& monitor, ConfigProgramPort& config)
      : monitor_(monitor), config_(config) {}

  // `data` holds the `size` bytes after the report id.
  void OnData(std::uint8_t reportId, const std::uint8_t* data, std::size_t size);

 private:
  MonitorWindowPort& monitor_;
  ConfigProgramPort& config_;
};

// The monitor window's handlers of WM_MONITOR_DEVICE_KEY, WM_MONITOR_RELOAD_PROFILES and
// WM_MONITOR_RELOAD_ALL. They run on the main thread; errors leave as exceptions for the
// window's general error report.
class MonitorMessageHandlers {
 public:
  MonitorMessageHandlers(ProfileSource& profiles, HostActions& host, ProfileIdStore& profileId,
                         ConfigProgramPort& config, LanguageApplier& language)
      : profiles_(profiles),
        host_(host),
        profileId_(profileId),
        config_(config),
        language_(language) {}

  // Runs the action of key index `wParam`. An index outside 0-18 and 21-25, or a parameter
  // outside 0-255, throws std::out_of_range and does nothing else.
  void OnDeviceKey(std::uintptr_t wParam, std::intptr_t lParam);
  // Reloads group settings, all profiles and the current profile, then records lParam as
  // "ProfileID". A profile number outside 0-4 throws std::out_of_range and does nothing else.
  void OnReloadProfiles(std::intptr_t lParam);
  // Reloads all profiles and re-applies the language.
  void OnReloadAll();

 private:
  ProfileSource& profiles_;
  HostActions& host_;
  ProfileIdStore& profileId_;
  ConfigProgramPort& config_;
  LanguageApplier& language_;
};

}  // namespace app
