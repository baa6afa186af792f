// Times the profile manager's start-up load (two settings blobs from the registry, five
// 140536-byte profile files) and the reload the monitor runs when the configuration program
// asks (group selection, summary, current profile from the registry). Prints medians.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "bench_timing.h"
#include "profile/data_module.h"
#include "profile/defaults.h"
#include "profile/options.h"
#include "profile/win32_platform.h"
#include "win32/reg_key.h"
#include "win32/wide.h"

namespace {

namespace fs = std::filesystem;

// The key sits under HKEY_CURRENT_USER. Its tree is deleted before filling and again at the end,
// so the timed loads see only the values written here.
const std::wstring kKey = L"software\\MonitorBench\\Profile";

// Stores the record's raw in-memory bytes as one binary value. T must be a plain record whose
// layout is the stored format.
template <class T>
void PutValue(const win32::RegKey& key, const std::wstring& name, const T& record) {
  key.WriteBinary(name, &record, sizeof record);
}

struct Stats {
  double median, min, max;
};

// Runs f the given number of times under the performance-counter stopwatch. min and max are
// percentiles 0 and 1, so all three figures are real samples.
template <class F>
Stats Time(int runs, F&& f) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const bench::Stopwatch watch;
    f();
    ms.push_back(watch.ElapsedMs());
  }
  return {bench::Percentile(ms, 0.5), bench::Percentile(ms, 0), bench::Percentile(ms, 1)};
}

}  // namespace

int wmain() {
  const fs::path folder = fs::temp_directory_path() / L"profile-bench";
  fs::create_directories(folder);
  const fs::path ini = folder / L"config.ini";
  // The ini's ProfileRegFolder names the same "MonitorBench\Profile" key that is filled below
  // under software.
  std::ofstream(ini) << "[options]\r\nProfileRegFolder=MonitorBench\\Profile\r\n";

  profile::TOptionsFromConfigFile options = profile::DefaultOptions();
  options.ProfileRegFolder = win32::FromWide(kKey);
  auto group = std::make_unique<profile::TProfileSettingGroup>();
  // The trailing separator lets the group settings join the folder directly with file names.
  profile::ApplyProfileSettingGroupDefaults(*group, win32::FromWide(folder.wstring()) + u"\\",
                                            options);
  auto all = std::make_unique<profile::TALLGAMESINFO>();
  profile::ApplyAllSettingsDefaults(*all, 0x0409);
  auto game = std::make_unique<profile::TMouseProfileInfo>();

  ::RegDeleteTreeW(HKEY_CURRENT_USER, kKey.c_str());
  auto key = win32::RegKey::Create(HKEY_CURRENT_USER, kKey, KEY_ALL_ACCESS);
  PutValue(key, L"ProfileSettingGroup.pfd", *group);
  PutValue(key, L"allsettings.pfd", *all);
  for (int n = 1; n <= 5; ++n) {
    // Profiles 1 to 5 each get their number and a distinct value, from 45001 to 45005.
    profile::ApplyGameDefaults(*game, n, 45000.0 + n);
    const std::wstring name = L"VexaProfile" + std::to_wstring(n) + L".pfd";
    // The files are what start-up reads; the registry copies are what a reload reads.
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(game.get()), sizeof *game);
    PutValue(key, name, *game);
  }

  const auto platform = [&] { return std::make_unique<profile::Win32Platform>(ini.wstring()); };
  // Each start-up run builds a new data module, so every run reads the blobs and the five files
  // again.
  const Stats startUp = Time(50, [&] {
    auto dm = std::make_unique<profile::TDM>(platform());
    dm->DataModuleCreate();
  });
  // The reload is timed on one module that has already loaded, and runs the three registry reads
  // in this order.
  auto dm = std::make_unique<profile::TDM>(platform());
  dm->DataModuleCreate();
  const Stats reload = Time(200, [&] {
    dm->LoadProfileGroupSettingInfoFromRegistry();
    dm->LoadAllProfileInfoFromRegistry();
    dm->LoadCurrentProfileInfoFromRegistry();
  });

  std::printf("start-up load (50 runs): median %.2f ms, min %.2f, max %.2f\n", startUp.median,
              startUp.min, startUp.max);
  std::printf("reload 7035 (200 runs):  median %.3f ms, min %.3f, max %.3f\n", reload.median,
              reload.min, reload.max);

  // The key is closed before its tree is deleted.
  key.reset();
  ::RegDeleteTreeW(HKEY_CURRENT_USER, kKey.c_str());
  // The error_code overload is used so that a failed removal does not throw.
  std::error_code ec;
  fs::remove_all(folder, ec);
  return 0;
}
