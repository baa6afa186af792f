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

}  // namespace profile
