#include "win32/wide.h"

#include <windows.h>

#include <climits>

namespace win32 {

std::wstring FromUtf8(std::string_view s) {
  if (s.empty() || s.size() > INT_MAX) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  if (n <= 0) return std::wstring(s.begin(), s.end());
  std::wstring out(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

}  // namespace win32
