// A window of this program with its class, the way back from the window to its object, and its
// end: message-only windows, hidden top-level windows, the monitor's own window.
#pragma once

#include <windows.h>

#include <functional>

#include "win32/handle.h"

namespace win32 {

// Registers `className` (once per process; a later registration of the same class is not an
// error), creates the window and hands each message to `handler` on the creating thread. The
// handler returns true with `result` set when it handled the message; otherwise the system's
// default runs. Messages that arrive during creation go to the default only, so the handler
// never sees a half-made owner. Destroy() (or DestroyWindow from a handler) still hands the
// destruction messages (WM_DESTROY) to the handler; the destructor does not: by then the owner
// is being taken apart. Use it on the creating thread only.
class MessageWindow {
 public:
  using Handler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)>;

  struct Options {
    DWORD exStyle = 0;
    DWORD style = 0;
    // HWND_MESSAGE for a message-only window; null for a hidden top-level window, which also
    // receives the system's broadcasts.
    HWND parent = HWND_MESSAGE;
    const wchar_t* title = L"";
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    HBRUSH classBackground = nullptr;
    HICON classIcon = nullptr;
    HCURSOR classCursor = nullptr;
  };

  // Throws std::runtime_error when the class cannot be registered or the window not created.
  MessageWindow(const wchar_t* className, Handler handler, Options options);
  MessageWindow(const wchar_t* className, Handler handler)
      : MessageWindow(className, std::move(handler), Options{}) {}
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  // Null once the window is destroyed, whoever destroyed it.
  HWND get() const { return window_.get(); }
  void Destroy() { window_.reset(); }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  Handler handler_;
  UniqueWindow window_;
};

}  // namespace win32
