#include "win32/ui_handoff.h"

#include <stdexcept>

namespace win32 {

namespace {

constexpr UINT kServeMessage = WM_APP + 1;

}  // namespace

UiHandoff::UiHandoff(const wchar_t* windowClass) {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &WindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = windowClass;
  ::RegisterClassExW(&wc);  // fails harmlessly when an earlier object registered it
  window_ = ::CreateWindowExW(0, windowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                              nullptr);
  if (window_ == nullptr) throw std::runtime_error("cannot create a hand-off window");
  // Set only here, by this process: nothing a message carries is taken as this object.
  ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

UiHandoff::~UiHandoff() {
  ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  ::DestroyWindow(window_);
}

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
  ::SendMessageW(window_, kServeMessage, 0, 0);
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

LRESULT CALLBACK UiHandoff::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kServeMessage) {
    // Whoever sent or posted it, and whatever it carries: only the queue is looked at.
    auto* self = reinterpret_cast<UiHandoff*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr) self->ServeQueue();
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace win32
