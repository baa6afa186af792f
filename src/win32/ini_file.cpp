#include "win32/ini_file.h"

#include <windows.h>

#include <vector>

namespace win32 {

namespace {

std::wstring TempFolder() {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD n = ::GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (n == 0) return {};
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    buffer.resize(n + 1);
  }
}

}  // namespace

std::wstring ExtendedLengthPath(const std::wstring& path) {
  if (path.rfind(L"\\\\?\\", 0) == 0) return path;
  if (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) {
    return L"\\\\?\\" + path;
  }
  if (path.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + path.substr(2);
  return path;
}

IniFile::IniFile(const std::wstring& path) : path_(path) {
  if (path.size() < MAX_PATH) return;
  const std::wstring folder = TempFolder();
  // GetTempFileNameW takes a folder shorter than MAX_PATH - 14 and creates the (empty) file.
  if (folder.empty() || folder.size() >= MAX_PATH - 14) return;
  wchar_t temp[MAX_PATH] = {};
  if (::GetTempFileNameW(folder.c_str(), L"ini", 0, temp) == 0) return;
  path_ = temp;
  copy_ = true;
  if (!::CopyFileW(ExtendedLengthPath(path).c_str(), temp, FALSE)) {
    // Missing or unreadable: the empty file reads as no options at all.
    ::DeleteFileW(temp);
    copy_ = false;
  }
}

IniFile::~IniFile() {
  if (copy_) ::DeleteFileW(path_.c_str());
}

}  // namespace win32
