#include "win32/ui_handoff.h"

#include <utility>

namespace win32 {

namespace {

constexpr UINT kServeMessage = WM_APP + 1;
constexpr UINT kPostedMessage = WM_APP + 2;

}  // namespace

UiHandoff::UiHandoff(const wchar_t* windowClass)
    : window_(windowClass, [this](UINT message, WPARAM, LPARAM, LRESULT& result) {
        // Whoever sent or posted them, and whatever they carry: only the queues are looked at.
        if (message == kServeMessage) {
          ServeQueue();
        } else if (message == kPostedMessage) {
          ServePosted();
        } else {
          return false;
        }
        result = 0;
        return true;
      }) {}

UiHandoff::~UiHandoff() = default;

std::uint64_t UiHandoff::Served() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return served_;
}

bool UiHandoff::CallRaw(void (*fn)(void*), void* ctx) {
  Pending call{fn, ctx};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(&call);
  }
  // Returns once the owner thread has served the queue, which holds this call; a call that an
  // earlier wake-up started may still be running further up the owner thread's stack.
  ::SendMessageW(window_.get(), kServeMessage, 0, 0);
  std::unique_lock<std::mutex> lock(mutex_);
  if (call.state == State::kQueued) {
    // The message was never handled (the window is gone): take the call back.
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
      if (*it == &call) {
        queue_.erase(it);
        break;
      }
    }
    return false;
  }
  done_.wait(lock, [&] { return call.state == State::kDone; });
  lock.unlock();
  if (call.error) std::rethrow_exception(call.error);
  return true;
}

void UiHandoff::ServeQueue() {
  for (;;) {
    Pending* call = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (queue_.empty()) return;
      call = queue_.front();
      queue_.pop_front();
      call->state = State::kRunning;
    }
    std::exception_ptr error;
    try {
      call->fn(call->ctx);
    } catch (...) {
      error = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      call->error = std::move(error);
      call->state = State::kDone;
      ++served_;
    }
    done_.notify_all();
  }
}

DWORD UiHandoff::JoinServing(const HANDLE* handles, DWORD count) {
  for (;;) {
    const DWORD r = ::MsgWaitForMultipleObjectsEx(count, handles, INFINITE, QS_SENDMESSAGE,
                                                  MWMO_INPUTAVAILABLE);
    if (r < WAIT_OBJECT_0 + count) return r - WAIT_OBJECT_0;
    if (r != WAIT_OBJECT_0 + count) return count;  // the handles cannot be waited on
    // Runs the messages sent to this thread's windows, the workers' wake-ups among them.
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

void UiHandoff::Post(std::function<void()> f) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.push_back(std::move(f));
  }
  ::PostMessageW(window_.get(), kPostedMessage, 0, 0);
}

void UiHandoff::ServePosted() {
  for (;;) {
    std::function<void()> f;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (posted_.empty()) return;
      f = std::move(posted_.front());
      posted_.pop_front();
    }
    try {
      f();
    } catch (...) {
    }
  }
}

}  // namespace win32
