// The monitor's notification-area icon.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <utility>

#include "win32/handle.h"

namespace app {

// The message the tray icon sends to its owner window; lParam holds the mouse message
// (WM_LBUTTONUP for a left click, WM_RBUTTONUP / WM_CONTEXTMENU for the menu).
inline constexpr UINT kTrayIconMessage = WM_APP + 1;

using UniqueIcon = win32::UniqueIcon;

// The tray icon's picture: "images\0409\icons\logo.ico" below `programFolder` when that file
// exists and loads, otherwise the program's own icon (resource 1 of `instance`).
UniqueIcon LoadTrayIconPicture(HINSTANCE instance, const std::wstring& programFolder);
// The picture shown while the microphone is muted (resource 2 of `instance`).
UniqueIcon LoadMutedTrayIconPicture(HINSTANCE instance);

// One icon in the notification area, shown from Show() until Remove() or destruction.
class TrayIcon {
 public:
  TrayIcon(HWND owner, UINT id);
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;
  ~TrayIcon();

  void SetIcon(UniqueIcon icon);
  // The hint shown over the icon; cut to what the shell holds.
  void SetHint(const std::wstring& hint);
  const std::wstring& Hint() const { return hint_; }

  // Puts the icon into the notification area (again, after the task bar was re-created).
  bool Show();
  void Remove();
  bool Visible() const { return visible_; }

 private:
  NOTIFYICONDATAW Data(UINT flags) const;
  void Update(UINT flags);

  HWND owner_;
  UINT id_;
  UniqueIcon icon_;
  std::wstring hint_;
  bool visible_ = false;
};

}  // namespace app
