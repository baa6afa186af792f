/*
 * Runs one thread per opened HID interface that reads input reports with alertable overlapped I/O
 * and hands them to the owning component. Start opens the device and sizes every buffer in the
 * constructor, then launches ThreadMain, which runs Run until the stop event is set, the device
 * goes away or the owner's Deliver refuses a report. Each read's completion routine stores its
 * result in fields that Run reads after WaitForRead. DeliverReport passes the raw bytes to OnData
 * and the button change from ParseButtonData to OnParsedData. When the thread ends, it closes the
 * handle but leaves the object to its owner.
 */
#include "hid/read_thread.h"

#include <process.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "hid/hid_data.h"
#include "win32/debug_trace.h"
#include "win32/wide.h"

namespace hid {

namespace {

// How long an abandoned read may take to come back after it was cancelled. Cancelling completes
// at once on any working driver; the limit only keeps a broken one from holding the thread.
constexpr DWORD kCancelGraceMs = 1000;

// Callable only inside a catch handler: the rethrow recovers the exception in flight to get its
// text.
void TraceFailure(const wchar_t* what) noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    win32::Trace(std::wstring(what) + win32::FromUtf8(e.what()));
  } catch (...) {
    win32::Trace(std::wstring(what) + L"unknown error");
  }
}

}  // namespace

std::unique_ptr<TuiHidDeviceReadThread> TuiHidDeviceReadThread::Start(TuiHIDData& owner,
                                                                      const HidApi& api,
                                                                      std::wstring deviceId,
                                                                      std::wstring devicePath) {
  auto reader = std::make_unique<TuiHidDeviceReadThread>(Key{}, owner, api, std::move(deviceId),
                                                         std::move(devicePath));
  // A failed open, event or capability read leaves one of these unset, and Start gives null
  // instead of a reader that could not read.
  if (!reader->device_ || !reader->stop_ || reader->inputReportLength_ == 0) return nullptr;
  // The thread receives the raw object pointer, so the returned object must outlive the thread.
  const std::uintptr_t thread = ::_beginthreadex(nullptr, 0, &ThreadMain, reader.get(), 0, nullptr);
  if (thread == 0) return nullptr;
  reader->thread_.reset(reinterpret_cast<HANDLE>(thread));
  return reader;
}

TuiHidDeviceReadThread::TuiHidDeviceReadThread(Key, TuiHIDData& owner, const HidApi& api,
                                               std::wstring deviceId, std::wstring devicePath)
    : owner_(owner),
      api_(api),
      deviceId_(std::move(deviceId)),
      devicePath_(std::move(devicePath)),
      buttons_(0) {
  // Overlapped mode is what ReadFileEx needs; shared access lets other handles on the same
  // interface stay open.
  device_.reset(::CreateFileW(devicePath_.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr));
  if (!device_) return;
  // Manual reset: once set, the event stays signalled, so every later check in Run and WaitForRead
  // sees the stop.
  stop_.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  preparsed_ = PreparsedData(api_, device_.get());
  HIDP_CAPS caps;
  if (!preparsed_.Caps(caps)) return;
  inputReportLength_ = caps.InputReportByteLength;
  report_.assign(inputReportLength_, 0);
  // Every buffer is sized here from the maximum usage count, so reading and parsing allocate
  // nothing.
  const ULONG maxUsages = api_.MaxUsageListLength(HidP_Input, 0, preparsed_.get());
  usageScratch_.assign(maxUsages, ::USAGE_AND_PAGE{});
  usagesDown_.assign(maxUsages, 0);
  buttons_ = ButtonTracker(maxUsages);
}

TuiHidDeviceReadThread::~TuiHidDeviceReadThread() = default;

// Exceptions are caught here because one escaping a thread function ends the process.
unsigned __stdcall TuiHidDeviceReadThread::ThreadMain(void* self) {
  auto* reader = static_cast<TuiHidDeviceReadThread*>(self);
  try {
    reader->Run();
  } catch (...) {
    TraceFailure(L"HID reader ended by an error: ");
  }
  // A read still in flight is cancelled and waited for before the handle closes.
  reader->AbandonRead();
  // The handle and parsed data go now, whichever way the reader ended; the object itself stays
  // until the component collects it.
  reader->preparsed_.reset();
  reader->device_.reset();
  return 0;
}

// This runs as an APC on the reader thread during its alertable waits, so these fields are shared
// without locking.
void CALLBACK TuiHidDeviceReadThread::ReadCompletionRoutine(DWORD error, DWORD bytes,
                                                            LPOVERLAPPED overlapped) {
  // ReadFileEx leaves hEvent to the caller: it carries the reader.
  auto* reader = static_cast<TuiHidDeviceReadThread*>(overlapped->hEvent);
  // Clearing this is what ends the loops in WaitForRead and AbandonRead.
  reader->readPending_ = false;
  reader->readError_ = error;
  reader->numBytesRead_ = bytes;
}

// Gives true once this reader's read has completed, and false when the stop event is set or the
// wait fails.
bool TuiHidDeviceReadThread::WaitForRead() {
  for (;;) {
    const DWORD r = ::WaitForSingleObjectEx(stop_.get(), INFINITE, TRUE);
    wakeups_.fetch_add(1, std::memory_order_relaxed);
    // WAIT_IO_COMPLETION means some APC ran, not necessarily this read's, hence the check of
    // readPending_.
    if (r != WAIT_IO_COMPLETION) return false;  // stopped, or the wait itself failed
    if (!readPending_) return true;
  }
}

void TuiHidDeviceReadThread::AbandonRead() {
  if (!readPending_) return;
  ::CancelIo(device_.get());
  // The loop ends when the completion runs, or after 1000 ms with no APC, when SleepEx returns 0
  // and the read is left pending.
  while (readPending_ && ::SleepEx(kCancelGraceMs, TRUE) == WAIT_IO_COMPLETION) {
  }
}

void TuiHidDeviceReadThread::Run() {
  for (;;) {
    // A zero timeout only polls the stop event, checked before each read.
    if (::WaitForSingleObject(stop_.get(), 0) != WAIT_TIMEOUT) return;
    // Zeroing means bytes past a short report read as zero when the report is parsed.
    std::fill(report_.begin(), report_.end(), std::uint8_t{0});
    overlapped_ = OVERLAPPED{};
    // hEvent carries the reader to the completion routine.
    overlapped_.hEvent = this;
    readPending_ = true;
    if (!::ReadFileEx(device_.get(), report_.data(), inputReportLength_, &overlapped_,
                      &ReadCompletionRoutine)) {
      readPending_ = false;
      const DWORD error = ::GetLastError();
      // These errors mean the handle or device is gone, so the thread ends at once.
      if (error == ERROR_OPERATION_ABORTED || error == ERROR_DEVICE_NOT_CONNECTED ||
          error == ERROR_INVALID_HANDLE) {
        return;
      }
      // No read in flight and no way to issue one: stay until stopped.
      while (WaitForRead()) {
      }
      return;
    }
    if (!WaitForRead()) return;

    if (readError_ == ERROR_SUCCESS) {
      // An empty read is skipped; Deliver returning false ends the thread.
      if (numBytesRead_ > 0 && !owner_.Deliver(*this)) return;
    } else if (readError_ == ERROR_OPERATION_ABORTED || readError_ == ERROR_DEVICE_NOT_CONNECTED) {
      // An aborted read (after CancelIo) or a disconnect reports the device as gone and ends the
      // reader.
      DeviceGone();
      return;
    }
    // Any other failure: the next read may succeed.
  }
}

void TuiHidDeviceReadThread::DeviceGone() {
  win32::Trace(L"ERROR_DEVICE_NOT_CONNECTED++++++++++++++++");
  if (!owner_.OnDeviceNotConnected) return;
  // A throwing handler is only traced, so ThreadMain still closes the handle afterwards.
  try {
    owner_.OnDeviceNotConnected(deviceId_, devicePath_);
  } catch (...) {
    TraceFailure(L"HID reader: device-not-connected handler failed: ");
  }
}

void TuiHidDeviceReadThread::DeliverReport() {
  // The first byte is the report ID, zero when the device uses none.
  const std::uint8_t reportId = report_[0];
  if (owner_.OnData) {
    // A read never returns more than the buffer, so the payload size fits 16 bits.
    const DWORD bytes = std::min<DWORD>(numBytesRead_, inputReportLength_);
    // A 65-byte read gives report ID plus 64 payload bytes; Run guarantees at least one byte, so
    // the subtraction cannot wrap.
    owner_.OnData(deviceId_, devicePath_, reportId, report_.data() + 1,
                  static_cast<std::uint16_t>(bytes - 1));
  }
  if (owner_.OnParsedData) {
    owner_.OnParsedData(deviceId_, devicePath_, reportId, ParseButtonData());
  }
}

std::uint32_t TuiHidDeviceReadThread::ParseButtonData() {
  // Without parsed data or button usages there is nothing to report, so 0 is given.
  if (!preparsed_ || usageScratch_.empty()) return 0;
  std::fill(usageScratch_.begin(), usageScratch_.end(), ::USAGE_AND_PAGE{});
  // count goes in as the buffer's capacity and comes back as the number of usages found.
  ULONG count = static_cast<ULONG>(usageScratch_.size());
  if (api_.GetUsagesEx(HidP_Input, 0, usageScratch_.data(), &count, preparsed_.get(),
                       reinterpret_cast<PCHAR>(report_.data()),
                       inputReportLength_) != HIDP_STATUS_SUCCESS) {
    return 0;
  }
  count = std::min<ULONG>(count, static_cast<ULONG>(usageScratch_.size()));
  // Only the usage is passed on, so equal usages on different pages count as the same button.
  for (ULONG i = 0; i < count; ++i) usagesDown_[i] = usageScratch_[i].Usage;
  return buttons_.Update(usagesDown_.data(), count);
}

}  // namespace hid
