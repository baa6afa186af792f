// Names and texts that the monitor and the configuration program both carry. They must match
// the other program exactly: it finds the monitor, and is found, by these names.
#pragma once

namespace profile {

inline constexpr wchar_t kConfigWindowClass[] = L"DIDAZARUDAZE";
inline constexpr wchar_t kConfigProgramFile[] = L"RAZEZUV.EXE";
inline constexpr wchar_t kConfigProgramTitle[] = L"GAMING MOUSE CONFIG";
inline constexpr wchar_t kMonitorWindowClass[] = L"TZEZURAZMAIN";
inline constexpr wchar_t kMonitorProgramFile[] = L"ZEZURAZ.EXE";
inline constexpr wchar_t kMonitorTitle[] = L"GAMING MOUSE MONITOR";
inline constexpr wchar_t kTrayHint[] = L"GAMING MOUSE DRIVER";
inline constexpr wchar_t kSaveChangesText[] = L"THE SETTINGS HAS CHANGED, WOULD YOU LIKE TO SAVE?";
inline constexpr wchar_t kWarningCaption[] = L"WARNING!";
inline constexpr wchar_t kProfileVersionText[] = L"GAMING MOUSE PROFILE VERSION INCORRECT!";

}  // namespace profile
