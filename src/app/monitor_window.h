// The monitor window "TZEZURAZMAIN": hidden, the owner of the tray icon, its menu and the About
// scene, and the target of the configuration program's messages. The window procedure only
// dispatches; the work is done by the parts it owns.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "app/about_window.h"
#include "app/popup_menu.h"
#include "app/tray_icon.h"

namespace profile {
class TDM;
}

namespace app {

class MonitorWindow {
 public:
  // Creates the window (hidden) and runs FormCreate. `dm` is the profile manager (null when it
  // could not be created); it must outlive the window. Throws std::runtime_error when the window
  // cannot be made.
  MonitorWindow(HINSTANCE instance, profile::TDM* dm);
  MonitorWindow(const MonitorWindow&) = delete;
  MonitorWindow& operator=(const MonitorWindow&) = delete;
  ~MonitorWindow();

  // Null once the window is destroyed.
  HWND handle() const { return hwnd_; }

  // Sets the window's own texts (menu captions, tray hint, title) in the current language.
  void ApplyLanguage();

  void TrayIconDblClick();
  void Config1Click();
  void About1Click();
  void Exit1Click();

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Dispatch(UINT message, WPARAM wparam, LPARAM lparam);
  void FormCreate();
  void TrayIconMessage(LPARAM mouse_message);

  HINSTANCE instance_;
  profile::TDM* DM_;  // TODO(wiring): the report dispatch and the language choice read it
  HWND hwnd_ = nullptr;
  std::wstring folder_;  // the program's folder, with its trailing backslash
  // Sent to every top-level window when the task bar (re)starts: the tray icon must be added
  // again then.
  UINT taskbar_created_;

  PopupMenu MyPopupMenu;
  std::unique_ptr<TrayIcon> TrayIcon1;
  std::unique_ptr<AboutWindow> vgScene1;
};

}  // namespace app
