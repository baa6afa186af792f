// The application options from "config.ini": defaults and the rules that turn the file's texts
// into option values. The file itself is read by the Windows part (win32_config_file.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "profile/records.h"

namespace profile {

inline constexpr char16_t kOptionsSection[] = u"options";
inline constexpr char16_t kOtherConfigSection[] = u"OtherConfig";
inline constexpr char16_t kHelpFilesSection[] = u"HelpFiles";

inline constexpr char16_t kDefaultProfileRegFolder[] = u"software\\Dazodidurer";
inline constexpr char16_t kDefaultProfileFolder[] = u"VexaProfile";
inline constexpr char16_t kDefaultProfilePrefix[] = u"VexaProfile";
inline constexpr char16_t kDefaultProfileMacroFolder[] = u"MacroDB";
inline constexpr char16_t kDefaultOfficialWebsite[] = u"http://";

// The longest option text kept; longer values in the file are cut to this many code units.
// Every path field of the stored records holds at most 1023 units, so nothing longer could be
// used anyway.
inline constexpr std::size_t kMaxOptionLength = 1023;

// Both programs put "software\" in front of the configured folder, whatever it holds.
std::u16string MakeProfileRegFolder(std::u16string_view configured);

// The options when "config.ini" sets nothing.
TOptionsFromConfigFile DefaultOptions();
TOtherConfig DefaultOtherConfig();

// A whole number as the options file may write it: decimal with an optional sign, or
// hexadecimal after "$" or "0x"; surrounding blanks allowed. Nothing when it is not one or does
// not fit 32 bits.
std::optional<std::int32_t> ParseWholeNumber(std::u16string_view text);

// Sets the entry `name` of a name=value list; an empty value removes the entry. Names compare
// without regard to ASCII case.
void SetNameValue(std::vector<std::pair<std::u16string, std::u16string>>& list,
                  std::u16string_view name, std::u16string_view value);

}  // namespace profile
