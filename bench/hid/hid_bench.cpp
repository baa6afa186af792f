// Device access figures under Wine with the emulated mouse:
//   latency  report leaving the device -> OnData on the main thread, at 1000 and 8000 reports/s
//   idle     CPU time and wake-ups of idle readers over 10 s, against the old 1 ms polling loop
//   stop     time for HidStopRead until every reader has ended, with 1, 4 and 16 readers
// Usage: hid_bench [latency|idle|stop]...   (no argument: all three)
#include <windows.h>

#include <process.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_timing.h"
#include "hid/win32_data.h"
#include "win32_test_util.h"
#include "support/win32_emulated_mouse.h"

namespace {

using bench::Now;
using bench::Percentile;
using bench::TicksToUs;
using mouse_emu::Bytes;

// Runs this thread's messages until `done()` or `timeoutMs`.
template <class F>
bool Pump(F done, DWORD timeoutMs) {
  // Pump works to one deadline fixed at the start. Each pass drains every queued message before it
  // checks `done()`, so a handler run in that same pass (OnData on the main thread) already
  // counts. It then sleeps on no handles until input arrives or the time left runs out. It returns
  // false only when the deadline passes without `done()`.
  const ULONGLONG end = ::GetTickCount64() + timeoutMs;
  for (;;) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    if (done()) return true;
    const ULONGLONG now = ::GetTickCount64();
    if (now >= end) return false;
    ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(end - now), QS_ALLINPUT,
                                  MWMO_INPUTAVAILABLE);
  }
}

double ProcessCpuMs() {
  FILETIME c, e, k, u;
  ::GetProcessTimes(::GetCurrentProcess(), &c, &e, &k, &u);
  // FILETIME counts 100 ns units, so dividing by 1e4 gives milliseconds: 25,000,000 units become
  // 2500 ms. The sum is kernel plus user time; creation and exit times go unused.
  auto ms = [](FILETIME f) {
    return static_cast<double>((static_cast<ULONGLONG>(f.dwHighDateTime) << 32) | f.dwLowDateTime) /
           1e4;
  };
  return ms(k) + ms(u);
}

double ThreadCpuMs(HANDLE thread) {
  FILETIME c, e, k, u;
  ::GetThreadTimes(thread, &c, &e, &k, &u);
  // Same conversion as ProcessCpuMs, but for a single thread's kernel and user time.
  auto ms = [](FILETIME f) {
    return static_cast<double>((static_cast<ULONGLONG>(f.dwHighDateTime) << 32) | f.dwLowDateTime) /
           1e4;
  };
  return ms(k) + ms(u);
}

// Payload of a timed report: report id 9, sequence number (16 bits), QPC low 40 bits.
Bytes TimedReport(std::uint16_t seq, LONGLONG stamp) {
  // Eight bytes: the id, then the sequence number little-endian (300 = 0x012C gives r[1]=0x2C,
  // r[2]=0x01), then the stamp's five low bytes. The receiver reads the payload after the id as 7
  // bytes.
  Bytes r(8, 0);
  r[0] = 9;
  r[1] = static_cast<std::uint8_t>(seq);
  r[2] = static_cast<std::uint8_t>(seq >> 8);
  for (int i = 0; i < 5; ++i) r[3 + i] = static_cast<std::uint8_t>(stamp >> (8 * i));
  return r;
}

// The platform's own path without the component: one thread reading the interface with
// ReadFileEx and an alertable wait, no handlers. Gives the floor that the emulator and Wine allow.
struct RawReader {
  HANDLE device = INVALID_HANDLE_VALUE;
  HANDLE stop = nullptr;
  std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(8);
  OVERLAPPED overlapped{};
  DWORD bytes = 0;
  DWORD error = 0;
  bool done = false;
  std::function<void(const std::uint8_t*, DWORD)> onReport;
};

// Runs as an APC on the reader thread while it waits alertably. The reader comes back through
// hEvent, which RawLoop sets to it; ReadFileEx leaves hEvent to the caller. `done` separates this
// read's completion from any other APC.
void CALLBACK RawCompletion(DWORD error, DWORD bytes, LPOVERLAPPED ov) {
  auto* r = static_cast<RawReader*>(ov->hEvent);
  r->error = error;
  r->bytes = bytes;
  r->done = true;
}

unsigned __stdcall RawLoop(void* arg) {
  auto* r = static_cast<RawReader*>(arg);
  for (;;) {
    r->overlapped = OVERLAPPED{};
    r->overlapped.hEvent = r;
    r->done = false;
    // A failed ReadFileEx ends the loop, and the clean-up below still runs.
    if (!::ReadFileEx(r->device, r->buffer.data(), 8, &r->overlapped, &RawCompletion)) break;
    DWORD w;
    // WAIT_IO_COMPLETION repeats the wait until this read's completion has run. Setting `stop`
    // returns WAIT_OBJECT_0 and ends the loop.
    do {
      w = ::WaitForSingleObjectEx(r->stop, INFINITE, TRUE);
    } while (w == WAIT_IO_COMPLETION && !r->done);
    if (w != WAIT_IO_COMPLETION) break;
    // Byte 0 of the buffer is the report id, so the handler gets the payload after it: 7 bytes for
    // an 8-byte read. A failed or empty read is skipped and the next one is issued.
    if (r->error == 0 && r->bytes > 0) r->onReport(r->buffer.data() + 1, r->bytes - 1);
  }
  ::CancelIo(r->device);
  while (!r->done && ::SleepEx(1000, TRUE) == WAIT_IO_COMPLETION) {
  }
  ::CloseHandle(r->device);
  r->device = INVALID_HANDLE_VALUE;
  return 0;
}

enum class Mode { kMainThread, kReaderThread, kRawPlatform };

void Latency(mouse_emu::Server& mouse, int rate, int count, Mode mode) {
  const hid_test::ConfigFile config({});  // no configured IDs: every vendor interface
  hid::TuiHIDData data(config.path());
  // Set in both modes that are not kMainThread. In the raw mode `data` is built but never reads.
  data.FastOnData = mode != Mode::kMainThread;
  std::vector<double> latencies;
  latencies.reserve(count);
  // One counter per sequence number for the lost and duplicated figures. `latencies` gets an entry
  // for every matching report, duplicates included.
  std::vector<int> seen(count, 0);
  std::atomic<int> received{0};
  int foreign = 0;
  // `now` is taken before any bookkeeping. Anything other than id 9 with 7 bytes counts as
  // foreign.
  auto onReport = [&](std::uint8_t id, const std::uint8_t* d, DWORD size) {
    const LONGLONG now = Now();
    if (id != 9 || size != 7) {
      ++foreign;
      return;
    }
    const int seq = d[0] | (d[1] << 8);
    LONGLONG stamp = 0;
    for (int i = 0; i < 5; ++i) stamp |= static_cast<LONGLONG>(d[2 + i]) << (8 * i);
    // The stamp holds only 40 bits, so the difference is masked to 40 bits. This drops the high
    // bits of `now` and survives a wrap: low bits 0xFFFFFFFFF0 sent and 0x10 received give 0x20
    // ticks.
    const LONGLONG mask = (LONGLONG{1} << 40) - 1;
    latencies.push_back(TicksToUs((now - stamp) & mask));
    // Sequence numbers at or past `count` are left out of `seen`.
    if (seq < count) ++seen[seq];
    // Atomic, because the main thread's Pump reads it while the raw thread (or a reader thread)
    // may be counting.
    ++received;
  };
  RawReader raw;
  HANDLE rawThread = nullptr;
  if (mode == Mode::kRawPlatform) {
    raw.stop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    raw.device = ::CreateFileW(mouse.DevicePath(0).c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OVERLAPPED, nullptr);
    // RawLoop has already stripped the id byte, so id 9 is passed on explicitly.
    raw.onReport = [&](const std::uint8_t* d, DWORD size) { onReport(9, d, size); };
    rawThread = reinterpret_cast<HANDLE>(::_beginthreadex(nullptr, 0, &RawLoop, &raw, 0, nullptr));
  } else {
    data.OnData = [&](const std::wstring&, const std::wstring&, std::uint8_t id,
                      const std::uint8_t* d, std::uint16_t size) { onReport(id, d, size); };
    data.HidFindAndReadDevice(hid::kVendorUsageAndPage, L"*");
    // Exactly one reader is expected, on the emulated vendor interface. Otherwise this mode is
    // skipped without a figure.
    if (data.RunningReaders() != 1) {
      std::printf("latency: no reader on the emulated vendor interface\n");
      return;
    }
  }
  // Waits up to 2 s for the open handle, so the first reports are not sent before anyone reads.
  // The result is not checked.
  mouse.WaitForOpenHandles(0, 1, 2000);
  std::atomic<bool> sent{false};
  std::thread sender([&] {
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    const LONGLONG start = Now();
    for (int i = 0; i < count; ++i) {
      // Report i is due i/rate seconds after start; at 8000/s, report 3 is due 375 us in. The
      // sender sleeps in 1 ms steps while more than 1.5 ms remain, then yields until the due time.
      const LONGLONG due = start + bench::TicksPerSecond() * i / rate;
      for (LONGLONG t = Now(); t < due; t = Now()) {
        if (TicksToUs(due - t) > 1500) {
          ::Sleep(1);
        } else {
          ::SwitchToThread();
        }
      }
      mouse.SendInputReport(0, TimedReport(static_cast<std::uint16_t>(i), Now()));
    }
    sent = true;
  });
  // The timeout uses integer division: 2000/1000 and 16000/8000 both give 2, so 7000 ms.
  Pump([&] { return sent && received >= count; }, static_cast<DWORD>(count / rate * 1000 + 5000));
  Pump([] { return false; }, 200);  // late duplicates would show up here
  sender.join();
  // Stops the component's readers before ending the raw thread, whose loop ends once `stop` is
  // set.
  data.HidStopRead();
  if (rawThread != nullptr) {
    ::SetEvent(raw.stop);
    ::WaitForSingleObject(rawThread, INFINITE);
    ::CloseHandle(rawThread);
    ::CloseHandle(raw.stop);
  }
  // `lost` counts sequence numbers never received; `duplicated` counts deliveries beyond the
  // first.
  int lost = 0, duplicated = 0;
  for (int s : seen) {
    if (s == 0) ++lost;
    if (s > 1) duplicated += s - 1;
  }
  std::printf(
      "latency %-28s %5d reports/s: %6d reports, median %8.1f us, p99 %9.1f us, "
      "max %9.1f us, lost %d, duplicated %d, foreign %d\n",
      mode == Mode::kMainThread     ? "OnData on the main thread"
      : mode == Mode::kReaderThread ? "OnData on the reader (Fast)"
                                    : "platform only (no component)",
      rate, count, Percentile(latencies, 0.5), Percentile(latencies, 0.99),
      Percentile(latencies, 1.0), lost, duplicated, foreign);
}

// The old reader loop, literally: a pending overlapped read, then 1 ms alertable sleeps and 1 ms
// waits on the stop event until the read completes or the event is set.
struct PollingReader {
  HANDLE device = INVALID_HANDLE_VALUE;
  HANDLE stop = nullptr;
  // Atomic because Idle reads it on the main thread while PollingLoop increments it.
  std::atomic<std::uint64_t> wakeups{0};
  std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(8);
  OVERLAPPED overlapped{};
};

// The read's result is ignored. Only SleepEx returning WAIT_IO_COMPLETION matters.
void CALLBACK NoCompletion(DWORD, DWORD, LPOVERLAPPED) {}

unsigned __stdcall PollingLoop(void* arg) {
  auto* r = static_cast<PollingReader*>(arg);
  ::ReadFileEx(r->device, r->buffer.data(), 8, &r->overlapped, &NoCompletion);
  for (;;) {
    // Each pass counts two wake-ups: a 1 ms alertable sleep and a 1 ms wait on `stop`.
    const DWORD slept = ::SleepEx(1, TRUE);
    ++r->wakeups;
    const DWORD waited = ::WaitForSingleObject(r->stop, 1);
    ++r->wakeups;
    // Ends when `stop` is set (or its wait fails) or when the read has completed.
    if (waited != WAIT_TIMEOUT || slept == WAIT_IO_COMPLETION) break;
  }
  ::CancelIo(r->device);
  ::SleepEx(100, TRUE);
  return 0;
}

// Measures the component's waiting readers, then the same number of polling readers. Each phase
// gets 200 ms to settle before its baseline is taken, so start-up is not counted.
void Idle(mouse_emu::Server& mouse, int readers, DWORD ms) {
  {
    const hid_test::ConfigFile config({});
    hid::TuiHIDData data(config.path());
    for (int i = 0; i < readers; ++i) data.HidFindAndReadDevice(hid::kVendorUsageAndPage, L"*");
    Pump([] { return false; }, 200);
    const std::uint64_t w0 = data.ReaderWakeups();
    const double cpu0 = ProcessCpuMs();
    Pump([] { return false; }, ms);
    const double cpu = ProcessCpuMs() - cpu0;
    const std::uint64_t w = data.ReaderWakeups() - w0;
    std::printf(
        "idle  waiting readers: %2d readers, %5.1f s: wake-ups %llu (%.1f/s per reader), "
        "process CPU %.1f ms\n",
        readers, ms / 1000.0, static_cast<unsigned long long>(w),
        static_cast<double>(w) * 1000.0 / ms / readers, cpu);
    data.HidStopRead();
  }
  {
    // Sized once and never resized, so each `&p` handed to a thread stays valid.
    std::vector<PollingReader> polling(readers);
    std::vector<HANDLE> threads;
    // One manual-reset event shared by all polling threads, so a single SetEvent ends every one of
    // them.
    const HANDLE stop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    for (auto& p : polling) {
      p.stop = stop;
      p.device = ::CreateFileW(mouse.DevicePath(0).c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OVERLAPPED, nullptr);
      threads.push_back(
          reinterpret_cast<HANDLE>(::_beginthreadex(nullptr, 0, &PollingLoop, &p, 0, nullptr)));
    }
    Pump([] { return false; }, 200);
    std::uint64_t w0 = 0;
    double t0 = 0;
    for (std::size_t i = 0; i < polling.size(); ++i) {
      w0 += polling[i].wakeups;
      t0 += ThreadCpuMs(threads[i]);
    }
    const double cpu0 = ProcessCpuMs();
    Pump([] { return false; }, ms);
    const double cpu = ProcessCpuMs() - cpu0;
    std::uint64_t w = 0;
    double t = 0;
    for (std::size_t i = 0; i < polling.size(); ++i) {
      w += polling[i].wakeups;
      t += ThreadCpuMs(threads[i]);
    }
    ::SetEvent(stop);
    for (HANDLE h : threads) {
      ::WaitForSingleObject(h, INFINITE);
      ::CloseHandle(h);
    }
    // Device handles are closed only after every polling thread has been joined.
    for (auto& p : polling) ::CloseHandle(p.device);
    ::CloseHandle(stop);
    std::printf(
        "idle  polling readers: %2d readers, %5.1f s: wake-ups %llu (%.1f/s per reader), "
        "process CPU %.1f ms (polling threads %.1f ms)\n",
        readers, ms / 1000.0, static_cast<unsigned long long>(w - w0),
        static_cast<double>(w - w0) * 1000.0 / ms / readers, cpu, t - t0);
  }
}

// Each round starts `readers` readers and waits until the emulator sees that many handles. After
// 20 ms it times HidStopRead alone, then requires no running reader and all handles closed within
// 2 s. Any failure returns without printing.
void Stop(mouse_emu::Server& mouse, int readers, int rounds) {
  const hid_test::ConfigFile config({});
  hid::TuiHIDData data(config.path());
  std::vector<double> times;
  for (int r = 0; r < rounds; ++r) {
    for (int i = 0; i < readers; ++i) data.HidFindAndReadDevice(hid::kVendorUsageAndPage, L"*");
    if (!mouse.WaitForOpenHandles(0, static_cast<std::size_t>(readers), 5000)) {
      std::printf("stop: readers did not start\n");
      return;
    }
    ::Sleep(20);  // let every reader reach its wait
    const LONGLONG t0 = Now();
    data.HidStopRead();
    // Ticks become microseconds, then milliseconds.
    times.push_back(TicksToUs(Now() - t0) / 1000.0);
    if (data.RunningReaders() != 0 || !mouse.WaitForOpenHandles(0, 0, 2000)) {
      std::printf("stop: readers left running\n");
      return;
    }
  }
  std::printf("stop  %2d readers: %d rounds, median %.3f ms, max %.3f ms\n", readers, rounds,
              Percentile(times, 0.5), Percentile(times, 1.0));
}

// The same stop with bare threads that only wait on an event of their own (no device, no
// reads): what ending and joining that many threads costs on this system.
unsigned __stdcall BareWait(void* event) {
  ::WaitForSingleObject(static_cast<HANDLE>(event), INFINITE);
  return 0;
}

// One event per thread. The timed span runs from setting all the events to joining all the
// threads.
void StopBaseline(int threads, int rounds) {
  std::vector<double> times;
  for (int r = 0; r < rounds; ++r) {
    std::vector<HANDLE> events, handles;
    for (int i = 0; i < threads; ++i) {
      events.push_back(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
      handles.push_back(reinterpret_cast<HANDLE>(
          ::_beginthreadex(nullptr, 0, &BareWait, events.back(), 0, nullptr)));
    }
    ::Sleep(20);
    const LONGLONG t0 = Now();
    for (HANDLE e : events) ::SetEvent(e);
    for (HANDLE h : handles) ::WaitForSingleObject(h, INFINITE);
    times.push_back(TicksToUs(Now() - t0) / 1000.0);
    for (HANDLE h : handles) ::CloseHandle(h);
    for (HANDLE e : events) ::CloseHandle(e);
  }
  std::printf("stop  %2d bare threads (system floor): %d rounds, median %.3f ms, max %.3f ms\n",
              threads, rounds, Percentile(times, 0.5), Percentile(times, 1.0));
}

// The same stop with threads that read the device with the platform's calls alone (one
// pending ReadFileEx each, cancelled and closed on stop): the floor for ending device readers.
void StopRawBaseline(mouse_emu::Server& mouse, int threads, int rounds) {
  std::vector<double> times;
  for (int r = 0; r < rounds; ++r) {
    // unique_ptr keeps each RawReader at a fixed address while the vector grows; its thread holds
    // a raw pointer to it.
    std::vector<std::unique_ptr<RawReader>> readers;
    std::vector<HANDLE> handles;
    for (int i = 0; i < threads; ++i) {
      auto raw = std::make_unique<RawReader>();
      raw->stop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
      raw->device = ::CreateFileW(mouse.DevicePath(0).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OVERLAPPED, nullptr);
      raw->onReport = [](const std::uint8_t*, DWORD) {};
      handles.push_back(
          reinterpret_cast<HANDLE>(::_beginthreadex(nullptr, 0, &RawLoop, raw.get(), 0, nullptr)));
      readers.push_back(std::move(raw));
    }
    // Not checked: timing proceeds even if fewer handles opened.
    mouse.WaitForOpenHandles(0, static_cast<std::size_t>(threads), 5000);
    ::Sleep(20);
    const LONGLONG t0 = Now();
    // The timed span includes RawLoop's cancel, its wait for the completion and its CloseHandle,
    // since each thread returns only after them.
    for (auto& raw : readers) ::SetEvent(raw->stop);
    for (HANDLE h : handles) ::WaitForSingleObject(h, INFINITE);
    times.push_back(TicksToUs(Now() - t0) / 1000.0);
    for (HANDLE h : handles) ::CloseHandle(h);
    for (auto& raw : readers) ::CloseHandle(raw->stop);
    // Waits for every device handle to close, so the next round starts from zero open handles.
    mouse.WaitForOpenHandles(0, 0, 5000);
  }
  std::printf(
      "stop  %2d raw device readers (platform floor): %d rounds, median %.3f ms, "
      "max %.3f ms\n",
      threads, rounds, Percentile(times, 0.5), Percentile(times, 1.0));
}

}  // namespace

// Arguments pick the phases, run in the order given; repeats run again and unknown words are
// ignored. With no argument, all three run.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::wstring> what(argv + 1, argv + argc);
  if (what.empty()) what = {L"latency", L"idle", L"stop"};
  mouse_emu::Server mouse;
  // Needs the emulator running and the replacement libraries active in this process.
  if (!mouse.running() || !test_support::ReplacementLibrariesActive()) {
    std::printf("the emulated mouse is not available in this process\n");
    return 1;
  }
  for (const auto& w : what) {
    if (w == L"latency") {
      for (Mode m : {Mode::kMainThread, Mode::kReaderThread, Mode::kRawPlatform}) {
        // Each mode runs 2 s at 1000 reports/s, then 2 s at 8000 reports/s.
        Latency(mouse, 1000, 2000, m);
        Latency(mouse, 8000, 16000, m);
      }
    } else if (w == L"idle") {
      Idle(mouse, 4, 10000);
    } else if (w == L"stop") {
      // For 1, 4 and 16 threads: the component's stop, then the raw device floor, then bare
      // threads, 20 rounds each.
      for (int n : {1, 4, 16}) {
        Stop(mouse, n, 20);
        StopRawBaseline(mouse, n, 20);
        StopBaseline(n, 20);
      }
    }
  }
  return 0;
}
