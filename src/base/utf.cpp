/*
 * Converts between UTF-8 and UTF-16 through the utf8 library: the strict forms give nothing on bad
 * input, and the lenient ones substitute U+FFFD so every input gives output.
 */
#include "base/utf.h"

#include <utf8.h>

#include <iterator>

namespace base {

namespace {

bool IsHighSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::optional<std::string> ToUtf8Strict(std::u16string_view text) {
  std::string out;
  try {
    // utf16to8 throws a utf8::exception on an unpaired surrogate, which becomes nothing here.
    utf8::utf16to8(text.begin(), text.end(), std::back_inserter(out));
  } catch (const utf8::exception&) {
    return std::nullopt;
  }
  return out;
}

std::optional<std::u16string> FromUtf8Strict(std::string_view text) {
  // The whole input is checked first, so the unchecked decoder below only ever sees valid UTF-8.
  if (!utf8::is_valid(text.begin(), text.end())) return std::nullopt;
  std::u16string out;
  utf8::unchecked::utf8to16(text.begin(), text.end(), std::back_inserter(out));
  return out;
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  // One byte per unit is only a lower bound; non-ASCII text grows past it.
  out.reserve(text.size());
  auto put = std::back_inserter(out);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // For the pair D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and both units are
      // consumed.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      // A high surrogate at the end or before a non-low unit, or a stray low surrogate, each
      // becomes one U+FFFD.
      c = 0xFFFD;
    }
    put = utf8::unchecked::append(static_cast<utf8::uint32_t>(c), put);
  }
  return out;
}

std::u16string FromUtf8(std::string_view text) {
  std::string valid;
  // Each invalid sequence is rewritten as the UTF-8 form of U+FFFD, so the unchecked pass receives
  // only valid input.
  utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
  std::u16string out;
  utf8::unchecked::utf8to16(valid.begin(), valid.end(), std::back_inserter(out));
  return out;
}

}  // namespace base
