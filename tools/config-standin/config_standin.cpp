// Plays the configuration program's part towards the monitor.
//
//   config-standin.exe
//       Runs a top-level window of class "DIDAZARUDAZE" titled "GAMING MOUSE CONFIG", shown as
//       its starter asks, which lists the last messages it received. Appends to "<program path
//       without extension>.messages.txt" the line "start <pid>" once, then "message <number>
//       <wParam> <lParam>" (decimal) for every private message it receives (WM_USER up to 0xBFFF)
//       and for WM_SHOWWINDOW. Ends on WM_CLOSE.
//   config-standin.exe hang
//       The same window, left hidden, and its thread never reads a message: a configuration
//       program that has hung (in the background). Ends only when ended from outside.
//   config-standin.exe send|post <number> [<wParam> [<lParam>]]
//       Sends (waits up to 5 s) or posts one message to the monitor's window "TZEZURAZMAIN".
//       Exit code 0 when delivered, 1 when there is no monitor window, 2 on bad arguments.
// Copied beside the monitor under the configuration program's file name, it is what the
// monitor raises, starts and tells about its end.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <deque>
#include <memory>
#include <string>

#include "profile/shared_texts.h"
#include "win32/handle.h"

namespace {

std::wstring LogPath() {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(n);
  const auto dot = path.find_last_of(L'.');
  const auto slash = path.find_last_of(L"\\/");
  if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) path.resize(dot);
  return path + L".messages.txt";
}

HWND g_window = nullptr;
std::deque<std::string> g_recent;  // shown in the window, newest last

// One line per call, opened and closed each time so that a reader sees it at once and nothing is
// lost when the process is ended from outside.
void Record(const std::string& line) {
  g_recent.push_back(line);
  if (g_recent.size() > 12) g_recent.pop_front();
  if (g_window) ::InvalidateRect(g_window, nullptr, TRUE);
  static const std::wstring path = LogPath();
  win32::UniqueHandle file(::CreateFileW(path.c_str(), FILE_APPEND_DATA,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  const std::string text = line + "\r\n";
  DWORD written = 0;
  ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SHOWWINDOW || (message >= WM_USER && message < 0xC000)) {
    Record("message " + std::to_string(message) + " " + std::to_string(wparam) + " " +
           std::to_string(lparam));
  }
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(hwnd, &ps);
    std::string text = "Configuration program stand-in\n\n";
    for (const auto& line : g_recent) text += line + "\n";
    RECT rc;
    ::GetClientRect(hwnd, &rc);
    ::InflateRect(&rc, -8, -8);
    ::DrawTextA(dc, text.c_str(), -1, &rc, DT_LEFT | DT_NOPREFIX);
    ::EndPaint(hwnd, &ps);
    return 0;
  }
  if (message == WM_DESTROY) {
    ::PostQuitMessage(0);
    return 0;
  }
  if (message >= WM_USER && message < 0xC000) return 0;
  return ::DefWindowProcW(hwnd, message, wparam, lparam);
}

int RunWindow(HINSTANCE instance, int show, bool hang) {
  Record("start " + std::to_string(::GetCurrentProcessId()));
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = profile::kConfigWindowClass;
  if (!::RegisterClassExW(&wc)) return 1;
  g_window = ::CreateWindowExW(0, profile::kConfigWindowClass, profile::kConfigProgramTitle,
                               WS_OVERLAPPEDWINDOW, 300, 200, 360, 280, nullptr, nullptr, instance,
                               nullptr);
  if (!g_window) return 1;
  if (hang) {
    Record("hanging");
    ::Sleep(INFINITE);
  }
  ::ShowWindow(g_window, show);
  MSG msg{};
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return 0;
}

bool ParseNumber(const wchar_t* text, unsigned long long* value) {
  wchar_t* end = nullptr;
  *value = std::wcstoull(text, &end, 0);
  return end != text && *end == L'\0';
}

int SendToMonitor(int argc, wchar_t** argv) {
  const bool post = std::wcscmp(argv[1], L"post") == 0;
  if ((!post && std::wcscmp(argv[1], L"send") != 0) || argc < 3 || argc > 5) return 2;
  unsigned long long number = 0, wparam = 0, lparam = 0;
  if (!ParseNumber(argv[2], &number) || (argc > 3 && !ParseNumber(argv[3], &wparam)) ||
      (argc > 4 && !ParseNumber(argv[4], &lparam))) {
    return 2;
  }
  HWND monitor = ::FindWindowW(profile::kMonitorWindowClass, nullptr);
  if (!monitor) return 1;
  const auto message = static_cast<UINT>(number);
  if (post) {
    return ::PostMessageW(monitor, message, static_cast<WPARAM>(wparam),
                          static_cast<LPARAM>(lparam))
               ? 0
               : 1;
  }
  DWORD_PTR result = 0;
  return ::SendMessageTimeoutW(monitor, message, static_cast<WPARAM>(wparam),
                               static_cast<LPARAM>(lparam), SMTO_ABORTIFHUNG, 5000, &result)
             ? 0
             : 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  int argc = 0;
  std::unique_ptr<wchar_t*, decltype(&::LocalFree)> argv(
      ::CommandLineToArgvW(::GetCommandLineW(), &argc), &::LocalFree);
  if (argv && argc == 2 && std::wcscmp(argv.get()[1], L"hang") == 0) {
    return RunWindow(instance, show, true);
  }
  if (argv && argc > 1) return SendToMonitor(argc, argv.get());
  return RunWindow(instance, show, false);
}
