// One reader thread per opened HID interface: overlapped reads of input reports, each handed to
// the component's handlers, until the device goes away or the reader is stopped.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "hid/button_tracker.h"
#include "hid/hid_api.h"
#include "win32/handle.h"

namespace hid {

class TuiHIDData;

class TuiHidDeviceReadThread {
  struct Key {
    explicit Key() = default;
  };

 public:
  // Opens the interface with its own overlapped handle and starts the thread. Null when the
  // interface cannot be opened, gives no capabilities or no input report length (it has nothing
  // to read), or the thread cannot be started.
  static std::unique_ptr<TuiHidDeviceReadThread> Start(TuiHIDData& owner, const HidApi& api,
                                                       std::wstring deviceId,
                                                       std::wstring devicePath);
  // The thread must have ended (Stop, then wait for ThreadHandle()).
  ~TuiHidDeviceReadThread();
  TuiHidDeviceReadThread(const TuiHidDeviceReadThread&) = delete;
  TuiHidDeviceReadThread& operator=(const TuiHidDeviceReadThread&) = delete;

  // Asks the thread to end; it does at once unless it is inside a handler.
  void Stop() { ::SetEvent(stop_.get()); }
  HANDLE ThreadHandle() const { return thread_.get(); }
  bool Ended() const { return ::WaitForSingleObject(thread_.get(), 0) == WAIT_OBJECT_0; }
  std::uint64_t Wakeups() const { return wakeups_.load(std::memory_order_relaxed); }

  const std::wstring& DeviceID() const { return deviceId_; }
  const std::wstring& DevicePath() const { return devicePath_; }

  // Raises OnData and OnParsedData for the report just read. Exceptions pass to the caller.
  void DeliverReport();
  // The button usage that the report just read released or pressed (see ButtonTracker), or 0.
  std::uint32_t ParseButtonData();

  // Use Start().
  TuiHidDeviceReadThread(Key, TuiHIDData& owner, const HidApi& api, std::wstring deviceId,
                         std::wstring devicePath);

 private:
  static unsigned __stdcall ThreadMain(void* self);
  static void CALLBACK ReadCompletionRoutine(DWORD error, DWORD bytes, LPOVERLAPPED overlapped);
  void Run();
  // Waits alertably until the pending read completes or the reader is stopped; true on completion.
  bool WaitForRead();
  // Ends a read still in flight so that nothing writes into the buffer after the thread.
  void AbandonRead();
  void DeviceGone();

  TuiHIDData& owner_;
  const HidApi& api_;
  const std::wstring deviceId_;
  const std::wstring devicePath_;
  win32::UniqueHandle device_;
  win32::UniqueHandle stop_;
  win32::UniqueHandle thread_;
  PreparsedData preparsed_;
  std::uint32_t inputReportLength_ = 0;
  // One report buffer for the reader's life: byte 0 is the report ID.
  std::vector<std::uint8_t> report_;
  OVERLAPPED overlapped_{};
  bool readPending_ = false;
  DWORD readError_ = 0;
  DWORD numBytesRead_ = 0;
  // Button state of this interface, sized once from its descriptor.
  std::vector<::USAGE_AND_PAGE> usageScratch_;
  std::vector<std::uint16_t> usagesDown_;
  ButtonTracker buttons_;
  std::atomic<std::uint64_t> wakeups_{0};
};

}  // namespace hid
