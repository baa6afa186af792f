/*
 * Turns device input into monitor actions. ReportIntake decodes each vendor report and hands a key
 * to the monitor window's queue, or a device event to the configuration program.
 * MonitorMessageHandlers later runs the queued keys and the configuration program's reload
 * messages, range-checking every message number before changing any state.
 */
#include "app/dispatch/handlers.h"

#include <stdexcept>
#include <string>

#include "app/dispatch/reports.h"

namespace app {

void RunButtonFunction(std::uint8_t /*index*/, std::uint16_t functionCode, std::uint8_t /*param*/,
                       HostActions& host) {
  // Only the microphone function code leads to a host action; any other code returns with no
  // effect.
  if (functionCode == kMicrophoneMuteFunction) host.MicrophoneMute();
}

void ReportIntake::OnData(std::uint8_t reportId, const std::uint8_t* data, std::size_t size) {
  const ReportAction action = DecodeDeviceReport(reportId, data, size);
  switch (action.kind) {
    case ReportAction::Kind::kNone:
      break;
    case ReportAction::Kind::kDeviceKey:
      // The trace is written before the post, so the debugger output shows the key before its
      // action runs.
      if (action.traced) monitor_.Trace(KeyIndexTrace(action.value));
      monitor_.PostDeviceKey(action.value, action.param);
      break;
    case ReportAction::Kind::kDeviceEvent:
      config_.PostDeviceEvent(action.value);
      break;
  }
}

void MonitorMessageHandlers::OnDeviceKey(std::uintptr_t wParam, std::intptr_t lParam) {
  // Any program may post this message: both numbers are checked before either is used.
  if (lParam < 0 || lParam > 0xFF) {
    throw std::out_of_range("Key parameter " + std::to_string(lParam) + " is out of range");
  }
  // wParam is unsigned, so this single comparison also rejects values that would be negative as
  // signed.
  if (wParam < kProgrammableButtonCount) {
    const auto index = static_cast<std::uint8_t>(wParam);
    RunButtonFunction(index, profiles_.FunctionCodeOf(index), static_cast<std::uint8_t>(lParam),
                      host_);
  } else if (wParam >= kFirstProfileKey && wParam < kKeyIndexCount) {
    // Profile keys count from kFirstProfileKey, so key kFirstProfileKey + 2 selects profile 2.
    const auto profile = static_cast<std::uint8_t>(wParam - kFirstProfileKey);
    // The monitor's own current profile follows only when the configuration program
    // answers with WM_MONITOR_RELOAD_PROFILES.
    profileId_.WriteProfileID(profile);
    config_.SendProfileSelected(profile);
  } else {
    throw std::out_of_range("Key index " + std::to_string(wParam) + " is out of range");
  }
}

void MonitorMessageHandlers::OnReloadProfiles(std::intptr_t lParam) {
  // The check runs before any reload, so a bad number leaves the profiles and ProfileID untouched.
  if (lParam < 0 || lParam >= static_cast<std::intptr_t>(kProfileCount)) {
    throw std::out_of_range("Profile number " + std::to_string(lParam) + " is out of range");
  }
  profiles_.LoadProfileGroupSettingInfoFromRegistry();
  profiles_.LoadAllProfileInfoFromRegistry();
  profiles_.LoadCurrentProfileInfoFromRegistry();
  profileId_.WriteProfileID(static_cast<std::uint32_t>(lParam));
}

void MonitorMessageHandlers::OnReloadAll() {
  // Profiles load first, because the language applier follows the profile manager's choice.
  profiles_.LoadAllProfileInfoFromRegistry();
  language_.ApplyLanguage();
}

}  // namespace app
