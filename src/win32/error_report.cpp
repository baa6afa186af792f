#include "win32/error_report.h"

#include <windows.h>

#include <stdexcept>

#include "win32/debug_trace.h"
#include "win32/wide.h"

namespace win32 {

void ReportError(const std::wstring& text) noexcept {
  try {
    Trace(L"error: " + text);
    ::MessageBoxW(nullptr, text.c_str(), nullptr, MB_OK | MB_ICONERROR | MB_TASKMODAL);
  } catch (...) {
    // Nothing is left to report with.
  }
}

void ReportCurrentException() noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    ReportError(FromUtf8(e.what()));
  } catch (...) {
    ReportError(L"Unknown error");
  }
}

}  // namespace win32
