/*
 * Derives the operating system's language from the platform's user-locale abbreviations, and
 * writes a 16-bit language id as hexadecimal text.
 */
#include "lang/os_language.h"

namespace lang {

namespace {

char16_t AsciiLower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c;
}

}  // namespace

OsLanguage OperatingSystemLanguage(LanguagePlatform& platform) {
  OsLanguage os;
  const std::u16string lang = platform.UserLanguageAbbreviation();
  // Only the first two code units are kept and lower-cased, so an abbreviation shorter than two
  // units gives a shorter language.
  for (const char16_t c : lang.substr(0, 2)) os.language += AsciiLower(c);
  const std::u16string country = platform.UserCountryAbbreviation();
  os.region = country == u"PRT" ? u"PT" : country.substr(0, 2);
  os.full = os.language + u"_" + os.region;
  return os;
}

std::u16string HexLangId(std::uint16_t id) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string s(4, u'0');
  for (int i = 3; i >= 0; --i) {
    s[static_cast<std::size_t>(i)] = kDigits[id & 0xF];
    id = static_cast<std::uint16_t>(id >> 4);
  }
  return s;
}

}  // namespace lang
