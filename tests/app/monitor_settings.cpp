/*
 * Writes the registry values that hold all settings, the profile group and each profile, and reads
 * back the ProfileID DWORD, so tests can set up and check the registry. Each record is written
 * byte for byte as REG_BINARY under HKEY_CURRENT_USER in the given folder.
 */
#include "monitor_settings.h"

#include <memory>
#include <stdexcept>

#include "profile/records.h"
#include "win32/reg_key.h"

namespace apptest {

namespace {

std::wstring ProfileValueName(int index) {
  // Indices count from zero and names from one, so index 0 gives Profile1.pfd.
  return L"Profile" + std::to_wstring(index + 1) + L".pfd";
}

template <class Record>
void WriteBlob(const std::wstring& regFolder, const std::wstring& name, const Record& record) {
  const auto key = win32::RegKey::Create(HKEY_CURRENT_USER, regFolder, KEY_SET_VALUE);
  // Create opens or makes the folder. Failing either to open it or to write the value throws,
  // rather than letting the test run against values that are missing.
  if (!key || key.WriteBinary(name, &record, sizeof record) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot write a settings blob");
  }
}

}  // namespace

void WriteAllSettings(const std::wstring& regFolder, std::uint16_t currentGame,
                      std::uint8_t currentLanguage) {
  // make_unique value-initialises the record, so every field not set here is zero.
  auto all = std::make_unique<profile::TALLGAMESINFO>();
  all->CurrentGame = currentGame;
  all->CurrentLanguage = currentLanguage;
  WriteBlob(regFolder, L"allsettings.pfd", *all);
}

void WriteProfileGroup(const std::wstring& regFolder, int groupProfile) {
  auto group = std::make_unique<profile::TProfileSettingGroup>();
  group->CurrentProfileGroup = 0;
  // Every group slot names the same profile. Each profile entry is stored in the registry under
  // its ProfileN.pfd name, copied character by character into the zeroed FileName.
  for (auto& p : group->ProfileIndexOfProfileGroup) p = groupProfile;
  for (int i = 0; i < profile::kProfileCount; ++i) {
    auto& entry = group->ProfileSettingList[i];
    entry.StorageKind = profile::kStorageRegistry;
    const std::wstring name = ProfileValueName(i);
    for (std::size_t c = 0; c < name.size(); ++c) entry.FileName[c] = name[c];
  }
  WriteBlob(regFolder, L"ProfileSettingGroup.pfd", *group);
}

void WriteProfile(const std::wstring& regFolder, int index,
                  const std::map<int, std::uint16_t>& functionCodes) {
  auto p = std::make_unique<profile::TMouseProfileInfo>();
  p->ConfigInfo.ButtonCount = profile::kButtonCount;
  // Buttons missing from the map keep function code 0.
  for (const auto& [button, code] : functionCodes) {
    p->ConfigInfo.ButtonFuncInfo[button].FunctionCode = code;
  }
  WriteBlob(regFolder, ProfileValueName(index), *p);
}

std::optional<DWORD> ReadProfileId(const std::wstring& regFolder) {
  const auto key = win32::RegKey::Open(HKEY_CURRENT_USER, regFolder, KEY_READ);
  // A missing value, a type other than REG_DWORD, or data over four bytes (the query then fails)
  // gives nothing.
  DWORD value = 0, type = 0, size = sizeof value;
  if (!key ||
      ::RegQueryValueExW(key.get(), L"ProfileID", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                         &size) != ERROR_SUCCESS ||
      type != REG_DWORD) {
    return std::nullopt;
  }
  return value;
}

}  // namespace apptest
