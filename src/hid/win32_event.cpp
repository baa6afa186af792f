#include "hid/win32_event.h"

#include <dbt.h>
#include <objbase.h>

#include <stdexcept>
#include <vector>

#include "win32/error_report.h"

namespace hid {

namespace {

constexpr wchar_t kWindowClass[] = L"TuiHIDEventWindow";
constexpr wchar_t kHidInterfaceClassText[] = L"{4d1e55b2-f16f-11cf-88cb-001111000030}";
constexpr UINT_PTR kStartupTimerId = 1;

// True when lParam points at a broadcast header of a device interface.
bool IsInterfaceBroadcast(LPARAM lParam) {
  const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
  return header != nullptr && header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE;
}

}  // namespace

TuiHIDEvent::TuiHIDEvent() {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &WindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = kWindowClass;
  ::RegisterClassExW(&wc);  // fails harmlessly when an earlier component registered it
  // A top-level window rather than a message-only one, so that it also gets the system's
  // broadcasts.
  FWindowHandle = ::CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0,
                                    nullptr, nullptr, instance, this);
  if (FWindowHandle == nullptr) {
    throw std::runtime_error("HID arrival component: cannot create its window");
  }
  if (FUsbGuid.empty()) FUsbGuid = kHidInterfaceClassText;
  RegisterHidNotification();
  ::SetTimer(FWindowHandle, kStartupTimerId, kStartupArrivalMs, nullptr);
}

TuiHIDEvent::~TuiHIDEvent() {
  if (notification_ != nullptr) ::UnregisterDeviceNotification(notification_);
  // Nothing may reach the half-destroyed object through the window any more.
  ::SetWindowLongPtrW(FWindowHandle, GWLP_USERDATA, 0);
  ::DestroyWindow(FWindowHandle);
}

bool TuiHIDEvent::RegisterHidNotification() {
  DEV_BROADCAST_DEVICEINTERFACE_W filter{};
  filter.dbcc_size = sizeof filter;
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  std::vector<wchar_t> text(FUsbGuid.begin(), FUsbGuid.end());
  text.push_back(L'\0');
  if (FAILED(::CLSIDFromString(text.data(), &filter.dbcc_classguid))) {
    filter.dbcc_classguid = GUID{};
  }
  notification_ =
      ::RegisterDeviceNotificationW(FWindowHandle, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
  // One OnDeviceChange follows creation once the message loop runs, registered or not.
  ::PostMessageW(FWindowHandle, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, static_cast<LPARAM>(-1));
  return notification_ != nullptr;
}

void TuiHIDEvent::StartupTimer() {
  ::KillTimer(FWindowHandle, kStartupTimerId);  // one shot
  Raise(OnDeviceArrival);
}

void TuiHIDEvent::Raise(const Event& event) {
  if (event) event(*this);
}

void TuiHIDEvent::WMDeviceChange(WPARAM wParam, LPARAM lParam, LRESULT& /*result*/) {
  switch (wParam) {
    case DBT_DEVICEARRIVAL:
      if (IsInterfaceBroadcast(lParam)) Raise(OnDeviceArrival);
      break;
    case DBT_DEVICEREMOVECOMPLETE:
      if (IsInterfaceBroadcast(lParam)) Raise(OnDeviceRemove);
      break;
    case DBT_DEVNODES_CHANGED:
      Raise(OnDeviceChange);
      break;
    default:
      break;
  }
}

LRESULT CALLBACK TuiHIDEvent::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  auto* self = reinterpret_cast<TuiHIDEvent*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr && message == WM_DEVICECHANGE) {
    LRESULT result = 0;
    win32::Guarded([&] { self->WMDeviceChange(wParam, lParam, result); });
    return result;
  }
  if (self != nullptr && message == WM_TIMER && wParam == kStartupTimerId) {
    win32::Guarded([&] { self->StartupTimer(); });
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace hid
