// Bounded access to the fixed UTF-16 text arrays of the stored records. A stored text need not
// carry its terminating zero; reads stop at the end of the array in any case.
#pragma once

#include <cstddef>
#include <string_view>

namespace profile {

// The text held by `field`: up to its first zero, or the whole array when it has none.
template <std::size_t N>
std::u16string_view TextOf(const char16_t (&field)[N]) {
  std::size_t n = 0;
  while (n < N && field[n] != u'\0') ++n;
  return std::u16string_view(field, n);
}

// The longest text `field` can hold, leaving room for the terminating zero.
template <std::size_t N>
constexpr std::size_t TextCapacity(const char16_t (&)[N]) {
  return N - 1;
}

// Writes `text` and its terminating zero; the units after the zero keep their contents, as the
// other program expects. A text that does not fit is refused and the field is left unchanged.
template <std::size_t N>
[[nodiscard]] bool SetText(char16_t (&field)[N], std::u16string_view text) {
  static_assert(N > 0, "a text field holds at least its terminating zero");
  if (text.size() > N - 1) return false;
  for (std::size_t i = 0; i < text.size(); ++i) field[i] = text[i];
  field[text.size()] = u'\0';
  return true;
}

}  // namespace profile
