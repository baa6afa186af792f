#include "app/dispatch/win32_monitor.h"

#include <string>

#include "app/dispatch/messages.h"
#include "win32/debug_trace.h"
#include "win32/reg_key.h"
#include "win32/wide.h"

namespace app {

bool WriteProfileID(const std::wstring& regFolder, std::uint32_t value) {
  // Only the configuration program and the first start create the settings key; a missing key
  // means there is nobody to read the value. An empty folder names no settings key (opening it
  // would give HKEY_CURRENT_USER itself).
  if (regFolder.empty()) return false;
  const auto key = win32::RegKey::Open(HKEY_CURRENT_USER, regFolder, KEY_SET_VALUE);
  if (!key) return false;
  return key.WriteDword(L"ProfileID", value) == ERROR_SUCCESS;
}

bool RegistryProfileIdStore::WriteProfileID(std::uint32_t value) {
  return app::WriteProfileID(win32::ToWide(profiles_.ProfileRegFolder()), value);
}

void WindowMonitorPort::PostDeviceKey(std::uint8_t index, std::int32_t param) {
  ::PostMessageW(window_, WM_MONITOR_DEVICE_KEY, index, param);
}

void WindowMonitorPort::Trace(std::u16string_view text) {
  win32::Trace(win32::ToWide(text));
}

void WindowConfigProgramPort::PostDeviceEvent(std::uint8_t value) {
  if (const HWND config = find_()) ::PostMessageW(config, WM_CONFIG_DEVICE_EVENT, value, 0);
}

void WindowConfigProgramPort::SendProfileSelected(std::uint8_t profile) {
  const HWND config = find_();
  if (!config) return;
  // Sent, so a responsive program has handled it on return; but a program that has hung must
  // not hold the monitor's message loop (tray menu, "Exit", the buttons, reloads) with it.
  DWORD_PTR result = 0;
  if (!::SendMessageTimeoutW(config, WM_CONFIG_PROFILE_SELECTED, profile, 0, SMTO_ABORTIFHUNG,
                             kConfigProgramReplyMs, &result)) {
    win32::Trace(L"The configuration program did not take profile " + std::to_wstring(profile) +
                 L" within " + std::to_wstring(kConfigProgramReplyMs) + L" ms (error " +
                 std::to_wstring(::GetLastError()) + L"); the monitor goes on");
  }
}

MonitorDispatch::MonitorDispatch(HWND monitorWindow, ProfileSource& profiles, HostActions& host,
                                 LanguageApplier& language, std::function<HWND()> findConfigWindow)
    : monitor_(monitorWindow),
      config_(std::move(findConfigWindow)),
      profileId_(profiles),
      intake_(monitor_, config_),
      handlers_(profiles, host, profileId_, config_, language) {}

bool MonitorDispatch::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MONITOR_DEVICE_KEY:
      handlers_.OnDeviceKey(wParam, lParam);
      return true;
    case WM_MONITOR_RELOAD_PROFILES:
      handlers_.OnReloadProfiles(lParam);
      return true;
    case WM_MONITOR_RELOAD_ALL:
      handlers_.OnReloadAll();
      return true;
    default:
      return false;
  }
}

}  // namespace app
