#include "app/config_program.h"

#include <shellapi.h>

#include "app/report_dispatch_messages.h"
#include "profile/shared_texts.h"

namespace app {

HWND FindConfigWindow() {
  return ::FindWindowW(profile::kConfigWindowClass, nullptr);
}

void OpenConfigProgram(const std::wstring& monitor_folder) {
  if (HWND config = FindConfigWindow()) {
    // The window belongs to another program: ShowWindow would wait for it, and a program that
    // has hung would hold the monitor. The asynchronous call lets it show itself when it can.
    ::ShowWindowAsync(config, SW_SHOW);
    ::SetForegroundWindow(config);
    return;
  }
  // The full path starts exactly the program beside the monitor; a bare file name would let the
  // shell search further and start a namesake from elsewhere.
  const std::wstring file = monitor_folder + profile::kConfigProgramFile;
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI;  // a missing program is not reported
  info.lpVerb = L"open";
  info.lpFile = file.c_str();
  info.lpDirectory = monitor_folder.c_str();
  info.nShow = SW_SHOW;
  ::ShellExecuteExW(&info);
}

void TellConfigProgramMonitorExits() {
  if (HWND config = FindConfigWindow()) ::PostMessageW(config, WM_MONITOR_EXITING, 0, 0);
}

}  // namespace app
