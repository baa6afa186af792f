/*
 * Turns option texts into values: it builds the registry folder name, supplies the default
 * options, parses whole numbers in decimal or hexadecimal, and edits name=value lists. The helpers
 * in the unnamed namespace fold only A to Z, so names that differ in other letters match only when
 * they are identical.
 */
#include "profile/options.h"

#include <algorithm>

namespace profile {
namespace {

char16_t AsciiLower(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? c - u'A' + u'a' : c;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char16_t x, char16_t y) { return AsciiLower(x) == AsciiLower(y); });
}

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Returns 99 for any non-digit, a value no base reaches. The caller's single test d >= base
// therefore rejects stray characters, and also rejects the letters a to f in a decimal text.
int DigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return 99;
}

}  // namespace

// The default already begins with "software\", so DefaultOptions gives
// "software\software\Dazodidurer".
std::u16string MakeProfileRegFolder(std::u16string_view configured) {
  return u"software\\" + std::u16string(configured);
}

TOptionsFromConfigFile DefaultOptions() {
  TOptionsFromConfigFile o;
  o.ProfileRegFolder = MakeProfileRegFolder(kDefaultProfileRegFolder);
  o.ProfileFolder = kDefaultProfileFolder;
  o.ProfileNamePrefix = kDefaultProfilePrefix;
  o.ProfileMacroFolder = kDefaultProfileMacroFolder;
  return o;
}

TOtherConfig DefaultOtherConfig() {
  TOtherConfig c;
  c.OfficialWebsite = kDefaultOfficialWebsite;
  return c;
}

std::optional<std::int32_t> ParseWholeNumber(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
    negative = text.front() == u'-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text.front() == u'$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char16_t c : text) {
    const int d = DigitValue(c);
    if (d >= base) return std::nullopt;
    value = value * base + d;
    // Stopping once the value passes 2^32 keeps the 64-bit sum from overflowing on long digit
    // strings. 2147483648 still gets through, so "-2147483648" gives INT32_MIN.
    if (value > 0x100000000LL) return std::nullopt;
  }
  if (negative) value = -value;
  // Hexadecimal texts name a 32-bit pattern, so up to FFFFFFFF they wrap to a negative value.
  if (base == 16 && !negative && value <= 0xFFFFFFFFLL) {
    // For example "$FFFFFFFF" gives -1 and "$80000000" gives INT32_MIN, while "-$FF" skips this
    // branch and gives -255.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  }
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// Only the first matching entry is changed. An updated entry keeps the spelling of its stored
// name, and a new name goes to the end, so file order is kept.
void SetNameValue(std::vector<std::pair<std::u16string, std::u16string>>& list,
                  std::u16string_view name, std::u16string_view value) {
  const auto it = std::find_if(list.begin(), list.end(),
                               [&](const auto& entry) { return SameName(entry.first, name); });
  if (value.empty()) {
    if (it != list.end()) list.erase(it);
  } else if (it != list.end()) {
    it->second = std::u16string(value);
  } else {
    list.emplace_back(std::u16string(name), std::u16string(value));
  }
}

}  // namespace profile
