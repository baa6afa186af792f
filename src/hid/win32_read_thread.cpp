#include "hid/win32_read_thread.h"

#include <process.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "base/exception_text.h"
#include "hid/win32_data.h"
#include "win32/debug_trace.h"
#include "win32/wide.h"

namespace hid {

namespace {

constexpr std::size_t kMaxReadAhead = 4;
constexpr DWORD kFailedReadRetryMs = 1;
constexpr std::size_t kReadAheadBytes = 65536;

void TraceFailure(const wchar_t* what) noexcept {
  win32::Trace(std::wstring(what) + win32::FromUtf8(base::CurrentExceptionText()));
}

}  // namespace

std::unique_ptr<TuiHidDeviceReadThread> TuiHidDeviceReadThread::Start(TuiHIDData& owner,
                                                                      const HidApi& api,
                                                                      std::wstring deviceId,
                                                                      std::wstring devicePath) {
  auto reader = std::make_unique<TuiHidDeviceReadThread>(Key{}, owner, api, std::move(deviceId),
                                                         std::move(devicePath));
  if (!reader->device_ || !reader->stop_ || !reader->released_ || reader->inputReportLength_ == 0) {
    return nullptr;
  }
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
  device_.reset(::CreateFileW(devicePath_.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr));
  if (!device_) return;
  stop_.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  released_.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  preparsed_ = PreparsedData(api_, device_.get());
  HIDP_CAPS caps;
  if (!preparsed_.Caps(caps)) return;
  inputReportLength_ = caps.InputReportByteLength;
  if (inputReportLength_ == 0) return;
  // A few reads in flight, and no more than 64 KiB of buffers for long reports.
  slots_.resize(std::clamp<std::size_t>(kReadAheadBytes / inputReportLength_, 1, kMaxReadAhead));
  for (auto& slot : slots_) {
    slot.reader = this;
    slot.report.assign(inputReportLength_, 0);
  }
  ready_.reserve(slots_.size());
  const ULONG maxUsages = api_.MaxUsageListLength(HidP_Input, 0, preparsed_.get());
  usageScratch_.assign(maxUsages, ::USAGE_AND_PAGE{});
  usagesDown_.assign(maxUsages, 0);
  buttons_ = ButtonTracker(maxUsages);
}

TuiHidDeviceReadThread::~TuiHidDeviceReadThread() = default;

unsigned __stdcall TuiHidDeviceReadThread::ThreadMain(void* self) {
  auto* reader = static_cast<TuiHidDeviceReadThread*>(self);
  try {
    reader->Run();
  } catch (...) {
    TraceFailure(L"HID reader ended by an error: ");
  }
  // The parsed data goes now, while the component and its library surely exist; from here on
  // the thread touches only its own handles and buffers.
  reader->preparsed_.reset();
  ::SetEvent(reader->released_.get());
  reader->AbandonReads();
  reader->device_.reset();
  // The object itself stays until the component collects it, or goes now when the component
  // handed it over instead of waiting for the cancelled reads.
  if (reader->lastOwner_.exchange(true)) {
    const std::unique_ptr<TuiHidDeviceReadThread> owned(reader);
    // Its own thread handle is closed with it; the thread ends right after.
  }
  return 0;
}

std::unique_ptr<TuiHidDeviceReadThread> TuiHidDeviceReadThread::Detach(
    std::unique_ptr<TuiHidDeviceReadThread> reader) {
  TuiHidDeviceReadThread* raw = reader.release();
  if (raw->lastOwner_.exchange(true)) return std::unique_ptr<TuiHidDeviceReadThread>(raw);
  return nullptr;  // the thread frees it
}

void CALLBACK TuiHidDeviceReadThread::ReadCompletionRoutine(DWORD error, DWORD bytes,
                                                            LPOVERLAPPED overlapped) {
  // ReadFileEx leaves hEvent to the caller: it carries the slot.
  auto* slot = static_cast<Slot*>(overlapped->hEvent);
  slot->pending = false;
  slot->error = error;
  slot->bytes = bytes;
}

bool TuiHidDeviceReadThread::IssueReads(DWORD& error) {
  error = ERROR_SUCCESS;
  while (inFlight_ < slots_.size()) {
    Slot& slot = slots_[(oldest_ + inFlight_) % slots_.size()];
    std::fill(slot.report.begin(), slot.report.end(), std::uint8_t{0});
    slot.overlapped = OVERLAPPED{};
    slot.overlapped.hEvent = &slot;
    slot.pending = true;
    if (!::ReadFileEx(device_.get(), slot.report.data(), inputReportLength_, &slot.overlapped,
                      &ReadCompletionRoutine)) {
      slot.pending = false;
      error = ::GetLastError();
      break;
    }
    ++inFlight_;
  }
  return inFlight_ > 0;
}

bool TuiHidDeviceReadThread::WaitForOldest() {
  for (;;) {
    if (!slots_[oldest_].pending) return true;
    // Completion routines run inside this wait; it returns once they have.
    const DWORD r = ::WaitForSingleObjectEx(stop_.get(), INFINITE, TRUE);
    wakeups_.fetch_add(1, std::memory_order_relaxed);
    if (r != WAIT_IO_COMPLETION) return false;  // stopped, or the wait itself failed
  }
}

void TuiHidDeviceReadThread::AbandonReads() {
  auto anyPending = [this] {
    return std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.pending; });
  };
  if (!anyPending()) return;
  ::CancelIo(device_.get());
  // Completion routines run only on this thread, inside an alertable wait: this is the one place
  // they can come back. A working driver completes cancelled reads at once; a slow one only
  // keeps this thread, which the component no longer waits for by then.
  while (anyPending()) ::SleepEx(INFINITE, TRUE);
}

void TuiHidDeviceReadThread::Run() {
  for (;;) {
    if (stopRequested_) return;
    DWORD issueError = ERROR_SUCCESS;
    if (!IssueReads(issueError)) {
      if (issueError == ERROR_OPERATION_ABORTED || issueError == ERROR_DEVICE_NOT_CONNECTED ||
          issueError == ERROR_INVALID_HANDLE) {
        return;
      }
      // No read in flight and no way to issue one: stay until stopped.
      while (::WaitForSingleObjectEx(stop_.get(), INFINITE, TRUE) == WAIT_IO_COMPLETION) {
        wakeups_.fetch_add(1, std::memory_order_relaxed);
      }
      return;
    }
    if (!WaitForOldest()) return;

    // Take every read that has completed, in the order issued.
    ready_.clear();
    bool gone = false;
    bool failed = false;
    while (inFlight_ > 0 && !slots_[oldest_].pending) {
      const Slot& slot = slots_[oldest_];
      oldest_ = (oldest_ + 1) % slots_.size();
      --inFlight_;
      if (slot.error == ERROR_SUCCESS) {
        if (slot.bytes > 0) ready_.push_back(&slot);
      } else if (slot.error == ERROR_OPERATION_ABORTED ||
                 slot.error == ERROR_DEVICE_NOT_CONNECTED) {
        gone = true;
        break;
      }
      // Any other failure: that read is dropped, the next may succeed.
      failed = failed || slot.error != ERROR_SUCCESS;
    }
    // Slots handed over are not reused before the delivery returns: reads are issued again only
    // at the top of the loop.
    if (!ready_.empty() && !owner_.Deliver(*this)) return;
    if (gone) {
      if (!stopRequested_) DeviceGone();
      return;
    }
    // A device whose reads keep failing is retried at a modest pace instead of in a busy loop.
    if (failed && ready_.empty() &&
        ::WaitForSingleObjectEx(stop_.get(), kFailedReadRetryMs, TRUE) == WAIT_OBJECT_0) {
      return;
    }
  }
}

void TuiHidDeviceReadThread::DeviceGone() {
  win32::Trace(L"ERROR_DEVICE_NOT_CONNECTED++++++++++++++++");
  if (!owner_.OnDeviceNotConnected) return;
  try {
    owner_.OnDeviceNotConnected(deviceId_, devicePath_);
  } catch (...) {
    TraceFailure(L"HID reader: device-not-connected handler failed: ");
  }
}

void TuiHidDeviceReadThread::DeliverReports() {
  for (const Slot* slot : ready_) {
    if (dropUndelivered_) break;
    DeliverReport(*slot);
  }
}

void TuiHidDeviceReadThread::DeliverReport(const Slot& slot) {
  delivering_ = &slot;
  const std::uint8_t reportId = slot.report[0];
  if (owner_.OnData) {
    // A read never returns more than the buffer, so the payload size fits 16 bits.
    const DWORD bytes = std::min<DWORD>(slot.bytes, inputReportLength_);
    owner_.OnData(deviceId_, devicePath_, reportId, slot.report.data() + 1,
                  static_cast<std::uint16_t>(bytes - 1));
  }
  if (owner_.OnParsedData) {
    owner_.OnParsedData(deviceId_, devicePath_, reportId, ParseButtonData());
  }
  delivering_ = nullptr;
}

std::uint32_t TuiHidDeviceReadThread::ParseButtonData() {
  if (!preparsed_ || usageScratch_.empty() || delivering_ == nullptr) return 0;
  std::fill(usageScratch_.begin(), usageScratch_.end(), ::USAGE_AND_PAGE{});
  ULONG count = static_cast<ULONG>(usageScratch_.size());
  if (api_.GetUsagesEx(
          HidP_Input, 0, usageScratch_.data(), &count, preparsed_.get(),
          reinterpret_cast<PCHAR>(const_cast<std::uint8_t*>(delivering_->report.data())),
          inputReportLength_) != HIDP_STATUS_SUCCESS) {
    return 0;
  }
  count = std::min<ULONG>(count, static_cast<ULONG>(usageScratch_.size()));
  for (ULONG i = 0; i < count; ++i) usagesDown_[i] = usageScratch_[i].Usage;
  return buttons_.Update(usagesDown_.data(), count);
}

}  // namespace hid
