// Synchronous calls from worker threads into the thread that owns a window (the UI thread).
#pragma once

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <type_traits>
#include <utility>

#include "win32/message_window.h"

namespace win32 {

// A worker hands a function to the owner thread with Call() and waits until it has run there.
// The calls wait in a queue that this object holds; the message that wakes the owner thread
// carries nothing, so a message from elsewhere (another program may send or post anything to
// the window) at most makes the owner thread serve the queue a moment early, on its own thread.
//
// Create it on the owner thread, which must keep processing messages (any message loop,
// modal ones included) while workers call. Before destroying it, end and join every worker
// that may call, with JoinServing() on the owner thread.
class UiHandoff {
 public:
  // Creates the message-only window of `windowClass` (registered once per process).
  explicit UiHandoff(const wchar_t* windowClass);
  ~UiHandoff();
  UiHandoff(const UiHandoff&) = delete;
  UiHandoff& operator=(const UiHandoff&) = delete;

  // From a worker thread: runs `f()` on the owner thread and returns when it has. An exception
  // that leaves `f` is rethrown here. False (and `f` not run) when the owner thread could not be
  // reached: the window is gone. Never call it from the owner thread.
  template <class F>
  bool Call(F&& f) {
    using Fn = std::remove_reference_t<F>;
    return CallRaw([](void* ctx) { (*static_cast<Fn*>(ctx))(); }, &f);
  }

  // On the owner thread: waits until `handle` is signalled (or cannot be waited on), serving
  // the workers' calls meanwhile, so that a worker blocked in Call() can finish and end.
  void JoinServing(HANDLE handle) { JoinServing(&handle, 1); }
  // As above for the first of `count` handles (at most MAXIMUM_WAIT_OBJECTS - 1) to be
  // signalled; returns its index, or `count` when the wait failed.
  DWORD JoinServing(const HANDLE* handles, DWORD count);

  // From any thread, the owner thread included: runs `f()` on the owner thread once it next
  // processes messages, without waiting for it. For work that must not run where the caller
  // is (a message box inside a hook callback). `f` must not throw; what it throws is dropped.
  void Post(std::function<void()> f);

  HWND window() const { return window_.get(); }
  // Calls run so far (diagnostics).
  std::uint64_t Served() const;

 private:
  enum class State { kQueued, kRunning, kDone };
  struct Pending {
    void (*fn)(void*);
    void* ctx;
    State state = State::kQueued;
    std::exception_ptr error;
  };

  bool CallRaw(void (*fn)(void*), void* ctx);
  // Runs every queued call, oldest first; a call may itself serve nested ones.
  void ServeQueue();
  // Runs the functions posted so far, oldest first.
  void ServePosted();

  mutable std::mutex mutex_;
  std::condition_variable done_;
  // Calls waiting to run; each lives on its worker's stack until it is done.
  std::deque<Pending*> queue_;
  std::deque<std::function<void()>> posted_;
  std::uint64_t served_ = 0;
  // Last: it is destroyed first, so no message reaches a half-destroyed queue.
  MessageWindow window_;
};

}  // namespace win32
