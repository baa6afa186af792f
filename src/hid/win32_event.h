// The arrival component: tells its user when a HID device interface arrives or is removed, and
// raises one arrival shortly after creation so that an already connected device gets opened.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "win32/handle.h"
#include "win32/message_window.h"

namespace hid {

class TuiHIDEvent {
 public:
  using Event = std::function<void(TuiHIDEvent& Sender)>;

  // Delay of the start-up arrival.
  static constexpr UINT kStartupArrivalMs = 1500;

  // Creates the hidden window on the calling thread (it needs a message loop), registers it for
  // HID interface notifications and starts the start-up timer.
  TuiHIDEvent();
  virtual ~TuiHIDEvent();
  TuiHIDEvent(const TuiHIDEvent&) = delete;
  TuiHIDEvent& operator=(const TuiHIDEvent&) = delete;

  Event OnDeviceArrival;
  Event OnDeviceRemove;
  Event OnDeviceChange;

  HWND WindowHandle() const { return FWindowHandle.get(); }
  // Whether the system accepted the notification registration.
  bool Registered() const { return notification_.valid(); }
  // Interface class in registry text form.
  const std::wstring& UsbGuid() const { return FUsbGuid; }

 protected:
  // Turns WM_DEVICECHANGE into the events. Exceptions from it reach the general error report.
  virtual void WMDeviceChange(WPARAM wParam, LPARAM lParam, LRESULT& result);

 private:
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  bool RegisterHidNotification();
  void StartupTimer();
  void Raise(const Event& event);

  win32::MessageWindow FWindowHandle;
  std::wstring FUsbGuid;
  win32::UniqueDeviceNotification notification_;
};

}  // namespace hid
