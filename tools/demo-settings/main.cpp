// Writes the shared settings for a demonstration of the monitor, as the configuration program
// would: profile 3 (index 2) active, English texts, all profiles kept in the registry, and the
// microphone mute function (code 28) on button 5 of the active profile.
//   demo-settings.exe <key below HKEY_CURRENT_USER>     e.g. software\MouseMonitorDemo
// The key must be the one the monitor's config.ini names ("software\" + ProfileRegFolder).
#include <cstdio>
#include <exception>
#include <string>

#include "monitor_settings.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: demo-settings.exe <registry key below HKEY_CURRENT_USER>\n");
    return 2;
  }
  try {
    const std::wstring key = argv[1];
    apptest::WriteAllSettings(key, 2, apptest::kEnglishLanguage);
    apptest::WriteProfileGroup(key, 2);
    apptest::WriteProfile(key, 2, {{5, 28}});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "demo-settings: %s\n", e.what());
    return 1;
  }
  return 0;
}
