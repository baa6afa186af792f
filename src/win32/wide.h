// Text conversions at the Windows boundary. Platform-free code holds texts as std::u16string;
// on Windows wchar_t is a UTF-16 code unit as well, so the conversion is a copy.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wchar_t is UTF-16");

inline std::wstring ToWide(std::u16string_view s) {
  return std::wstring(s.begin(), s.end());
}
inline std::u16string FromWide(std::wstring_view s) {
  return std::u16string(s.begin(), s.end());
}

// UTF-8 (exception texts) to UTF-16; what is not UTF-8 becomes U+FFFD.
std::wstring FromUtf8(std::string_view s);

}  // namespace win32
