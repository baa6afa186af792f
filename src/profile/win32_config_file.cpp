#include "profile/win32_config_file.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "profile/options.h"
#include "win32/ini_file.h"
#include "win32/module_path.h"
#include "win32/wide.h"

namespace profile {
namespace {

// The key's text, or `fallback` when the file or key is missing; cut to kMaxOptionLength.
std::u16string ReadText(const std::wstring& iniPath, const char16_t* section, const wchar_t* key,
                        const char16_t* fallback) {
  std::vector<wchar_t> buffer(kMaxOptionLength + 1);
  const std::wstring sectionW = win32::ToWide(section);
  const std::wstring fallbackW = win32::ToWide(fallback);
  const DWORD n =
      ::GetPrivateProfileStringW(sectionW.c_str(), key, fallbackW.c_str(), buffer.data(),
                                 static_cast<DWORD>(buffer.size()), iniPath.c_str());
  return std::u16string(buffer.begin(), buffer.begin() + std::min<DWORD>(n, kMaxOptionLength));
}

// The key names of `section` in file order.
std::vector<std::wstring> ReadKeyNames(const std::wstring& iniPath, const char16_t* section) {
  const std::wstring sectionW = win32::ToWide(section);
  // The list is cut when the buffer is too small (the result is then size - 2): grow and retry,
  // up to a bound no sane options file reaches.
  for (DWORD size = 4096; size <= (1u << 22); size *= 4) {
    std::vector<wchar_t> buffer(size);
    const DWORD n = ::GetPrivateProfileStringW(sectionW.c_str(), nullptr, L"", buffer.data(), size,
                                               iniPath.c_str());
    if (n + 2 < size || size == (1u << 22)) {
      std::vector<std::wstring> names;
      const wchar_t* end = buffer.data() + std::min<DWORD>(n, size - 1);
      for (const wchar_t* p = buffer.data(); p < end && *p;) {
        std::wstring name(p);
        p += name.size() + 1;
        names.push_back(std::move(name));
      }
      return names;
    }
  }
  return {};
}

}  // namespace

std::wstring ConfigFilePath() {
  return win32::ProgramFolder() + L"config.ini";
}

void ReadOptionsFromConfigFile(const std::wstring& configFile, TOptionsFromConfigFile& options) {
  const win32::IniFile ini(configFile);
  const std::wstring& iniPath = ini.path();
  options.ProfileRegFolder = MakeProfileRegFolder(
      ReadText(iniPath, kOptionsSection, L"ProfileRegFolder", kDefaultProfileRegFolder));
  options.ProfileFolder =
      ReadText(iniPath, kOptionsSection, L"profileFolder", kDefaultProfileFolder);
  options.ProfileNamePrefix =
      ReadText(iniPath, kOptionsSection, L"profilePrefix", kDefaultProfilePrefix);
  options.ProfileMacroFolder =
      ReadText(iniPath, kOptionsSection, L"profileMacroFolder", kDefaultProfileMacroFolder);
}

void ReadOtherConfig(const std::wstring& configFile, TOtherConfig& other) {
  const win32::IniFile ini(configFile);
  const std::wstring& iniPath = ini.path();
  other.Nologo =
      ParseWholeNumber(ReadText(iniPath, kOtherConfigSection, L"NoLogo", u"")).value_or(0);
  other.OfficialWebsite =
      ReadText(iniPath, kOtherConfigSection, L"OfficialWebsite", kDefaultOfficialWebsite);
  other.HelpFile.clear();
  for (const std::wstring& name : ReadKeyNames(iniPath, kHelpFilesSection)) {
    const std::u16string value = ReadText(iniPath, kHelpFilesSection, name.c_str(), u"");
    SetNameValue(other.HelpFile, win32::FromWide(name), value);
  }
}

}  // namespace profile
