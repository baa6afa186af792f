#include "app/win32_config_program.h"

#include <shellapi.h>

#include "app/dispatch/messages.h"
#include "profile/shared_texts.h"

namespace app {

HWND FindConfigWindow() {
  return ::FindWindowW(profile::kConfigWindowClass, nullptr);
}

void ConfigProgramStarter::Open() {
  if (HWND config = FindConfigWindow()) {
    // The window belongs to another program: ShowWindow would wait for it, and a program that
    // has hung would hold the monitor. The asynchronous call lets it show itself when it can.
    ::ShowWindowAsync(config, SW_SHOW);
    ::SetForegroundWindow(config);
    return;
  }
  if (starting_) return;
  if (started_ && ::WaitForSingleObject(started_.get(), 0) == WAIT_TIMEOUT) return;
  started_.reset();
  starting_ = true;
  struct Started {
    bool& flag;
    ~Started() { flag = false; }
  } started{starting_};
  // The full path starts exactly the program beside the monitor; a bare file name would let the
  // shell search further and start a namesake from elsewhere.
  const std::wstring file = folder_ + profile::kConfigProgramFile;
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // A missing program is not reported; the process handle tells later clicks it is starting.
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = L"open";
  info.lpFile = file.c_str();
  info.lpDirectory = folder_.c_str();
  info.nShow = SW_SHOW;
  if (::ShellExecuteExW(&info)) started_.reset(info.hProcess);
}

void TellConfigProgramMonitorExits() {
  if (HWND config = FindConfigWindow()) ::PostMessageW(config, WM_MONITOR_EXITING, 0, 0);
}

}  // namespace app
