// The monitor process: one per session, a hidden window with a tray icon, and its message loop.
#include <windows.h>
#include <objbase.h>

#include <memory>

#include "app/win32_monitor_window.h"
#include "app/win32_single_instance.h"
#include "profile/shared_texts.h"
#include "profile/win32_data_module.h"
#include "win32/error_report.h"
#include "win32/library.h"

namespace {

// The shell calls of the main thread want a single-threaded apartment.
class ComApartment {
 public:
  ComApartment()
      : ok_(SUCCEEDED(
            ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (ok_) ::CoUninitialize();
  }

 private:
  bool ok_;
};

// Ends with WM_QUIT, and also as soon as the monitor window is gone: a nested message loop (a
// menu's, a box's) that was running when the window was destroyed may have taken the quit
// message, and a process without its window must not keep the single-instance mutex.
int RunMessageLoop(const app::MonitorWindow& window) {
  MSG msg{};
  while (window.handle() != nullptr && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return msg.message == WM_QUIT ? static_cast<int>(msg.wParam) : 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  win32::LoadLibrariesFromTheSystemFolderOnly();
  // A second start ends at once and quietly; the first monitor is left alone.
  auto single = app::SingleInstance::Acquire(profile::kMonitorWindowClass);
  if (!single) return 0;
  ComApartment com;

  // The profile manager comes first: it reads the options and loads every profile, which the
  // window's parts then use. A failed load has been reported; the program goes on with what
  // was loaded.
  std::unique_ptr<profile::TDM> DM;
  win32::Guarded([&] { DM = profile::CreateDataModule(); });

  std::unique_ptr<app::MonitorWindow> window;
  win32::Guarded([&] { window = std::make_unique<app::MonitorWindow>(instance, DM.get()); });
  if (!window) return 1;
  return RunMessageLoop(*window);
}
