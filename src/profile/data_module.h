// TDM: the profile manager. Owns every persistent setting (the five profiles, the profile-group
// selection, the all-profiles summary, the last recorded macro), knows where each blob lives,
// loads everything at start-up with factory defaults for what is missing, and offers the
// operations to switch, read back, save and restore profiles.
//
// Construction only sets up empty stores; DataModuleCreate() runs the start-up load. They are
// separate so that the object exists, and stays usable, even when the load throws half-way.
//
// A TDM holds several 140 KB records: create it on the heap.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "profile/blob_store.h"
#include "profile/platform.h"
#include "profile/records.h"

namespace profile {

// Registry value names of the settings blobs, and the names of the two scratch profiles.
inline constexpr char16_t kProfileSettingGroupName[] = u"ProfileSettingGroup.pfd";
inline constexpr char16_t kAllSettingsName[] = u"allsettings.pfd";
inline constexpr char16_t kRecordMacroName[] = u"RecordRPROFILE.pfd";
inline constexpr char16_t kTestProfileName[] = u"R2250ProfileTest.pfd";
inline constexpr char16_t kDefaultProfileName[] = u"R2250ProfileDef.pfd";

class TDM {
 public:
  explicit TDM(std::unique_ptr<Platform> platform);
  TDM(const TDM&) = delete;
  TDM& operator=(const TDM&) = delete;
  ~TDM();

  Platform& platform() { return *platform_; }

  // Start-up load: options, device usage pair, group selection, summary, recorded-macro store,
  // the five profiles, then the summary's active profile. A blob that cannot be loaded (a store
  // error) does not stop the others or the switch to the active profile; the errors leave
  // afterwards as one StorageError naming each failed blob. A profile file that exists but
  // cannot be read is never overwritten with defaults, and a file-kept profile without a
  // complete folder is refused.
  void DataModuleCreate();
  void DataModuleDestroy() {}

  static bool IsProfileIndexInRange(int AProfileIndex) {
    return AProfileIndex >= 0 && AProfileIndex < kProfileCount;
  }
  static bool IsProfileGroupIndexInRange(int AProfileGroupIndex) {
    return AProfileGroupIndex >= 0 && AProfileGroupIndex < kProfileGroupCount;
  }

  // Every copy of a stored image into a live record (FCurrentProfileInfo, the settings records,
  // a caller's record) clears the record first, so a shorter image leaves zeros after its end.
  bool SwitchToProfile(int AProfileIndex);
  bool SwitchToProfileGroup(int AProfileGroupIndex);

  void LoadProfileGroupSettingInfoFromRegistry();
  void LoadAllProfileInfoFromRegistry();
  void LoadCurrentProfileInfoFromRegistry();
  void LoadCurrentProfileInfoFromFile(const std::u16string& AFile);
  void LoadProfileInfoFromRegistry(int AProfileIndex);
  bool ReadProfileInfo(TMouseProfileInfo& AProfileInfo, int AProfileIndex);
  bool ReadCurrentProfileInfo();

  void SaveBackToCurrentProfileInfo();
  void SaveCurrentProfileInfoToRegistry();
  void SaveCurrentProfileInfoToFile(const std::u16string& AFile);
  void SaveCurrentProfileInfoToFile();
  bool SaveBackToProfileInfo(const TMouseProfileInfo& AProfileInfo, int AProfileIndex);
  // False for an invalid index and when the store could not be saved.
  bool SaveProfileInfoToRegistry(int AProfileIndex);
  void SaveBackAllProfileInfo();
  void SaveBackAllProfileInfoToRegistry();
  void SaveBackAllProfileInfoToFile();
  void SaveBackAllProfileSettingInfo();
  void SaveBackToProfileGroupSettingInfo();
  void SaveProfileGroupSettingInfoToRegistry();
  void SaveBackRecordMacroInfoToRegistry(const TMACROKEYINFO& ARecordMacroInfo);
  void LoadRecordMacroInfoFromRegistry();

  void RestoreCurrentProfileInfoToDefault();
  bool RestoreProfileInfoToDefault(int AProfileIndex);
  void RestoreAllProfileInfoToDefault();
  bool RestoreProfileGroupToDefault(int AProfileGroupIndex);
  void RestoreProfileSettingGroupToDefault();
  void RestoreToDefaultCPISetting();
  void RestoreToDefaultLightAndReportAdvancedSetting();

  // Throw RangeError for an index outside 0..4.
  void SetProfileChanged(int AIndex, bool AIsChanged);
  bool IsProfileChanged(int AIndex) const;

  // Points the active profile at another file. A name longer than 20 characters or a folder
  // longer than 1023 does not fit the stored location; it is refused (false, nothing changed).
  bool ChangeCurrentProfileFileNameAndPath(const std::u16string& AProfileFilePath);

  // <documents>\<ProfileFolder>\ (created when missing; throws StorageError when that fails).
  std::u16string GetPersonalDocumentProfilePath();
  // <profile folder><ProfileMacroFolder>\MacroSet.MSDB (both folders created when missing).
  std::u16string GetPersonalDocumentMacroDatabasePath();
  // The macro indexes assigned to buttons over all profiles, each once, in first-seen order.
  std::vector<int> GetAllProfilesMacroIndexList();
  void InitTestDefaultValue();

  // Factory-default handlers of the stores.
  void uiProfileGame1RestoreToDefault(TMemoryStream& AStream);
  void uiProfileGame2RestoreToDefault(TMemoryStream& AStream);
  void uiProfileGame3RestoreToDefault(TMemoryStream& AStream);
  void uiProfileGame4RestoreToDefault(TMemoryStream& AStream);
  void uiProfileGame5RestoreToDefault(TMemoryStream& AStream);
  void uiProfileTestRestoreToDefault(TMemoryStream& AStream);
  void uiProfileAllSettingInfoRestoreToDefault(TMemoryStream& AStream);
  void uiProfileSettingGroupRestoreToDefault(TMemoryStream& AStream);

 private:
  std::unique_ptr<Platform> platform_;

 public:
  TuiProfile uiProfileAllSettingInfo;
  TuiProfile uiProfileGame1;
  TuiProfile uiProfileGame2;
  TuiProfile uiProfileGame3;
  TuiProfile uiProfileGame4;
  TuiProfile uiProfileGame5;
  TuiProfile uiProfileSettingGroup;
  TuiProfile uiProfileDefaultGame;
  TuiProfile uiProfileTest;
  TuiProfile uiProfileRecordMacroInfo;

  TALLGAMESINFO FAllProfileSettingInfo{};
  std::array<TuiProfile*, kProfileCount + 1> FProfileGroup{};
  std::array<bool, kProfileCount> FProfileChanged{};
  TProfileSettingGroup FProfileSettingGroup{};
  int FProfileGroupIndex = 0;
  int FProfileIndex = 0;
  TMouseProfileInfo FCurrentProfileInfo{};
  TOtherConfig FOtherConfig;
  TMouseProfileInfo FDefaultProfileInfo{};
  TMouseProfileInfo FTestProfileInfo{};
  TMACROKEYINFO FRecordMacroInfo{};
  TOptionsFromConfigFile FOptionsFromConfigFile;

 private:
  TuiProfile& Store(int AProfileIndex);
  void ConfigureRegistryStore(TuiProfile& store, const char16_t* valueName);
  void LoadProfileAtStartUp(int i);
  void ApplyGroupSelection();
  void RestoreGameDefaults(TMemoryStream& AStream, int game);
  void Trace(const std::u16string& text);
};

}  // namespace profile
