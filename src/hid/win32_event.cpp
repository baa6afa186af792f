#include "hid/win32_event.h"

#include <dbt.h>
#include <objbase.h>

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

TuiHIDEvent::TuiHIDEvent()
    // A top-level window rather than a message-only one, so that it also gets the system's
    // broadcasts.
    : FWindowHandle(kWindowClass,
                    [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
                      return HandleMessage(message, wParam, lParam, result);
                    },
                    {WS_EX_TOOLWINDOW, WS_POPUP, nullptr}) {
  if (FUsbGuid.empty()) FUsbGuid = kHidInterfaceClassText;
  RegisterHidNotification();
  ::SetTimer(FWindowHandle.get(), kStartupTimerId, kStartupArrivalMs, nullptr);
}

// The notification goes first (member order), then the window.
TuiHIDEvent::~TuiHIDEvent() = default;

bool TuiHIDEvent::RegisterHidNotification() {
  DEV_BROADCAST_DEVICEINTERFACE_W filter{};
  filter.dbcc_size = sizeof filter;
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  std::vector<wchar_t> text(FUsbGuid.begin(), FUsbGuid.end());
  text.push_back(L'\0');
  if (FAILED(::CLSIDFromString(text.data(), &filter.dbcc_classguid))) {
    filter.dbcc_classguid = GUID{};
  }
  notification_.reset(
      ::RegisterDeviceNotificationW(FWindowHandle.get(), &filter, DEVICE_NOTIFY_WINDOW_HANDLE));
  // One OnDeviceChange follows creation once the message loop runs, registered or not.
  ::PostMessageW(FWindowHandle.get(), WM_DEVICECHANGE, DBT_DEVNODES_CHANGED,
                 static_cast<LPARAM>(-1));
  return notification_.valid();
}

void TuiHIDEvent::StartupTimer() {
  ::KillTimer(FWindowHandle.get(), kStartupTimerId);  // one shot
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

bool TuiHIDEvent::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_DEVICECHANGE) {
    win32::Guarded([&] { WMDeviceChange(wParam, lParam, result); });
    return true;
  }
  if (message == WM_TIMER && wParam == kStartupTimerId) {
    win32::Guarded([&] { StartupTimer(); });
    return true;
  }
  return false;
}

}  // namespace hid
