// The shared settings a monitor under test starts with: blobs written into its own registry
// key, as the configuration program would write them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace apptest {

// Positions of the languages in the monitor's own store (with no "ui.local" beside it).
inline constexpr std::uint8_t kChineseLanguage = 0;
inline constexpr std::uint8_t kEnglishLanguage = 1;

// "allsettings.pfd": the active profile at start and the chosen language.
void WriteAllSettings(const std::wstring& regFolder, std::uint16_t currentGame,
                      std::uint8_t currentLanguage);
// "ProfileSettingGroup.pfd": all five profiles kept in the registry as "Profile<n>.pfd", and
// both groups selecting `groupProfile`.
void WriteProfileGroup(const std::wstring& regFolder, int groupProfile);
// Profile `index` (0-4) whose buttons have these function codes (all others 0).
void WriteProfile(const std::wstring& regFolder, int index,
                  const std::map<int, std::uint16_t>& functionCodes);
// The "ProfileID" value, when there is one.
std::optional<DWORD> ReadProfileId(const std::wstring& regFolder);

}  // namespace apptest
