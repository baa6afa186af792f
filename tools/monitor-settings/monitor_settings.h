// The shared settings a monitor starts with, written as the configuration program would write
// them: blobs in a registry key of the caller's choice. Used by demo-settings, the end-to-end
// tests and the benchmarks (the namespace is the one those tests have always used).
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace apptest {

// Positions of the languages in the monitor's own store (with no "ui.local" beside it).
inline constexpr std::uint8_t kChineseLanguage = 0;
inline constexpr std::uint8_t kEnglishLanguage = 1;

// "allsettings.pfd": the active profile at start and the chosen language.
void WriteAllSettings(const std::wstring& regFolder, std::uint16_t currentGame,
                      std::uint8_t currentLanguage);
// "ProfileSettingGroup.pfd": all five profiles named "Profile<n>.pfd" and kept in the
// registry, or in files in `fileFolder` (with its trailing backslash) when one is given, and
// both groups selecting `groupProfile`.
void WriteProfileGroup(const std::wstring& regFolder, int groupProfile,
                       const std::wstring& fileFolder = L"");
// The stored image of a profile whose buttons have these function codes (all others 0).
std::vector<std::uint8_t> ProfileImage(const std::map<int, std::uint16_t>& functionCodes);
// Profile `index` (0-4) with that image, in the registry.
void WriteProfile(const std::wstring& regFolder, int index,
                  const std::map<int, std::uint16_t>& functionCodes);
void WriteProfileImage(const std::wstring& regFolder, int index,
                       const std::vector<std::uint8_t>& image);
// "Profile<index + 1>.pfd".
std::wstring ProfileName(int index);
// The "ProfileID" value, when there is one.
std::optional<DWORD> ReadProfileId(const std::wstring& regFolder);

}  // namespace apptest
