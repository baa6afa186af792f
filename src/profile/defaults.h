// Factory values for the stored records, used when a blob cannot be loaded and when the user
// asks for a reset.
#pragma once

#include <cstdint>
#include <string>

#include "profile/records.h"

namespace profile {

// Game profile `game` (1..5): sets the button entries, pointer, wheel speed, report rate, CPI
// slots and LED; every other byte (function lists, wheel entries, applications, paths, macros)
// keeps its contents. `now` is the creation stamp.
void ApplyGameDefaults(TMouseProfileInfo& p, int game, double now);

// The test profile: everything cleared, then a few standard and host-side buttons.
void ApplyTestProfileDefaults(TMouseProfileInfo& p, double now);

// The all-profiles summary: file storage everywhere, profile 2 active, German (language index
// 1) when the system's default language id is 0x0407.
void ApplyAllSettingsDefaults(TALLGAMESINFO& s, std::uint16_t systemLangId);

// The profile-group selection: profile n (1..5) in `profileFolder` (ending with "\") as
// <prefix><n>.pfd, with macros in <profileFolder><prefix><n>_Macros. Throws StorageError
// without changing `g` when a name or path does not fit its field.
void ApplyProfileSettingGroupDefaults(TProfileSettingGroup& g, const std::u16string& profileFolder,
                                      const TOptionsFromConfigFile& options);

// Partial resets of the active profile.
void RestoreToDefaultCPISetting(TMOUSECONFIGINFO& c);
void RestoreToDefaultLightAndReportAdvancedSetting(TMOUSECONFIGINFO& c);

}  // namespace profile
