// A window of its own process that records the keys it receives: "down <vk>" / "up <vk>" lines
// in the file named first on its command line; the window's title is the second argument. Shown
// and brought to the front at start; ends on WM_CLOSE.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

HANDLE g_file = INVALID_HANDLE_VALUE;

void Record(const char* what, WPARAM vk) {
  char line[32];
  const int n = std::snprintf(line, sizeof line, "%s %u\n", what, static_cast<unsigned>(vk));
  DWORD written = 0;
  ::WriteFile(g_file, line, static_cast<DWORD>(n), &written, nullptr);
}

LRESULT CALLBACK SinkProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      Record("down", wparam);
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      Record("up", wparam);
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  g_file =
      ::CreateFileW(argv[1], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, CREATE_ALWAYS, 0, nullptr);
  if (g_file == INVALID_HANDLE_VALUE) return 3;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &SinkProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"HookTestKeySink";
  ::RegisterClassExW(&wc);
  HWND w = ::CreateWindowExW(0, wc.lpszClassName, argv[2], WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                             100, 300, 200, nullptr, nullptr, wc.hInstance, nullptr);
  if (!w) return 4;
  ::SetForegroundWindow(w);
  ::SetFocus(w);
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  ::CloseHandle(g_file);
  return 0;
}
