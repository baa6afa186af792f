#include "win32/error_report.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>

#include "base/exception_text.h"
#include "win32/debug_trace.h"
#include "win32/wide.h"

namespace win32 {

namespace {

// One box for the whole process: a device or a program that repeats an error would otherwise
// stack one modal box (and one nested message loop) per error.
std::atomic<bool> boxOpen{false};
std::atomic<unsigned> notShown{0};

}  // namespace

void ReportError(const std::wstring& text) noexcept {
  try {
    Trace(L"error: " + text);
    if (boxOpen.exchange(true)) {
      const unsigned n = ++notShown;
      Trace(L"error box already open: " + std::to_wstring(n) + L" error(s) not shown");
      return;
    }
    struct Close {
      ~Close() {
        const unsigned n = notShown.exchange(0);
        if (n > 0) Trace(std::to_wstring(n) + L" error(s) came while the error box was open");
        boxOpen = false;
      }
    } close;
    ::MessageBoxW(nullptr, text.c_str(), nullptr, MB_OK | MB_ICONERROR | MB_TASKMODAL);
  } catch (...) {
    // Nothing is left to report with.
  }
}

void ReportCurrentException() noexcept {
  ReportError(FromUtf8(base::CurrentExceptionText("Unknown error")));
}

}  // namespace win32
