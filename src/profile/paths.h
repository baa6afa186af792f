// Splitting and joining Windows paths held as UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace profile {

inline bool EndsWithBackslash(std::u16string_view s) {
  return !s.empty() && s.back() == u'\\';
}

inline std::u16string WithTrailingBackslash(std::u16string s) {
  if (!EndsWithBackslash(s)) s += u'\\';
  return s;
}

struct SplitPathResult {
  std::u16string folder;  // up to and including the last separator; empty when there is none
  std::u16string name;
};

// Splits at the last "\", "/" or drive colon.
inline SplitPathResult SplitPath(std::u16string_view path) {
  const auto cut = path.find_last_of(u"\\/:");
  if (cut == std::u16string_view::npos) return {std::u16string(), std::u16string(path)};
  return {std::u16string(path.substr(0, cut + 1)), std::u16string(path.substr(cut + 1))};
}

// True for a file name that stays in the folder it is joined to: not empty, no path separator,
// drive or stream colon, no "." or ".." (nor a name of dots alone), no character that Windows
// refuses in names, and not a reserved device name (CON, NUL, COM1, ..., also with an
// extension), which would open a device instead of a file.
inline bool IsPlainFileName(std::u16string_view name) {
  if (name.empty()) return false;
  for (char16_t c : name) {
    if (c < 0x20 || c == u'\\' || c == u'/' || c == u':' || c == u'*' || c == u'?' || c == u'"' ||
        c == u'<' || c == u'>' || c == u'|') {
      return false;
    }
  }
  if (name.find_first_not_of(u'.') == std::u16string_view::npos) return false;
  // The device check looks at the part before the first dot, with trailing spaces ignored.
  std::u16string_view stem = name.substr(0, name.find(u'.'));
  while (!stem.empty() && stem.back() == u' ') stem.remove_suffix(1);
  std::u16string upper;
  for (char16_t c : stem) upper += (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  for (std::u16string_view device : {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"}) {
    if (upper == device) return false;
  }
  if (upper.size() == 4 && (upper.compare(0, 3, u"COM") == 0 || upper.compare(0, 3, u"LPT") == 0) &&
      upper[3] >= u'0' && upper[3] <= u'9') {
    return false;
  }
  return true;
}

}  // namespace profile
