#include "win32_monitor_process.h"

#include <shlobj.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "profile/shared_texts.h"

namespace apptest {

namespace {

// Recursive copy that overwrites existing files; a failure to create `to` is not checked, but
// failing to list `from` or to copy a file throws.
void CopyTree(const std::wstring& from, const std::wstring& to) {
  ::CreateDirectoryW(to.c_str(), nullptr);
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW((from + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot list the dist folder");
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      CopyTree(from + L"\\" + name, to + L"\\" + name);
    } else if (!::CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), FALSE)) {
      ::FindClose(find);
      throw std::runtime_error("cannot copy the dist folder");
    }
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
}

// Deletes everything it can and reports only whether the top folder itself went, so callers can
// retry while files are still in use.
bool RemoveTree(const std::wstring& dir) {
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW((dir + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = dir + L"\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        ::DeleteFileW(path.c_str());
      }
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
  }
  return ::RemoveDirectoryW(dir.c_str()) != FALSE;
}

// CSIDL_PERSONAL is the user's Documents folder; an empty result makes the destructor skip that
// cleanup.
std::wstring DocumentsFolder() {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path))) {
    return {};
  }
  return path;
}

// CREATE_ALWAYS truncates an existing file; failing to open or write throws.
void WriteTextFile(const std::wstring& path, const std::string& text) {
  win32::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (!file ||
      !::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
    throw std::runtime_error("cannot write config.ini");
  }
}

std::wstring NewTempFolder() {
  wchar_t temp[MAX_PATH];
  // 0 means failure and a length of MAX_PATH or more means the buffer was too small.
  const DWORD n = ::GetTempPathW(MAX_PATH, temp);
  if (n == 0 || n >= MAX_PATH) throw std::runtime_error("no temp folder");
  // Names combine the process id and a counter; an existing folder just moves on to the next
  // number, while any other error throws.
  static int counter = 0;
  for (;;) {
    std::wstring dir = std::wstring(temp) + L"monitor-test-" +
                       std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
    if (::CreateDirectoryW(dir.c_str(), nullptr)) return dir;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("no temp folder");
  }
}

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM lparam) {
  // lparam carries the wanted class name and the output list; the comparison is exact, and TRUE
  // keeps the enumeration going.
  auto* found = reinterpret_cast<std::pair<const wchar_t*, std::vector<HWND>*>*>(lparam);
  wchar_t name[256];
  if (::GetClassNameW(hwnd, name, 256) && std::wstring(name) == found->first) {
    found->second->push_back(hwnd);
  }
  return TRUE;
}

void EndProcessById(DWORD pid) {
  win32::UniqueHandle p(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
  // A process that cannot be opened is left alone; otherwise it is killed and awaited up to 5
  // seconds.
  if (!p) return;
  ::TerminateProcess(p.get(), 1);
  ::WaitForSingleObject(p.get(), 5000);
}

}  // namespace

// Prefixes "Z:" and turns '/' into '\\', widening each byte: "/b/dist" becomes "Z:\\b\\dist".
std::wstring FromBuildPath(const char* path) {
  std::wstring w = L"Z:";
  for (const char* p = path; *p; ++p) w += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
  return w;
}

// The condition is tried before the deadline is checked, so even a zero timeout tests it once; it
// is polled every 20 ms.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
  const ULONGLONG end = ::GetTickCount64() + timeoutMs;
  for (;;) {
    if (condition()) return true;
    if (::GetTickCount64() >= end) return false;
    ::Sleep(20);
  }
}

std::vector<HWND> TopWindows(const wchar_t* windowClass) {
  std::vector<HWND> windows;
  std::pair<const wchar_t*, std::vector<HWND>*> found{windowClass, &windows};
  ::EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&found));
  return windows;
}

DWORD ProcessOf(HWND window) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  return pid;
}

Process Process::Start(const std::wstring& exe, const std::wstring& arguments,
                       const std::wstring& directory) {
  // The executable is quoted so paths with spaces stay one argument; CreateProcessW may write into
  // the command buffer, hence a mutable string.
  std::wstring command = L"\"" + exe + L"\"";
  if (!arguments.empty()) command += L" " + arguments;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  Process p;
  // An empty directory lets the child inherit the current one; on failure the returned Process
  // stays invalid.
  if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        directory.empty() ? nullptr : directory.c_str(), &si, &pi)) {
    return p;
  }
  ::CloseHandle(pi.hThread);
  p.handle_.reset(pi.hProcess);
  p.id_ = pi.dwProcessId;
  return p;
}

bool Process::WaitForExit(DWORD timeoutMs) const {
  return valid() && ::WaitForSingleObject(handle_.get(), timeoutMs) == WAIT_OBJECT_0;
}

std::optional<DWORD> Process::ExitCode() const {
  DWORD code = 0;
  // Yields a code only once the process has ended, checked without waiting.
  if (!WaitForExit(0) || !::GetExitCodeProcess(handle_.get(), &code)) return std::nullopt;
  return code;
}

// Only a running process is killed, with exit code 1, then awaited up to 5 seconds.
void Process::Kill() {
  if (!Running()) return;
  ::TerminateProcess(handle_.get(), 1);
  WaitForExit(5000);
}

void EndConfigPrograms() {
  // Ends every process owning a window of the configuration class, including ones not started by
  // this harness.
  for (HWND w : TopWindows(profile::kConfigWindowClass)) EndProcessById(ProcessOf(w));
}

// folder_ keeps a trailing backslash; it is stripped wherever a bare folder path is needed.
MonitorProcess::MonitorProcess(Setup setup) : folder_(NewTempFolder() + L"\\") {
  CopyTree(FromBuildPath(MONITOR_DIST_DIR), folder_.substr(0, folder_.size() - 1));
  // The temporary folder's name is unique in the session; the settings are named after it.
  const std::wstring dir = folder_.substr(0, folder_.size() - 1);
  // For "...\\monitor-test-12-1" the run name is "monitor-test-12-1", giving
  // ProfileRegFolder=MonitorTests\\monitor-test-12-1 and regFolder_
  // software\\MonitorTests\\monitor-test-12-1. The name holds only ASCII, so the narrowing copy
  // keeps it intact.
  const std::wstring run = dir.substr(dir.find_last_of(L'\\') + 1);
  const std::string ascii(run.begin(), run.end());
  WriteTextFile(folder_ + L"config.ini", "[options]\r\nProfileRegFolder=MonitorTests\\" + ascii +
                                             "\r\nprofileFolder=" + ascii + "\r\n");
  regFolder_ = L"software\\MonitorTests\\" + run;
  profileFolder_ = run;
  if (setup.withConfigProgram &&
      !::CopyFileW(FromBuildPath(CONFIG_STANDIN_EXE).c_str(), ConfigProgramExe().c_str(), FALSE)) {
    throw std::runtime_error("cannot copy the configuration stand-in");
  }
}

MonitorProcess::~MonitorProcess() {
  // A friendly end first, so that the tray icon goes away with the window. (Under Wine a
  // process that had a tray icon takes about two seconds to end.)
  if (monitor_.Running()) {
    if (window_ && ::IsWindow(window_)) ::PostMessageW(window_, WM_CLOSE, 0, 0);
    if (!monitor_.WaitForExit(10000)) monitor_.Kill();
  }
  // Configuration programs started here go first; EndConfigPrograms then catches any others.
  for (Process& p : others_) p.Kill();
  EndConfigPrograms();
  const std::wstring dir = folder_.substr(0, folder_.size() - 1);
  // Retries for up to 5 seconds while ended processes still hold files in the folder.
  WaitFor([&] { return RemoveTree(dir); }, 5000);
  ::RegDeleteTreeW(HKEY_CURRENT_USER, regFolder_.c_str());
  const std::wstring documents = DocumentsFolder();
  if (!documents.empty()) RemoveTree(documents + L"\\" + profileFolder_);
}

std::wstring MonitorProcess::MonitorExe() const {
  return folder_ + profile::kMonitorProgramFile;
}

std::wstring MonitorProcess::ConfigProgramExe() const {
  return folder_ + profile::kConfigProgramFile;
}

HWND MonitorProcess::Start(const std::wstring& workingDirectory) {
  // Null when the process cannot start or shows no window in time.
  return StartProcess(workingDirectory) ? WaitForWindow() : nullptr;
}

bool MonitorProcess::StartProcess(const std::wstring& workingDirectory) {
  // Started from another folder than its own: the monitor must not rely on the current one.
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  // An empty argument means the temporary folder.
  monitor_ = Process::Start(MonitorExe(), L"", workingDirectory.empty() ? temp : workingDirectory);
  return monitor_.valid();
}

HWND MonitorProcess::WaitForWindow(DWORD timeoutMs) {
  const DWORD pid = monitor_.id();
  // Stops early if the monitor exits, in which case window_ is left as it was.
  WaitFor(
      [&] {
        for (HWND w : TopWindows(profile::kMonitorWindowClass)) {
          if (ProcessOf(w) == pid) {
            window_ = w;
            return true;
          }
        }
        return !monitor_.Running();
      },
      timeoutMs);
  return window_;
}

HWND MonitorProcess::StartConfigProgram(const std::wstring& arguments) {
  // Started with the monitor's folder as working directory and kept in others_ even if no window
  // appears, so the destructor still ends it.
  Process p = Process::Start(ConfigProgramExe(), arguments, folder_);
  if (!p.valid()) return nullptr;
  const DWORD pid = p.id();
  others_.push_back(std::move(p));
  HWND found = nullptr;
  WaitFor([&] {
    for (HWND w : TopWindows(profile::kConfigWindowClass)) {
      // Keeps scanning, so the last matching window found is returned.
      if (ProcessOf(w) == pid) found = w;
    }
    return found != nullptr;
  });
  return found;
}

std::vector<std::string> MonitorProcess::ConfigProgramLog() const {
  // The stand-in names its record after its own file.
  const std::wstring path = folder_ + L"RAZEZUV.messages.txt";
  win32::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, 0, nullptr));
  std::string text;
  char buffer[4096];
  DWORD n = 0;
  while (file && ::ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr) && n > 0) {
    text.append(buffer, n);
  }
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Lines end in CRLF; the CR left by getline is dropped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool MonitorProcess::ConfigProgramLogHas(const std::string& line) const {
  const auto lines = ConfigProgramLog();
  // Matches whole lines exactly.
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace apptest
