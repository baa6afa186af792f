/*
 * Claims the system debug-output buffer and gathers every text written into it on a background
 * thread, for tests to read, count or wait on. The constructor creates the buffer-ready event
 * first and stops if it already existed. It then opens the data-ready event and the 4 KiB section,
 * maps it read-only and only then starts Run. Run signals buffer-ready, waits for data-ready or
 * stop, and appends the writer's pid and text to lines under mu, waking WaitFor. The destructor
 * sets stop and joins the thread before unmapping the view that Run reads.
 */
#include "support/win32_debug_output_listener.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "win32/handle.h"

namespace test_support {

// The system's debug-output buffer: a 4 KiB shared section (process id, then the ANSI text)
// and two events by which a writer waits for the buffer and the reader for the text.
struct DebugOutputListener::Impl {
  win32::UniqueHandle bufferReady;
  win32::UniqueHandle dataReady;
  win32::UniqueHandle section;
  const char* view = nullptr;
  // Manual-reset, so once the destructor sets it, every later wait in Run returns at once.
  win32::UniqueHandle stop{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  mutable std::mutex mu;
  mutable std::condition_variable arrived;
  std::vector<Line> lines;
  std::thread thread;

  void Run() {
    HANDLE events[2] = {dataReady.get(), stop.get()};
    for (;;) {
      ::SetEvent(bufferReady.get());
      // Only data-ready continues the loop; stop or a failed wait ends the thread.
      if (::WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) return;
      DWORD pid = 0;
      std::memcpy(&pid, view, sizeof pid);
      const char* text = view + sizeof pid;
      // Bounded by the 4092 bytes after the pid, so a text without a terminator is not read past
      // the section.
      const std::size_t n = strnlen(text, 4096 - sizeof pid);
      std::wstring wide;
      if (n > 0) {
        // The first call only measures the wide length; a failed conversion stores an empty line
        // rather than dropping it.
        const int chars = ::MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(n), nullptr, 0);
        wide.resize(chars > 0 ? chars : 0);
        if (chars > 0)
          ::MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(n), wide.data(), chars);
      }
      while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r')) wide.pop_back();
      std::lock_guard<std::mutex> lock(mu);
      lines.push_back(Line{pid, std::move(wide)});
      arrived.notify_all();
    }
  }

  std::size_t CountLocked(const std::wstring& part) const {
    std::size_t n = 0;
    for (const auto& l : lines) {
      if (l.text.find(part) != std::wstring::npos) ++n;
    }
    return n;
  }
};

DebugOutputListener::DebugOutputListener() : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.bufferReady.reset(::CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY"));
  // GetLastError is read right after CreateEventW, before any other call can change it.
  const bool taken = ::GetLastError() == ERROR_ALREADY_EXISTS;
  if (!m.bufferReady || taken) return;  // another collector holds the buffer
  m.dataReady.reset(::CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY"));
  m.section.reset(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096,
                                       L"DBWIN_BUFFER"));
  if (!m.dataReady || !m.section) return;
  m.view = static_cast<const char*>(::MapViewOfFile(m.section.get(), FILE_MAP_READ, 0, 0, 4096));
  if (!m.view) return;
  // Run uses m by reference; Impl stays on the heap until the destructor has joined the thread.
  m.thread = std::thread([&m] { m.Run(); });
}

DebugOutputListener::~DebugOutputListener() {
  ::SetEvent(impl_->stop.get());
  if (impl_->thread.joinable()) impl_->thread.join();
  if (impl_->view) ::UnmapViewOfFile(impl_->view);
}

bool DebugOutputListener::listening() const {
  return impl_->thread.joinable();
}

std::vector<DebugOutputListener::Line> DebugOutputListener::Lines() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->lines;
}

std::size_t DebugOutputListener::Count(const std::wstring& part) const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->CountLocked(part);
}

bool DebugOutputListener::WaitFor(const std::wstring& part, DWORD timeoutMs,
                                  std::size_t count) const {
  std::unique_lock<std::mutex> lock(impl_->mu);
  // Counts every stored line, including those from before the call, until Clear empties them.
  return impl_->arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return impl_->CountLocked(part) >= count; });
}

void DebugOutputListener::Clear() {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->lines.clear();
}

}  // namespace test_support
