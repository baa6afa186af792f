// The least a Win32 program with a window costs: one hidden top-level window and a message
// loop, nothing else. monitor_bench starts it beside the monitor, the same way and in the same
// session, so that bench/app/monitor_idle.sh can print the monitor's memory beside this floor.
// Runs until its window is closed or the process is ended.
#include <windows.h>

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"MonitorBenchFloorWindow";
  if (!::RegisterClassExW(&windowClass)) return 1;
  if (!::CreateWindowExW(0, windowClass.lpszClassName, L"floor", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                         100, nullptr, nullptr, instance, nullptr)) {
    return 1;
  }
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return 0;
}
