// The Windows side of the report dispatch: the "ProfileID" registry value, the window messages
// to the monitor window and to the configuration program, and one object that the monitor
// window dispatches its device reports and private messages to.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "app/dispatch/handlers.h"
#include "app/dispatch/ports.h"

namespace app {

// Opens HKEY_CURRENT_USER\<regFolder> without creating it and writes the REG_DWORD
// "ProfileID" = value. False when the key cannot be opened (or the value cannot be written),
// and for an empty folder.
bool WriteProfileID(const std::wstring& regFolder, std::uint32_t value);

// "ProfileID" below the profile manager's ProfileRegFolder, looked up at each write.
class RegistryProfileIdStore final : public ProfileIdStore {
 public:
  explicit RegistryProfileIdStore(const ProfileSource& profiles) : profiles_(profiles) {}
  bool WriteProfileID(std::uint32_t value) override;

 private:
  const ProfileSource& profiles_;
};

// Posts WM_MONITOR_DEVICE_KEY to the monitor window; traces go to the debugger output.
class WindowMonitorPort final : public MonitorWindowPort {
 public:
  explicit WindowMonitorPort(HWND window) : window_(window) {}
  void PostDeviceKey(std::uint8_t index, std::int32_t param) override;
  void Trace(std::u16string_view text) override;

 private:
  HWND window_;
};

// How long the monitor waits for the configuration program to take a profile selection. A
// program that does not answer in this time, or that the system sees as hung, is given up on.
inline constexpr UINT kConfigProgramReplyMs = 2000;

// Messages to the configuration program's window, found by `findConfigWindow` for every
// message (null: not running, nothing is sent).
class WindowConfigProgramPort final : public ConfigProgramPort {
 public:
  explicit WindowConfigProgramPort(std::function<HWND()> findConfigWindow)
      : find_(std::move(findConfigWindow)) {}
  void PostDeviceEvent(std::uint8_t value) override;
  void SendProfileSelected(std::uint8_t profile) override;

 private:
  std::function<HWND()> find_;
};

// Everything the monitor window needs for device reports and the private messages of the
// configuration program. The window owns one for its life (create it once its handle exists)
// and only forwards to it:
//   uiHIDData1Data(...)           -> OnData(reportId, data, size)
//   every message in WindowProc   -> if (HandleMessage(msg, wParam, lParam)) return 0;
// HandleMessage and OnData throw on errors (for example std::out_of_range for a key index
// outside its range): call them inside win32::Guarded so the general error report shows them
// and later messages are handled as usual.
class MonitorDispatch {
 public:
  MonitorDispatch(HWND monitorWindow, ProfileSource& profiles, HostActions& host,
                  LanguageApplier& language, std::function<HWND()> findConfigWindow);
  MonitorDispatch(const MonitorDispatch&) = delete;
  MonitorDispatch& operator=(const MonitorDispatch&) = delete;

  void OnData(std::uint8_t reportId, const std::uint8_t* data, std::size_t size) {
    intake_.OnData(reportId, data, size);
  }
  // Handles WM_MONITOR_DEVICE_KEY, WM_MONITOR_RELOAD_PROFILES and WM_MONITOR_RELOAD_ALL;
  // false for any other message.
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  WindowMonitorPort monitor_;
  WindowConfigProgramPort config_;
  RegistryProfileIdStore profileId_;
  ReportIntake intake_;
  MonitorMessageHandlers handlers_;
};

}  // namespace app
