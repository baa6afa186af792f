/*
 * Routes a window's messages to a handler object: the constructor registers the class, tolerating
 * an existing registration, creates the window, then stores `this` in its user data, which the
 * static WindowProc reads to reach `handler_`. Messages arriving before that, during creation, get
 * default processing.
 */
#include "win32/message_window.h"

#include <stdexcept>
#include <utility>

namespace win32 {

MessageWindow::MessageWindow(const wchar_t* className, Handler handler, Options options)
    : handler_(std::move(handler)) {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &WindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = className;
  wc.hIcon = options.classIcon;
  wc.hCursor = options.classCursor;
  wc.hbrBackground = options.classBackground;
  // A class already registered under this name is reused as it stands, keeping its first window
  // procedure and options.
  if (!::RegisterClassExW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw std::runtime_error("cannot register a window class");
  }
  window_.reset(::CreateWindowExW(options.exStyle, className, options.title, options.style,
                                  options.x, options.y, options.width, options.height,
                                  options.parent, nullptr, instance, nullptr));
  if (!window_) throw std::runtime_error("cannot create a message window");
  // Set only here, by this process, once the object is whole: nothing a message carries is
  // taken as this object.
  ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

MessageWindow::~MessageWindow() {
  // The body runs before `window_` is destroyed, so WM_NCDESTROY sent then finds no object and
  // skips it.
  if (window_) ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
}

LRESULT CALLBACK MessageWindow::WindowProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  auto* self = reinterpret_cast<MessageWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr && message == WM_NCDESTROY) {
    // The last message: whoever destroyed the window, there is nothing left to destroy.
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    // Released, not reset: the window is already being destroyed, so nothing may destroy it again.
    self->window_.release();
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  LRESULT result = 0;
  // The handler returns true when it has handled the message and set `result`.
  if (self != nullptr && self->handler_ && self->handler_(message, wParam, lParam, result)) {
    return result;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace win32
