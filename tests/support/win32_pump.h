// What Windows tests use to wait: a message pump with a deadline, and ordinary input on the X
// display.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>

namespace test_support {

// Runs this thread's messages until `done()` holds or `timeoutMs` passed; returns done().
// `done()` is also checked every `checkEveryMs`, since not every awaited change comes with a
// message (a reader thread ending, a file another process writes).
template <class F>
bool PumpUntil(F done, DWORD timeoutMs = 5000, DWORD checkEveryMs = 5) {
  const ULONGLONG end = ::GetTickCount64() + timeoutMs;
  for (;;) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    if (done()) return true;
    const ULONGLONG now = ::GetTickCount64();
    if (now >= end) return false;
    const DWORD wait = static_cast<DWORD>(std::min<ULONGLONG>(end - now, checkEveryMs));
    ::MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

// Runs this thread's messages for `ms` milliseconds (to show that something does NOT happen).
inline void PumpFor(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

// Ordinary input on the X display, as a user's keyboard and mouse give it (not injected). Wine
// starts the build machine's program (its root is drive Z:) but gives no handle that can be
// waited on, so callers wait for the input's effect instead.
inline bool Xdotool(const std::wstring& arguments) {
  std::wstring commandLine = L"Z:\\usr\\bin\\xdotool " + arguments;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &pi)) {
    return false;
  }
  if (pi.hProcess) ::CloseHandle(pi.hProcess);
  if (pi.hThread) ::CloseHandle(pi.hThread);
  return true;
}

}  // namespace test_support
