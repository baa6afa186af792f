// The monitor window "TZEZURAZMAIN": hidden, the owner of the tray icon, its menu and the About
// scene, of the language, device and audio parts, and the target of the configuration program's
// messages. The window procedure only dispatches; the work is done by the parts it owns.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/about/win32_window.h"
#include "app/win32_config_program.h"
#include "app/win32_popup_menu.h"
#include "app/dispatch/ports.h"
#include "app/win32_tray_icon.h"
#include "app/win32_window_timer.h"
#include "win32/message_window.h"

namespace profile {
class TDM;
}
namespace hid {
class TuiHIDData;
class TuiHIDEvent;
}  // namespace hid
namespace lang {
class Component;
class TuiLanguage;
}  // namespace lang
namespace hook {
class TuiHook;
}

namespace app {

class Microphone;
class MonitorDispatch;

// How long device arrivals must be quiet before the mouse is opened again.
inline constexpr UINT kDeviceArrivalQuietMs = 1500;
// While the notification area refuses the tray icon (at logon, before the task bar is up), the
// icon is offered again this often, until it is in.
inline constexpr UINT kTrayIconRetryMs = 2000;

class MonitorWindow final : public LanguageApplier {
 public:
  // Creates the window (hidden) with its parts and runs FormCreate. `dm` is the profile manager
  // (null when it could not be created: the monitor then runs without button functions); it
  // must outlive the window. Throws std::runtime_error when the window cannot be made.
  MonitorWindow(HINSTANCE instance, profile::TDM* dm);
  MonitorWindow(const MonitorWindow&) = delete;
  MonitorWindow& operator=(const MonitorWindow&) = delete;
  ~MonitorWindow() override;

  // Null once the window is destroyed.
  HWND handle() const { return window_.get(); }

  // Brings the language in line with the profile manager's choice, then sets the window's own
  // texts (menu captions, tray hint, title) in it.
  void ApplyLanguage() override;

  void TrayIconDblClick();
  void Config1Click();
  void About1Click();
  void Exit1Click();

 private:
  LRESULT Dispatch(UINT message, WPARAM wparam, LPARAM lparam);
  void CreateComponents();
  void FormCreate();
  void FormDestroy();
  void TrayIconMessage(LPARAM mouseMessage);
  // Puts the tray icon in; when the shell refuses it, tries again on TrayIconRetry.
  void ShowTrayIcon();
  // An input report of the mouse's vendor interface, on the main thread.
  void uiHIDData1Data(std::uint8_t ReportID, const std::uint8_t* Data, std::uint16_t Size);
  void uiHIDEvent1DeviceArrival();
  void TimerDeviceArrialTimer();
  void PowerBroadcast(WPARAM event);
  // The microphone's mute state may have changed: the tray icon shows the state now.
  void MicrophoneStateChanged();
  void TraceLanguage() const;

  HINSTANCE instance_;
  profile::TDM* DM;
  std::wstring folder_;  // the program's folder, with its trailing backslash
  ConfigProgramStarter configProgram_;
  // Sent to every top-level window when the task bar (re)starts: the tray icon must be added
  // again then.
  UINT taskbarCreated_;

  PopupMenu MyPopupMenu;
  bool menuOpen_ = false;  // the tray menu is open (its message loop runs)
  std::unique_ptr<TrayIcon> TrayIcon1;
  WindowTimer TrayIconRetry;
  bool trayShowsMuted_ = false;
  std::unique_ptr<AboutWindow> vgScene1;

  // Declared so that they go in this order's reverse: the device parts, which call into the
  // dispatch, end before it; the dispatch ends before what it uses.
  std::unique_ptr<ProfileSource> profiles_;
  std::unique_ptr<Microphone> microphone_;
  std::unique_ptr<MonitorDispatch> dispatch_;
  // The window as the language runtime sees it: the form that owns uiLanguage1, so that the
  // window is one of the translated windows. Declared first: it outlives its component.
  std::unique_ptr<lang::Component> form_;
  std::unique_ptr<lang::TuiLanguage> uiLanguage1;
  // Loads the hook library and runs its worker; the monitor assigns none of its events.
  std::unique_ptr<hook::TuiHook> uiHook1;
  std::unique_ptr<hid::TuiHIDData> uiHIDData1;
  WindowTimer TimerDeviceArrial;
  std::unique_ptr<hid::TuiHIDEvent> uiHIDEvent1;
  // Last: made once every part above exists (none runs before the window does); destroyed
  // explicitly in the destructor, so that WM_DESTROY still finds the parts.
  win32::MessageWindow window_;
};

}  // namespace app
