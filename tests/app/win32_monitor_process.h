// Runs the built monitor for end-to-end tests: a copy of the dist folder in a temporary folder,
// with the configuration stand-in beside it under the configuration program's file name.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "win32/handle.h"

namespace apptest {

// A path of the build (a Unix path) as the tests see it: Wine shows the root as drive Z:.
std::wstring FromBuildPath(const char* path);

// Checks `condition` until it holds or `timeoutMs` passed; true when it held.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 10000);

// Top-level windows of class `windowClass`, of any process.
std::vector<HWND> TopWindows(const wchar_t* windowClass);
DWORD ProcessOf(HWND window);

// A started child process. Ending it is the owner's choice (Kill); the destructor only closes
// the handle.
class Process {
 public:
  Process() = default;
  // Starts `exe` with `arguments` in `directory`; an empty Process when it cannot start.
  static Process Start(const std::wstring& exe, const std::wstring& arguments,
                       const std::wstring& directory);

  bool valid() const { return handle_.valid(); }
  DWORD id() const { return id_; }
  bool WaitForExit(DWORD timeoutMs) const;
  bool Running() const { return valid() && !WaitForExit(0); }
  // The exit code once the process ended.
  std::optional<DWORD> ExitCode() const;
  void Kill();

 private:
  win32::UniqueHandle handle_;
  DWORD id_ = 0;
};

class MonitorProcess {
 public:
  struct Setup {
    bool withConfigProgram = true;  // put the stand-in beside the monitor
  };
  // Lays out the folder; starts nothing yet. Its "config.ini" gives the monitor settings of its
  // own: a registry key and a profile folder that no other run uses, removed at the end.
  explicit MonitorProcess(Setup setup);
  MonitorProcess() : MonitorProcess(Setup{}) {}
  MonitorProcess(const MonitorProcess&) = delete;
  MonitorProcess& operator=(const MonitorProcess&) = delete;
  // Ends the monitor and every configuration stand-in, then removes the folder.
  ~MonitorProcess();

  // The installed folder, with its trailing backslash.
  const std::wstring& Folder() const { return folder_; }
  std::wstring MonitorExe() const;
  std::wstring ConfigProgramExe() const;
  // The settings key below HKEY_CURRENT_USER ("software\\..."), for blobs written before Start.
  const std::wstring& RegFolder() const { return regFolder_; }

  // Starts the monitor and waits for its window; null when none appeared in time. It runs in
  // `workingDirectory`, by default the temporary folder (never its own).
  HWND Start(const std::wstring& workingDirectory = {});
  // The two halves of Start(), for a test that acts before the window exists.
  bool StartProcess(const std::wstring& workingDirectory = {});
  HWND WaitForWindow(DWORD timeoutMs = 10000);
  Process& process() { return monitor_; }
  const Process& process() const { return monitor_; }
  HWND window() const { return window_; }

  // Starts the configuration stand-in from the folder (with `arguments`, for example "hang")
  // and waits for its window.
  HWND StartConfigProgram(const std::wstring& arguments = L"");
  // What the stand-in recorded so far ("start <pid>", "message <n> <wParam> <lParam>").
  std::vector<std::string> ConfigProgramLog() const;
  bool ConfigProgramLogHas(const std::string& line) const;

 private:
  std::wstring folder_;
  std::wstring regFolder_;
  std::wstring profileFolder_;  // below the documents folder
  Process monitor_;
  HWND window_ = nullptr;
  std::vector<Process> others_;
};

// Ends every running configuration program (stand-in) of the session.
void EndConfigPrograms();

}  // namespace apptest
