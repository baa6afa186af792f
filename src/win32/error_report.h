// The application's general error report.
#pragma once

#include <exception>
#include <string>

namespace win32 {

// Reports an error that left an operation: a trace to the debugger output, then a message box
// with the error's text. At most one such box is open in the process: an error that comes
// while it is open is only traced, with a count. The program goes on afterwards.
void ReportError(const std::wstring& text) noexcept;

// Reports the exception being handled; call only inside a catch block.
void ReportCurrentException() noexcept;

// Runs `f`; an exception that escapes it reaches the general error report instead of the caller.
template <class F>
void Guarded(F&& f) noexcept {
  try {
    f();
  } catch (...) {
    ReportCurrentException();
  }
}

}  // namespace win32
