// Helpers for the device access tests under Wine: message pumping and a throwaway options file.
#pragma once

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/win32_pump.h"

namespace hid_test {

using test_support::PumpFor;
using test_support::PumpUntil;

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
