/*
 * Reads config.ini through the IniFile wrapper, converting between the UTF-16 texts of the profile
 * code and wide strings. Each key the file lacks gets its default.
 */
#include "profile/win32_config_file.h"

#include "profile/options.h"
#include "win32/ini_file.h"
#include "win32/module_path.h"
#include "win32/wide.h"

namespace profile {
namespace {

// The key's text, or `fallback` when the file or key is missing; cut to kMaxOptionLength.
std::u16string ReadText(const win32::IniFile& ini, const char16_t* section, const wchar_t* key,
                        const char16_t* fallback) {
  return win32::FromWide(ini.ReadString(win32::ToWide(section).c_str(), key,
                                        win32::ToWide(fallback).c_str(), kMaxOptionLength));
}

}  // namespace

std::wstring ConfigFilePath() {
  return win32::ProgramFolder() + L"config.ini";
}

void ReadOptionsFromConfigFile(const std::wstring& configFile, TOptionsFromConfigFile& options) {
  const win32::IniFile ini(configFile);
  // The "software\" prefix is added to a configured folder as well as to the default.
  options.ProfileRegFolder = MakeProfileRegFolder(
      ReadText(ini, kOptionsSection, L"ProfileRegFolder", kDefaultProfileRegFolder));
  options.ProfileFolder = ReadText(ini, kOptionsSection, L"profileFolder", kDefaultProfileFolder);
  options.ProfileNamePrefix =
      ReadText(ini, kOptionsSection, L"profilePrefix", kDefaultProfilePrefix);
  options.ProfileMacroFolder =
      ReadText(ini, kOptionsSection, L"profileMacroFolder", kDefaultProfileMacroFolder);
}

void ReadOtherConfig(const std::wstring& configFile, TOtherConfig& other) {
  const win32::IniFile ini(configFile);
  // A missing, empty or non-numeric NoLogo gives 0.
  other.Nologo = ParseWholeNumber(ReadText(ini, kOtherConfigSection, L"NoLogo", u"")).value_or(0);
  other.OfficialWebsite =
      ReadText(ini, kOtherConfigSection, L"OfficialWebsite", kDefaultOfficialWebsite);
  // Cleared first so that a second read replaces the help entries instead of adding to them. Keys
  // whose values are empty never enter the list, and keys that differ only in ASCII case share one
  // entry.
  other.HelpFile.clear();
  for (const std::wstring& name : ini.ReadKeyNames(win32::ToWide(kHelpFilesSection).c_str())) {
    const std::u16string value = ReadText(ini, kHelpFilesSection, name.c_str(), u"");
    SetNameValue(other.HelpFile, win32::FromWide(name), value);
  }
}

}  // namespace profile
