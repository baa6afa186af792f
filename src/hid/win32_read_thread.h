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
#include "hid/win32_api.h"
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

  // Asks the thread to end; it does at once unless it is handing reports over. Reports it has
  // already read are still handed over, unless `dropUndelivered` (for a stop requested from
  // inside this reader's own delivery, which must not see further reports).
  void Stop(bool dropUndelivered = false) {
    if (dropUndelivered) dropUndelivered_ = true;
    stopRequested_ = true;
    ::SetEvent(stop_.get());
  }
  HANDLE ThreadHandle() const { return thread_.get(); }
  // Set once the thread no longer touches the component, its library or its handlers: all that
  // is left is waiting for its cancelled reads to come back.
  HANDLE OnlyCancelledReadsLeft() const { return released_.get(); }
  // Hands the reader to its own thread, which frees it once its cancelled reads have come back
  // (a read's buffer is never freed while the read may still complete into it). Call only after
  // OnlyCancelledReadsLeft() was signalled. Null when the thread had already ended: the
  // reader is then given back to be freed as usual.
  static std::unique_ptr<TuiHidDeviceReadThread> Detach(
      std::unique_ptr<TuiHidDeviceReadThread> reader);
  bool Ended() const { return ::WaitForSingleObject(thread_.get(), 0) == WAIT_OBJECT_0; }
  std::uint64_t Wakeups() const { return wakeups_.load(std::memory_order_relaxed); }

  const std::wstring& DeviceID() const { return deviceId_; }
  const std::wstring& DevicePath() const { return devicePath_; }

  // Raises OnData and OnParsedData for each report read since the last delivery, oldest first.
  // Exceptions pass to the caller.
  void DeliverReports();
  // The button usage that the report being delivered released or pressed (see ButtonTracker),
  // or 0.
  std::uint32_t ParseButtonData();

  // Use Start().
  TuiHidDeviceReadThread(Key, TuiHIDData& owner, const HidApi& api, std::wstring deviceId,
                         std::wstring devicePath);

 private:
  // One overlapped read and its buffer (byte 0 is the report ID).
  struct Slot {
    OVERLAPPED overlapped{};
    TuiHidDeviceReadThread* reader = nullptr;
    std::vector<std::uint8_t> report;
    bool pending = false;
    DWORD error = 0;
    DWORD bytes = 0;
  };

  static unsigned __stdcall ThreadMain(void* self);
  static void CALLBACK ReadCompletionRoutine(DWORD error, DWORD bytes, LPOVERLAPPED overlapped);
  void Run();
  // Issues reads into every free slot; false when none is in flight and none can be issued.
  bool IssueReads(DWORD& error);
  // Waits alertably until the oldest read completes or the reader is stopped; true on completion.
  bool WaitForOldest();
  // Cancels the reads still in flight and waits, however long it takes, until each has come
  // back, so that nothing writes into a buffer after it is freed.
  void AbandonReads();
  void DeliverReport(const Slot& slot);
  void DeviceGone();

  TuiHIDData& owner_;
  const HidApi& api_;
  const std::wstring deviceId_;
  const std::wstring devicePath_;
  win32::UniqueHandle device_;
  win32::UniqueHandle stop_;
  win32::UniqueHandle released_;
  // Whichever of the thread's end and Detach() comes second frees the reader.
  std::atomic<bool> lastOwner_{false};
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> dropUndelivered_{false};
  win32::UniqueHandle thread_;
  PreparsedData preparsed_;
  std::uint32_t inputReportLength_ = 0;
  // Reads kept in flight, allocated once: reports that arrive while the previous ones are being
  // delivered are already read when the delivery returns, and are then handed over together.
  // Reads complete in the order issued; `oldest_` is the first slot of the ones in flight.
  std::vector<Slot> slots_;
  std::size_t oldest_ = 0;
  std::size_t inFlight_ = 0;
  // Slots read and waiting for delivery, oldest first, and the one being delivered.
  std::vector<const Slot*> ready_;
  const Slot* delivering_ = nullptr;
  // Button state of this interface, sized once from its descriptor.
  std::vector<::USAGE_AND_PAGE> usageScratch_;
  std::vector<std::uint16_t> usagesDown_;
  ButtonTracker buttons_;
  std::atomic<std::uint64_t> wakeups_{0};
};

}  // namespace hid
