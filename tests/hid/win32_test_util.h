// Helpers for the device access tests under Wine: message pumping and a throwaway options file.
#pragma once

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace hid_test {

// Runs this thread's messages until `done()` holds or `timeoutMs` passed; returns done().
// `done()` is also checked every few milliseconds, since not every awaited change comes with a
// message (a reader thread ending, for example).
template <class F>
bool PumpUntil(F done, DWORD timeoutMs = 5000) {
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
    const DWORD wait = static_cast<DWORD>(std::min<ULONGLONG>(end - now, 5));
    ::MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

// Runs this thread's messages for `ms` milliseconds (to show that something does NOT happen).
inline void PumpFor(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

// An options file in the temporary folder, removed again with the object.
class ConfigFile {
 public:
  // `ids`: the values of id1, id2, ... in the "IncludeHIDDeviceList" section.
  explicit ConfigFile(const std::vector<std::string>& ids) {
    wchar_t dir[MAX_PATH];
    ::GetTempPathW(MAX_PATH, dir);
    wchar_t file[MAX_PATH];
    ::GetTempFileNameW(dir, L"hid", 0, file);
    path_ = file;
    std::ofstream out(path_.c_str(), std::ios::binary | std::ios::trunc);
    out << "[options]\r\nLanguage=0409\r\n[IncludeHIDDeviceList]\r\n";
    for (std::size_t i = 0; i < ids.size(); ++i) {
      out << "id" << (i + 1) << "=" << ids[i] << "\r\n";
    }
  }
  ~ConfigFile() { ::DeleteFileW(path_.c_str()); }
  ConfigFile(const ConfigFile&) = delete;
  ConfigFile& operator=(const ConfigFile&) = delete;
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};

}  // namespace hid_test
