/*
 * Decodes the UTF-8 through base into UTF-16, then copies that into wchar_t.
 */
#include "win32/wide.h"

#include "base/utf.h"

namespace win32 {

std::wstring FromUtf8(std::string_view s) {
  return ToWide(base::FromUtf8(s));
}

}  // namespace win32
