// A window that exists to receive messages: its class, the way back from the window to its
// object, and its end.
#pragma once

#include <windows.h>

#include <functional>

#include "win32/handle.h"

namespace win32 {

// Registers `className` (once per process; later registrations fail harmlessly), creates the
// window and hands each message to `handler` on the creating thread. The handler returns true
// with `result` set when it handled the message; otherwise the system's default runs. Messages
// that arrive during creation, and after destruction has begun, go to the default only: the
// handler never sees a half-made or half-destroyed owner. Destroy it on the creating thread.
class MessageWindow {
 public:
  using Handler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)>;

  struct Options {
    DWORD exStyle = 0;
    DWORD style = 0;
    // HWND_MESSAGE for a message-only window; null for a hidden top-level window, which also
    // receives the system's broadcasts.
    HWND parent = HWND_MESSAGE;
  };

  // Throws std::runtime_error when the window cannot be created.
  MessageWindow(const wchar_t* className, Handler handler, Options options);
  MessageWindow(const wchar_t* className, Handler handler)
      : MessageWindow(className, std::move(handler), Options{}) {}
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  HWND get() const { return window_.get(); }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  Handler handler_;
  UniqueWindow window_;
};

}  // namespace win32
