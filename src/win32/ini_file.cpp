#include "win32/ini_file.h"

#include <windows.h>

#include <algorithm>
#include <utility>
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

std::wstring IniFile::ReadString(const wchar_t* section, const wchar_t* key,
                                 const wchar_t* fallback, std::size_t maxLength) const {
  // A text that fills the buffer may have been cut: read again with more room, up to one
  // character more than the caller takes.
  const std::size_t limit = std::min<std::size_t>(maxLength, kMaxIniStringLength) + 1;
  std::wstring value(std::min<std::size_t>(256, limit), L'\0');
  for (;;) {
    const DWORD n = ::GetPrivateProfileStringW(section, key, fallback, value.data(),
                                               static_cast<DWORD>(value.size()), path_.c_str());
    if (n + 1 < value.size() || value.size() >= limit) {
      value.resize(std::min<std::size_t>(n, maxLength));
      return value;
    }
    value.resize(std::min(value.size() * 4, limit));
  }
}

std::vector<std::wstring> IniFile::ReadKeyNames(const wchar_t* section) const {
  // The list is cut when the buffer is too small (the result is then size - 2): grow and retry,
  // up to a bound no sane options file reaches.
  for (DWORD size = 4096; size <= (1u << 22); size *= 4) {
    std::vector<wchar_t> buffer(size);
    const DWORD n =
        ::GetPrivateProfileStringW(section, nullptr, L"", buffer.data(), size, path_.c_str());
    if (n + 2 < size || size == (1u << 22)) {
      std::vector<std::wstring> names;
      const wchar_t* end = buffer.data() + std::min<DWORD>(n, size - 1);
      for (const wchar_t* p = buffer.data(); p < end && *p;) {
        std::wstring name(p);
        p += name.size() + 1;
        names.push_back(std::move(name));
      }
      return names;
    }
  }
  return {};
}

}  // namespace win32
