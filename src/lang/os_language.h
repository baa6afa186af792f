// The operating system's language, as the user's default locale names it.
#pragma once

#include <string>

#include "lang/platform.h"

namespace lang {

struct OsLanguage {
  std::u16string language;  // two letters, lower case: "en"
  std::u16string region;    // two letters, upper case: "US"
  std::u16string full;      // language "_" region: "en_US"
};

// From the user default locale's abbreviated names: "ENU"/"USA" give "en", "US", "en_US".
// The region is the country abbreviation's first two letters, except that "PRT" (Portugal) gives
// "PT" rather than "PR".
OsLanguage OperatingSystemLanguage(LanguagePlatform& platform);

// `id` as four upper-case hexadecimal digits: 0x0409 gives "0409".
std::u16string HexLangId(std::uint16_t id);

}  // namespace lang
