// Collects this process's debugger-output traces while it lives, so that tests can check them
// without a debugger. OutputDebugString raises DBG_PRINTEXCEPTION_C with the text (after the
// wide variant, on systems that have one); a vectored handler sees it first and lets it go on.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace host_test {

class TraceCapture {
 public:
  TraceCapture() {
    current_ = this;
    handler_ = ::AddVectoredExceptionHandler(1, &OnException);
  }
  ~TraceCapture() {
    ::RemoveVectoredExceptionHandler(handler_);
    current_ = nullptr;
  }
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  std::vector<std::string> lines;

 private:
  static LONG CALLBACK OnException(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* r = info->ExceptionRecord;
    if (current_ && r->ExceptionCode == DBG_PRINTEXCEPTION_C && r->NumberParameters >= 2 &&
        r->ExceptionInformation[1] != 0) {
      std::string text(reinterpret_cast<const char*>(r->ExceptionInformation[1]));
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      current_->lines.push_back(text);
    }
    return EXCEPTION_CONTINUE_SEARCH;
  }

  static inline TraceCapture* current_ = nullptr;
  void* handler_ = nullptr;
};

}  // namespace host_test
