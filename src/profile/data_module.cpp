/*
 * TDM keeps ten blob stores (TuiProfile): five game profiles reached by index through
 * FProfileGroup, plus the profile-group selection, the all-profiles summary, the recorded macro
 * and two scratch profiles. Each blob also has a live record (FCurrentProfileInfo,
 * FProfileSettingGroup, FAllProfileSettingInfo and so on). Load methods fill the store and then
 * copy its image into the record. Save-back methods write the record into the store, and the
 * SaveStream calls persist the store. DataModuleCreate must run first: it reads the options that
 * every store's key path and several default handlers depend on.
 */
#include "profile/data_module.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string_view>

#include "hid/usage_and_page.h"
#include "profile/defaults.h"
#include "profile/errors.h"
#include "profile/paths.h"
#include "profile/text_field.h"

namespace profile {
namespace {

// One shared all-zero profile. It is the starting image of each game store at start-up and the
// reset value of the work record when macro indexes are gathered.
const TMouseProfileInfo& ZeroProfile() {
  static const TMouseProfileInfo zero{};
  return zero;
}

// Widens each character of std::to_string's output. Digits and '-' are ASCII, so the UTF-16 text
// matches exactly.
std::u16string Number(long long n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

// Runs `edit` on the record image at the start of `stream`. A stream shorter than the record
// (a short stored blob) is first extended with zero bytes, so that the edit never writes past
// the blob.
template <class T, class F>
void EditRecordInStream(TMemoryStream& stream, F&& edit) {
  if (stream.size() < sizeof(T)) stream.resize(sizeof(T));
  auto record = std::make_unique<T>();
  // Copying into a separate T gives the edit a properly aligned object instead of a cast over the
  // byte buffer. If `edit` throws, nothing is copied back, and the stream keeps its old bytes
  // apart from any zero padding.
  std::memcpy(record.get(), stream.data(), sizeof(T));
  edit(*record);
  // Only the first sizeof(T) bytes are replaced; bytes a longer blob holds beyond the record stay
  // as they were.
  std::memcpy(stream.data(), record.get(), sizeof(T));
}

// Copies a stored image into a live record. The record is cleared first: a stored image shorter
// than the record fills only its leading bytes, and the rest must not keep what the record held
// before (another profile's buttons, for example).
template <class T>
void CopyStoreInto(const TuiProfile& store, T& record) {
  std::memset(&record, 0, sizeof record);
  store.ReadRecord(record);
}

// A folder that names its drive or server: anything else would be taken relative to wherever
// the program happens to run, or to the root of the current drive.
bool IsCompleteFolder(std::u16string_view folder) {
  const auto separator = [](char16_t c) { return c == u'\\' || c == u'/'; };
  // Drive form: a letter, a colon and a separator. "C:\Data" passes, but "C:Data" fails because it
  // is relative to that drive's current folder.
  if (folder.size() >= 3 && folder[1] == u':' && separator(folder[2])) {
    const char16_t d = folder[0];
    return (d >= u'A' && d <= u'Z') || (d >= u'a' && d <= u'z');
  }
  // Server form: exactly two leading separators and then a name. "\\server\share" passes, while
  // "\Data" and "\\\x" fail.
  return folder.size() >= 3 && separator(folder[0]) && separator(folder[1]) &&
         !separator(folder[2]);
}

}  // namespace

// platform_ is declared before the stores, so it already holds the platform when each store is
// built on it.
TDM::TDM(std::unique_ptr<Platform> platform)
    : platform_(std::move(platform)),
      uiProfileAllSettingInfo(*platform_),
      uiProfileGame1(*platform_),
      uiProfileGame2(*platform_),
      uiProfileGame3(*platform_),
      uiProfileGame4(*platform_),
      uiProfileGame5(*platform_),
      uiProfileSettingGroup(*platform_),
      uiProfileDefaultGame(*platform_),
      uiProfileTest(*platform_),
      uiProfileRecordMacroInfo(*platform_) {
  // The handlers capture `this`. The copy operations are deleted, so a handler never ends up in a
  // copy pointing back at another object. The recorded-macro store gets no handler here.
  uiProfileAllSettingInfo.OnRestoreToDefault = [this](TMemoryStream& s) {
    uiProfileAllSettingInfoRestoreToDefault(s);
  };
  uiProfileGame1.OnRestoreToDefault = [this](TMemoryStream& s) {
    uiProfileGame1RestoreToDefault(s);
  };
  uiProfileGame2.OnRestoreToDefault = [this](TMemoryStream& s) {
    uiProfileGame2RestoreToDefault(s);
  };
  uiProfileGame3.OnRestoreToDefault = [this](TMemoryStream& s) {
    uiProfileGame3RestoreToDefault(s);
  };
  uiProfileGame4.OnRestoreToDefault = [this](TMemoryStream& s) {
    uiProfileGame4RestoreToDefault(s);
  };
  uiProfileGame5.OnRestoreToDefault = [this](TMemoryStream& s) {
    uiProfileGame5RestoreToDefault(s);
  };
  uiProfileSettingGroup.OnRestoreToDefault = [this](TMemoryStream& s) {
    uiProfileSettingGroupRestoreToDefault(s);
  };
  // The default-game store uses the game-1 defaults.
  uiProfileDefaultGame.OnRestoreToDefault = [this](TMemoryStream& s) {
    uiProfileGame1RestoreToDefault(s);
  };
  uiProfileTest.OnRestoreToDefault = [this](TMemoryStream& s) { uiProfileTestRestoreToDefault(s); };
  // Profile index 0..4 maps to the five game stores. The trailing null slot is never returned,
  // because Store checks the range first.
  FProfileGroup = {&uiProfileGame1, &uiProfileGame2, &uiProfileGame3,
                   &uiProfileGame4, &uiProfileGame5, nullptr};
}

TDM::~TDM() = default;

void TDM::Trace(const std::u16string& text) {
  platform_->Trace(text);
}

// Every indexed access to a game store goes through this check. An out-of-range index throws
// instead of reaching the null slot or past the array.
TuiProfile& TDM::Store(int AProfileIndex) {
  if (!IsProfileIndexInRange(AProfileIndex)) {
    throw RangeError("profile index " + std::to_string(AProfileIndex) + " is outside 0..4");
  }
  return *FProfileGroup[static_cast<std::size_t>(AProfileIndex)];
}

// The key path comes from FOptionsFromConfigFile, so this is only meaningful after
// DataModuleCreate has read the options.
void TDM::ConfigureRegistryStore(TuiProfile& store, const char16_t* valueName) {
  store.SetRootKey(kHkeyCurrentUser);
  store.SetFileName(valueName);
  store.SetKeyPath(FOptionsFromConfigFile.ProfileRegFolder);
}

void TDM::DataModuleCreate() {
  // Options come first: the store key paths, the profile folder used by the group defaults, and
  // the name prefix all come from them.
  FOptionsFromConfigFile = platform_->ReadOptions();
  FOtherConfig = platform_->ReadOtherOptions();
  hid::DeviceUsageAndPage = hid::kVendorUsageAndPage;
  FProfileGroupIndex = 0;

  // Each blob is loaded on its own: one that cannot be read is reported, and the others and the
  // switch to the active profile still happen, so that the user's button assignments work.
  std::vector<std::string> failures;
  // Only std::exception is collected. Anything else thrown by a load still ends the start-up at
  // once.
  const auto step = [&failures](auto&& load) {
    try {
      load();
    } catch (const std::exception& e) {
      failures.emplace_back(e.what());
    }
  };

  ConfigureRegistryStore(uiProfileSettingGroup, kProfileSettingGroupName);
  // Seeding the store with the live record's image (all zero before the first load) gives it a
  // full-size record before the load is tried.
  uiProfileSettingGroup.WriteRecord(FProfileSettingGroup);
  // The group blob is loaded before the profiles because LoadProfileAtStartUp takes each profile's
  // storage kind, file name and folder from FProfileSettingGroup. Its default handler can throw
  // StorageError when the documents folder is unavailable, and that error is collected like any
  // other.
  step([this] { LoadProfileGroupSettingInfoFromRegistry(); });

  ConfigureRegistryStore(uiProfileAllSettingInfo, kAllSettingsName);
  uiProfileAllSettingInfo.WriteRecord(FAllProfileSettingInfo);
  step([this] { LoadAllProfileInfoFromRegistry(); });

  ConfigureRegistryStore(uiProfileRecordMacroInfo, kRecordMacroName);
  // The recorded-macro store is only located and seeded here; LoadRecordMacroInfoFromRegistry
  // reads it.
  uiProfileRecordMacroInfo.WriteRecord(FRecordMacroInfo);

  // `i` is captured by value, so each step loads its own profile even though the loop variable
  // changes.
  for (int i = 0; i < kProfileCount; ++i) step([this, i] { LoadProfileAtStartUp(i); });

  // At start-up the active profile is the summary's, not the group's choice.
  int game = FAllProfileSettingInfo.CurrentGame;
  // Example: a stored CurrentGame of 7 is traced and profile 4 is used. This overrides the index
  // ApplyGroupSelection chose while the group blob was loaded.
  if (!IsProfileIndexInRange(game)) {
    Trace(u"allsettings.pfd: active profile " + Number(game) + u" is outside 0..4; using 4");
    game = kProfileCount - 1;
  }
  SwitchToProfile(game);

  // The failures are raised only after the switch, so the live profile is already in place when
  // the caller catches the error. Messages are joined with newlines in load order.
  if (!failures.empty()) {
    std::string text = failures.front();
    for (std::size_t k = 1; k < failures.size(); ++k) text += "\n" + failures[k];
    throw StorageError(text);
  }
}

void TDM::LoadProfileAtStartUp(int i) {
  const TPROFILESETTING& entry = FProfileSettingGroup.ProfileSettingList[i];
  TuiProfile& store = *FProfileGroup[static_cast<std::size_t>(i)];
  const std::u16string fileName(TextOf(entry.FileName));
  const std::u16string filePath(TextOf(entry.FilePath));
  store.SetRootKey(kHkeyCurrentUser);
  store.SetFileName(fileName);
  store.SetFilePath(filePath);
  store.SetKeyPath(FOptionsFromConfigFile.ProfileRegFolder);
  // The zero image is written before any load, so a failed or skipped load leaves zeros rather
  // than what the store held before. A registry profile that cannot be loaded gets defaults in
  // memory only; nothing is saved here.
  store.WriteRecord(ZeroProfile());

  if (entry.StorageKind == kStorageRegistry) {
    if (!store.LoadStreamFromRegistry()) store.RestoreToDefault();
  } else if (entry.StorageKind == kStorageFile) {
    if (!IsCompleteFolder(filePath)) {
      // Nothing is read, and no defaults are written to a place the user never chose.
      throw StorageError("Profile " + std::to_string(i + 1) + " is kept in the file \"" +
                         ToUtf8(fileName) + "\" without a complete folder (\"" + ToUtf8(filePath) +
                         "\"); it is not loaded");
    }
    // A stored name is a name, not a path: one that could lead out of the profile folder (or
    // to a device) is neither read nor written; the profile runs on its defaults.
    if (!IsPlainFileName(fileName)) {
      store.RestoreToDefault();
      throw StorageError("Profile " + std::to_string(i + 1) + " is kept in the file \"" +
                         ToUtf8(fileName) +
                         "\", which is not a plain file name; it is not loaded and not written");
    }
    const std::u16string path = WithTrailingBackslash(filePath) + fileName;
    // A missing file gets the defaults and is created at the joined path.
    if (!platform_->FileExists(path)) {
      store.RestoreToDefault();
      store.SaveStreamToFile(path);
    } else if (!store.LoadStreamFromFile(path)) {
      store.RestoreToDefault();
      store.SaveStreamToFile();
    }
  }
  // Any other kind: the store keeps the zero record.
}

// An invalid index changes nothing. Otherwise the store's image replaces FCurrentProfileInfo, so
// unsaved edits to the live record are lost unless SaveBackToCurrentProfileInfo ran first.
// CurrentGame changes only in memory until SaveBackAllProfileSettingInfo.
bool TDM::SwitchToProfile(int AProfileIndex) {
  if (!IsProfileIndexInRange(AProfileIndex)) return false;
  FProfileIndex = AProfileIndex;
  CopyStoreInto(Store(AProfileIndex), FCurrentProfileInfo);
  FAllProfileSettingInfo.CurrentGame = static_cast<std::uint16_t>(AProfileIndex);
  return true;
}

void TDM::ApplyGroupSelection() {
  // The stored selection is used as it is when valid; otherwise the nearest valid value serves
  // for this run and the stored blob is left alone.
  int group = FProfileSettingGroup.CurrentProfileGroup;
  if (!IsProfileGroupIndexInRange(group)) {
    // Example: a stored group of 5 becomes 1 and -2 becomes 0.
    const int nearest = std::clamp(group, 0, kProfileGroupCount - 1);
    Trace(u"ProfileSettingGroup.pfd: group " + Number(group) + u" is outside 0..1; using " +
          Number(nearest));
    group = nearest;
  }
  FProfileGroupIndex = group;
  int index = FProfileSettingGroup.ProfileIndexOfProfileGroup[group];
  if (!IsProfileIndexInRange(index)) {
    // Example: a stored profile index of 9 becomes 4. Neither correction is written into
    // FProfileSettingGroup.
    const int nearest = std::clamp(index, 0, kProfileCount - 1);
    Trace(u"ProfileSettingGroup.pfd: profile " + Number(index) + u" of group " + Number(group) +
          u" is outside 0..4; using " + Number(nearest));
    index = nearest;
  }
  // Only the index is chosen here; the live record is filled by a later SwitchToProfile.
  FProfileIndex = index;
}

bool TDM::SwitchToProfileGroup(int AProfileGroupIndex) {
  if (!IsProfileGroupIndexInRange(AProfileGroupIndex)) return false;
  // The new group choice is set in the live group record only.
  // SaveProfileGroupSettingInfoToRegistry persists it.
  FProfileSettingGroup.CurrentProfileGroup = AProfileGroupIndex;
  ApplyGroupSelection();
  SwitchToProfile(FProfileIndex);
  return true;
}

void TDM::LoadProfileGroupSettingInfoFromRegistry() {
  // When the blob cannot be loaded, the defaults are built and saved, so the next start finds a
  // blob.
  if (!uiProfileSettingGroup.LoadStreamFromRegistry()) {
    uiProfileSettingGroup.RestoreToDefault();
    uiProfileSettingGroup.SaveStreamToRegistry();
  }
  CopyStoreInto(uiProfileSettingGroup, FProfileSettingGroup);
  ApplyGroupSelection();
}

void TDM::LoadAllProfileInfoFromRegistry() {
  if (!uiProfileAllSettingInfo.LoadStreamFromRegistry()) {
    uiProfileAllSettingInfo.RestoreToDefault();
    uiProfileAllSettingInfo.SaveStreamToRegistry();
  }
  CopyStoreInto(uiProfileAllSettingInfo, FAllProfileSettingInfo);
}

void TDM::LoadCurrentProfileInfoFromRegistry() {
  // The load result is not checked; whatever the store then holds becomes the live record.
  TuiProfile& store = Store(FProfileIndex);
  store.LoadStreamFromRegistry();
  CopyStoreInto(store, FCurrentProfileInfo);
}

void TDM::LoadCurrentProfileInfoFromFile(const std::u16string& AFile) {
  TuiProfile& store = Store(FProfileIndex);
  store.LoadStreamFromFile(AFile);
  CopyStoreInto(store, FCurrentProfileInfo);
}

void TDM::LoadProfileInfoFromRegistry(int AProfileIndex) {
  // Only the store changes. Even for the active index, FCurrentProfileInfo keeps its old content
  // until ReadCurrentProfileInfo runs.
  Store(AProfileIndex).LoadStreamFromRegistry();
}

bool TDM::ReadProfileInfo(TMouseProfileInfo& AProfileInfo, int AProfileIndex) {
  if (!IsProfileIndexInRange(AProfileIndex)) return false;
  CopyStoreInto(Store(AProfileIndex), AProfileInfo);
  return true;
}

bool TDM::ReadCurrentProfileInfo() {
  // FProfileIndex is only ever set from validated or clamped values, so Store does not throw here
  // and the result is always true.
  CopyStoreInto(Store(FProfileIndex), FCurrentProfileInfo);
  return true;
}

void TDM::SaveBackToCurrentProfileInfo() {
  // This changes the store in memory only. A SaveStream call persists it.
  Store(FProfileIndex).WriteRecord(FCurrentProfileInfo);
  SetProfileChanged(FProfileIndex, true);
}

void TDM::SaveCurrentProfileInfoToRegistry() {
  SaveBackToCurrentProfileInfo();
  Store(FProfileIndex).SaveStreamToRegistry();
}

void TDM::SaveCurrentProfileInfoToFile(const std::u16string& AFile) {
  // Both file overloads persist the store as it stands. Edits made in FCurrentProfileInfo reach
  // the file only if SaveBackToCurrentProfileInfo ran first. The overload without a file leaves
  // the target to the store.
  Store(FProfileIndex).SaveStreamToFile(AFile);
}

void TDM::SaveCurrentProfileInfoToFile() {
  Store(FProfileIndex).SaveStreamToFile();
}

bool TDM::SaveBackToProfileInfo(const TMouseProfileInfo& AProfileInfo, int AProfileIndex) {
  if (!IsProfileIndexInRange(AProfileIndex)) return false;
  // Unlike SaveBackToCurrentProfileInfo, this does not mark the profile as changed.
  Store(AProfileIndex).WriteRecord(AProfileInfo);
  return true;
}

bool TDM::SaveProfileInfoToRegistry(int AProfileIndex) {
  if (!IsProfileIndexInRange(AProfileIndex)) return false;
  return Store(AProfileIndex).SaveStreamToRegistry();
}

void TDM::SaveBackAllProfileInfo() {
  SaveBackAllProfileInfoToRegistry();
}

void TDM::SaveBackAllProfileInfoToRegistry() {
  // Each store is saved as it is; the live record is not written back first, and the save results
  // are discarded.
  for (int i = 0; i < kProfileCount; ++i) Store(i).SaveStreamToRegistry();
}

void TDM::SaveBackAllProfileInfoToFile() {
  for (int i = 0; i < kProfileCount; ++i) Store(i).SaveStreamToFile();
}

void TDM::SaveBackAllProfileSettingInfo() {
  // The summary records the active profile before it is persisted.
  FAllProfileSettingInfo.CurrentGame = static_cast<std::uint16_t>(FProfileIndex);
  uiProfileAllSettingInfo.WriteRecord(FAllProfileSettingInfo);
  uiProfileAllSettingInfo.SaveStreamToRegistry();
}

void TDM::SaveBackToProfileGroupSettingInfo() {
  uiProfileSettingGroup.WriteRecord(FProfileSettingGroup);
}

void TDM::SaveProfileGroupSettingInfoToRegistry() {
  SaveBackToProfileGroupSettingInfo();
  uiProfileSettingGroup.SaveStreamToRegistry();
}

void TDM::SaveBackRecordMacroInfoToRegistry(const TMACROKEYINFO& ARecordMacroInfo) {
  // FRecordMacroInfo is not updated from the caller's record.
  uiProfileRecordMacroInfo.WriteRecord(ARecordMacroInfo);
  uiProfileRecordMacroInfo.SaveStreamToRegistry();
}

void TDM::LoadRecordMacroInfoFromRegistry() {
  uiProfileRecordMacroInfo.LoadStreamFromRegistry();
  CopyStoreInto(uiProfileRecordMacroInfo, FRecordMacroInfo);
}

void TDM::RestoreCurrentProfileInfoToDefault() {
  TuiProfile& store = Store(FProfileIndex);
  store.RestoreToDefault();
  CopyStoreInto(store, FCurrentProfileInfo);
  SetProfileChanged(FProfileIndex, true);
}

bool TDM::RestoreProfileInfoToDefault(int AProfileIndex) {
  if (!IsProfileIndexInRange(AProfileIndex)) return false;
  // Only the store is reset. If this is the active profile, FCurrentProfileInfo keeps its old
  // content.
  Store(AProfileIndex).RestoreToDefault();
  SetProfileChanged(AProfileIndex, true);
  return true;
}

void TDM::RestoreAllProfileInfoToDefault() {
  for (int i = 0; i < kProfileCount; ++i) {
    Store(i).RestoreToDefault();
    SetProfileChanged(i, true);
  }
  // All five stores are reset first; then the live record is refreshed once from the active store.
  CopyStoreInto(Store(FProfileIndex), FCurrentProfileInfo);
}

bool TDM::RestoreProfileGroupToDefault(int AProfileGroupIndex) {
  if (!IsProfileGroupIndexInRange(AProfileGroupIndex)) return false;
  // A stored index outside 0..4 raises a range error here: a reset must not guess which
  // profile to overwrite.
  const int i = FProfileSettingGroup.ProfileIndexOfProfileGroup[AProfileGroupIndex];
  // The active profile goes through RestoreCurrentProfileInfoToDefault so its live record follows
  // the store. The other branch resets the store only and does not mark it changed.
  if (i == FProfileIndex) {
    RestoreCurrentProfileInfoToDefault();
  } else {
    Store(i).RestoreToDefault();
  }
  return true;
}

void TDM::RestoreProfileSettingGroupToDefault() {
  // FProfileSettingGroup is not refreshed; LoadProfileGroupSettingInfoFromRegistry picks up the
  // reset blob.
  uiProfileSettingGroup.RestoreToDefault();
  uiProfileSettingGroup.SaveStreamToRegistry();
}

void TDM::RestoreToDefaultCPISetting() {
  // Both partial resets touch only the live record, not its store.
  profile::RestoreToDefaultCPISetting(FCurrentProfileInfo.ConfigInfo);
}

void TDM::RestoreToDefaultLightAndReportAdvancedSetting() {
  profile::RestoreToDefaultLightAndReportAdvancedSetting(FCurrentProfileInfo.ConfigInfo);
}

void TDM::SetProfileChanged(int AIndex, bool AIsChanged) {
  // The store itself is not used; the call is there for its RangeError.
  Store(AIndex);  // range check
  FProfileChanged[static_cast<std::size_t>(AIndex)] = AIsChanged;
}

bool TDM::IsProfileChanged(int AIndex) const {
  // Store is not const, so this const method repeats the range check itself.
  if (!IsProfileIndexInRange(AIndex)) {
    throw RangeError("profile index " + std::to_string(AIndex) + " is outside 0..4");
  }
  return FProfileChanged[static_cast<std::size_t>(AIndex)];
}

bool TDM::ChangeCurrentProfileFileNameAndPath(const std::u16string& AProfileFilePath) {
  TuiProfile& store = Store(FProfileIndex);
  TPROFILESETTING& entry = FProfileSettingGroup.ProfileSettingList[FProfileIndex];
  const SplitPathResult parts = SplitPath(AProfileFilePath);
  // Both lengths are checked before anything changes, so a refusal leaves the store and the group
  // entry as they were. The SetText results are discarded because the fit was already checked.
  if (parts.name.size() > TextCapacity(entry.FileName) ||
      parts.folder.size() > TextCapacity(entry.FilePath)) {
    Trace(u"profile file name or folder too long, not taken: " + AProfileFilePath);
    return false;
  }
  store.SetFileName(parts.name);
  store.SetFilePath(parts.folder);
  (void)SetText(entry.FileName, parts.name);
  (void)SetText(entry.FilePath, parts.folder);
  // The new location lives in memory only. SaveProfileGroupSettingInfoToRegistry persists the
  // group entry.
  return true;
}

std::u16string TDM::GetPersonalDocumentProfilePath() {
  const std::u16string documents = platform_->DocumentsFolder();
  // An empty documents folder would make the path relative, so it is refused.
  if (documents.empty()) throw StorageError("The documents folder could not be found");
  const std::u16string path =
      WithTrailingBackslash(documents) + FOptionsFromConfigFile.ProfileFolder + u"\\";
  // A folder that already exists is kept; otherwise it is created. Either way the returned path
  // ends with a backslash.
  if (!platform_->FolderExists(path) && !platform_->CreateFolder(path)) {
    throw StorageError("Cannot create the folder \"" + ToUtf8(path) + "\"");
  }
  return path;
}

std::u16string TDM::GetPersonalDocumentMacroDatabasePath() {
  const std::u16string folder =
      GetPersonalDocumentProfilePath() + FOptionsFromConfigFile.ProfileMacroFolder;
  if (!platform_->FolderExists(folder) && !platform_->CreateFolder(folder)) {
    throw StorageError("Cannot create the folder \"" + ToUtf8(folder) + "\"");
  }
  // The macro folder is returned by the profile-path code without a trailing separator, so one is
  // added before the file name.
  return folder + u"\\MacroSet.MSDB";
}

std::vector<int> TDM::GetAllProfilesMacroIndexList() {
  std::vector<int> list;
  // One heap work record is reused for all five profiles.
  auto work = std::make_unique<TMouseProfileInfo>();
  for (int p = 0; p < kProfileCount; ++p) {
    *work = ZeroProfile();
    ReadProfileInfo(*work, p);
    const std::int32_t stored = work->ConfigInfo.ButtonCount;
    // Example: a stored count of 25 reads 19 buttons and is traced; -3 reads none and is not
    // traced.
    const int count = std::clamp(stored, 0, kButtonCount);
    if (stored > kButtonCount) {
      Trace(u"profile " + Number(p) + u": button count " + Number(stored) +
            u" is above 19; using 19");
    }
    for (int b = 0; b < count; ++b) {
      const TBUTTONFUNCINFO& button = work->ConfigInfo.ButtonFuncInfo[b];
      if (button.FunctionType != kFunctionMacro) continue;
      const int macro = FuncDataWord(button, kFuncDataMacroIndex);
      // The linear search keeps each macro index once, in the order first met. A profile's buttons
      // are visited before the next profile's.
      if (std::find(list.begin(), list.end(), macro) == list.end()) list.push_back(macro);
    }
  }
  return list;
}

void TDM::InitTestDefaultValue() {
  ConfigureRegistryStore(uiProfileTest, kTestProfileName);
  // Seeding before RestoreToDefault matters for the test store: its default handler leaves an
  // empty stream untouched.
  uiProfileTest.WriteRecord(FTestProfileInfo);
  uiProfileTest.RestoreToDefault();
  CopyStoreInto(uiProfileTest, FTestProfileInfo);

  ConfigureRegistryStore(uiProfileDefaultGame, kDefaultProfileName);
  uiProfileDefaultGame.WriteRecord(FDefaultProfileInfo);
  uiProfileDefaultGame.RestoreToDefault();
  CopyStoreInto(uiProfileDefaultGame, FDefaultProfileInfo);
}

void TDM::RestoreGameDefaults(TMemoryStream& AStream, int game) {
  // The time is read once, so the stamp written into the record is a single value.
  const double now = platform_->Now();
  EditRecordInStream<TMouseProfileInfo>(
      AStream, [&](TMouseProfileInfo& p) { ApplyGameDefaults(p, game, now); });
}

void TDM::uiProfileGame1RestoreToDefault(TMemoryStream& AStream) {
  // Game numbers run 1..5, one more than the profile index of the store the handler belongs to.
  RestoreGameDefaults(AStream, 1);
}
void TDM::uiProfileGame2RestoreToDefault(TMemoryStream& AStream) {
  RestoreGameDefaults(AStream, 2);
}
void TDM::uiProfileGame3RestoreToDefault(TMemoryStream& AStream) {
  RestoreGameDefaults(AStream, 3);
}
void TDM::uiProfileGame4RestoreToDefault(TMemoryStream& AStream) {
  RestoreGameDefaults(AStream, 4);
}
void TDM::uiProfileGame5RestoreToDefault(TMemoryStream& AStream) {
  RestoreGameDefaults(AStream, 5);
}

void TDM::uiProfileTestRestoreToDefault(TMemoryStream& AStream) {
  // An empty stream stays empty instead of being grown to a full record.
  if (AStream.empty()) return;
  const double now = platform_->Now();
  EditRecordInStream<TMouseProfileInfo>(
      AStream, [&](TMouseProfileInfo& p) { ApplyTestProfileDefaults(p, now); });
}

void TDM::uiProfileAllSettingInfoRestoreToDefault(TMemoryStream& AStream) {
  const std::uint16_t lang = platform_->SystemDefaultLangId();
  EditRecordInStream<TALLGAMESINFO>(AStream,
                                    [&](TALLGAMESINFO& s) { ApplyAllSettingsDefaults(s, lang); });
}

void TDM::uiProfileSettingGroupRestoreToDefault(TMemoryStream& AStream) {
  // This can throw StorageError before the stream is touched. A throw from the defaults themselves
  // also leaves the stream's bytes unchanged.
  const std::u16string folder = GetPersonalDocumentProfilePath();
  EditRecordInStream<TProfileSettingGroup>(AStream, [&](TProfileSettingGroup& g) {
    ApplyProfileSettingGroupDefaults(g, folder, FOptionsFromConfigFile);
  });
}

}  // namespace profile
