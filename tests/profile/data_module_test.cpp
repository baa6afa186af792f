/*
 * Tests the profile manager on a FakePlatform: first start-up, start-up from stored settings,
 * reloads, clamping of stored indexes, error reports for profiles that cannot be loaded, and the
 * effect of each load, save and restore operation. World builds a manager that owns its fake and
 * can store a user's settings: group, summary and macro blobs in the registry plus five distinct
 * profiles split between registry values and files. Snapshot turns everything the manager holds
 * and the fake stores into named byte parts, so the operations table compares before and after and
 * checks that only the listed parts change.
 */
#include "profile/data_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <memory>

#include "fake_platform.h"
#include "hid/usage_and_page.h"
#include "profile/defaults.h"
#include "profile/errors.h"
#include "profile/options.h"
#include "profile/paths.h"
#include "profile/text_field.h"

namespace profile {
namespace {

using testing::Bytes;
using testing::FakePlatform;
using ByteVec = std::vector<std::uint8_t>;

// The registry key and profile folder that start-up is expected to use from the default options;
// StoreUserSettings writes under the same key and folder.
const std::u16string kKey = u"software\\software\\Dazodidurer";
const std::u16string kFolder = u"C:\\Users\\me\\Documents\\VexaProfile\\";

// A profile no default would produce: every byte from a counter seeded by `seed`, and button 0
// with a recognisable function code.
std::unique_ptr<TMouseProfileInfo> DistinctProfile(int seed) {
  auto p = std::make_unique<TMouseProfileInfo>();
  auto* b = reinterpret_cast<std::uint8_t*>(p.get());
  // Each byte is i*7+seed modulo 256 (seed 2 gives 2, 9, 16, ...), so images of different seeds
  // differ almost everywhere; the button count is then set to 19 and button 0's code to 1000+seed,
  // which tests read back to tell profiles apart.
  for (std::size_t i = 0; i < sizeof *p; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + seed);
  p->ConfigInfo.ButtonCount = 19;
  p->ConfigInfo.ButtonFuncInfo[0].FunctionCode = static_cast<std::uint16_t>(1000 + seed);
  return p;
}

// A manager on a fake platform, with helpers to store a user's settings.
struct World {
  // The manager takes ownership of the fake; the raw pointer kept here lets tests reach it and
  // stays valid as long as the manager does.
  World() {
    auto owned = std::make_unique<FakePlatform>();
    fake = owned.get();
    dm = std::make_unique<TDM>(std::move(owned));
  }

  // Settings as a user might have them: profiles 0 and 1 in the registry, 2..4 in files.
  void StoreUserSettings() {
    group = std::make_unique<TProfileSettingGroup>();
    // Starting from the defaults keeps the blob well-formed; group 1 selecting profile 3, the
    // summary's game 4 and a marker byte in the padding then make it differ from anything the
    // manager would write itself.
    ApplyProfileSettingGroupDefaults(*group, kFolder, DefaultOptions());
    group->CurrentProfileGroup = 1;
    group->ProfileIndexOfProfileGroup[1] = 3;
    group->ProfileSettingList[0].StorageKind = kStorageRegistry;
    group->ProfileSettingList[1].StorageKind = kStorageRegistry;
    group->pad30962[0] = 0xAB;
    fake->SetRegValue(kKey, kProfileSettingGroupName, Bytes(*group));
    all = std::make_unique<TALLGAMESINFO>();
    ApplyAllSettingsDefaults(*all, 0x0409);
    all->CurrentGame = 4;
    all->CurrentLanguage = 3;
    fake->SetRegValue(kKey, kAllSettingsName, Bytes(*all));
    // 892 bytes of 0x4D, which LoadRecordMacroInfoFromRegistry is later expected to return
    // unchanged.
    fake->SetRegValue(kKey, kRecordMacroName, ByteVec(892, 0x4D));
    fake->AddFolder(kFolder);
    for (int i = 0; i < 5; ++i) {
      profiles[i] = DistinctProfile(i);
      const std::u16string name(TextOf(group->ProfileSettingList[i].FileName));
      // Profiles 0 and 1 were marked registry-kept above, so their images go to registry values;
      // the others go to files in the profile folder, each under the name the group gives it.
      if (i < 2)
        fake->SetRegValue(kKey, name, Bytes(*profiles[i]));
      else
        fake->SetFile(kFolder + name, Bytes(*profiles[i]));
    }
  }

  FakePlatform* fake;
  std::unique_ptr<TDM> dm;
  std::unique_ptr<TProfileSettingGroup> group;
  std::unique_ptr<TALLGAMESINFO> all;
  std::unique_ptr<TMouseProfileInfo> profiles[5];
};

class DataModuleTest : public ::testing::Test, public World {};

TEST_F(DataModuleTest, FirstRunWritesDefaultsAndStartsOnTheThirdProfile) {
  // Clearing the global usage pair first shows that creation sets it, rather than an earlier test.
  hid::DeviceUsageAndPage = {0, 0};
  dm->DataModuleCreate();

  EXPECT_EQ(hid::DeviceUsageAndPage, hid::kVendorUsageAndPage);
  EXPECT_TRUE(fake->KeyExists(kKey));
  ASSERT_NE(fake->GetRegValue(kKey, kProfileSettingGroupName), nullptr);
  ASSERT_NE(fake->GetRegValue(kKey, kAllSettingsName), nullptr);
  EXPECT_EQ(fake->GetRegValue(kKey, kProfileSettingGroupName)->data.size(), 30964u);
  EXPECT_EQ(fake->GetRegValue(kKey, kAllSettingsName)->data.size(), 30954u);
  // First run writes no macro value, but each of the five profiles gets a default file.
  EXPECT_EQ(fake->GetRegValue(kKey, kRecordMacroName), nullptr);
  EXPECT_EQ(fake->fileWrites, 5);
  // File n must hold the defaults of game n built with the fake's clock, so the bytes match only
  // if the manager used the same time.
  for (int n = 1; n <= 5; ++n) {
    const auto* file = fake->GetFile(kFolder + u"VexaProfile" + char16_t(u'0' + n) + u".pfd");
    ASSERT_NE(file, nullptr) << n;
    ASSERT_EQ(file->size(), sizeof(TMouseProfileInfo));
    auto expect = std::make_unique<TMouseProfileInfo>();
    ApplyGameDefaults(*expect, n, fake->now);
    EXPECT_EQ(*file, Bytes(*expect)) << n;
  }
  // Index 2 is the third profile, whose game-3 defaults make the LED blue.
  EXPECT_EQ(dm->FProfileIndex, 2);
  EXPECT_EQ(dm->FCurrentProfileInfo.ConfigInfo.LEDConfig.B, 255);  // game 3 is blue
  EXPECT_EQ(dm->FOptionsFromConfigFile.ProfileRegFolder, kKey);
  EXPECT_EQ(dm->FOtherConfig.OfficialWebsite, u"http://");
}

TEST_F(DataModuleTest, StartUpLeavesStoredSettingsUntouched) {
  StoreUserSettings();
  // A copy of the whole fake taken before start-up lets every file and registry value be compared
  // afterwards.
  const FakePlatform before = *fake;
  dm->DataModuleCreate();

  EXPECT_EQ(fake->registryWrites, 0);
  EXPECT_EQ(fake->fileWrites, 0);
  EXPECT_EQ(fake->files, before.files);
  for (const std::u16string& name :
       {std::u16string(kProfileSettingGroupName), std::u16string(kAllSettingsName),
        std::u16string(kRecordMacroName), std::u16string(u"VexaProfile1.pfd"),
        std::u16string(u"VexaProfile2.pfd")}) {
    EXPECT_EQ(fake->GetRegValue(kKey, name)->data, before.GetRegValue(kKey, name)->data);
  }
  // Start-up takes the summary's profile (4), not the group's (3).
  EXPECT_EQ(dm->FProfileIndex, 4);
  EXPECT_EQ(Bytes(dm->FCurrentProfileInfo), Bytes(*profiles[4]));
  EXPECT_EQ(dm->FAllProfileSettingInfo.CurrentLanguage, 3);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(dm->FProfileGroup[i]->Stream(), Bytes(*profiles[i]));
}

TEST_F(DataModuleTest, ReloadFollowsTheGroupSelection) {
  StoreUserSettings();
  dm->DataModuleCreate();
  // Profile 3 lives in a file, so its registry value is missing: the store keeps the file.
  dm->LoadProfileGroupSettingInfoFromRegistry();
  dm->LoadAllProfileInfoFromRegistry();
  dm->LoadCurrentProfileInfoFromRegistry();
  // After the reload the group's selection wins, group 1 and profile 3, and button 0 carries 1003
  // from the file image of DistinctProfile(3).
  EXPECT_EQ(dm->FProfileGroupIndex, 1);
  EXPECT_EQ(dm->FProfileIndex, 3);
  EXPECT_EQ(dm->FCurrentProfileInfo.ConfigInfo.ButtonFuncInfo[0].FunctionCode, 1003);

  // Once the configuration program has written the profile to the registry, that counts.
  auto edited = DistinctProfile(9);
  // A registry value under profile 3's file name now takes precedence over its file, and the
  // reload still writes nothing.
  fake->SetRegValue(kKey, u"VexaProfile4.pfd", Bytes(*edited));
  dm->LoadCurrentProfileInfoFromRegistry();
  EXPECT_EQ(dm->FCurrentProfileInfo.ConfigInfo.ButtonFuncInfo[0].FunctionCode, 1009);
  EXPECT_EQ(fake->registryWrites, 0);
}

// Each case stores a group index, a per-group profile index and a summary game; start-up takes the
// active profile from the game and a reload takes it from the group, each clamped into range. E.g.
// {7, 1, 9}: group 7 serves as 1, profile 1 stays 1 on reload, game 9 starts on 4; {1, 100, 0}:
// profile 100 reloads as 4 while game 0 starts on 0; 65535 and INT32_MIN clamp to 4 and 0.
TEST_F(DataModuleTest, StoredIndexesOutOfRangeServeAsTheNearestValidOne) {
  struct Case {
    std::int32_t group, groupProfile;
    std::uint16_t currentGame;
    int expectGroup, expectReloadProfile, expectStartProfile;
  };
  const Case cases[] = {
      {7, 1, 9, 1, 1, 4},     {-3, -1, 4, 0, 0, 4},       {1, 100, 0, 1, 4, 0},
      {0, 2, 65535, 0, 2, 4}, {INT32_MIN, 0, 1, 0, 0, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.group << " " << k.groupProfile << " " << k.currentGame);
    // A fresh World per case keeps one case's stored blobs and counters out of the next.
    World t;  // a fresh manager per case
    t.StoreUserSettings();
    t.group->CurrentProfileGroup = k.group;
    t.group->ProfileIndexOfProfileGroup[0] = k.groupProfile;
    t.group->ProfileIndexOfProfileGroup[1] = k.groupProfile;
    t.fake->SetRegValue(kKey, kProfileSettingGroupName, Bytes(*t.group));
    t.all->CurrentGame = k.currentGame;
    t.fake->SetRegValue(kKey, kAllSettingsName, Bytes(*t.all));

    ASSERT_NO_THROW(t.dm->DataModuleCreate());
    EXPECT_EQ(t.dm->FProfileIndex, k.expectStartProfile);
    EXPECT_EQ(Bytes(t.dm->FCurrentProfileInfo), Bytes(*t.profiles[k.expectStartProfile]));
    ASSERT_NO_THROW(t.dm->LoadProfileGroupSettingInfoFromRegistry());
    ASSERT_NO_THROW(t.dm->LoadCurrentProfileInfoFromRegistry());
    EXPECT_EQ(t.dm->FProfileGroupIndex, k.expectGroup);
    EXPECT_EQ(t.dm->FProfileIndex, k.expectReloadProfile);
    // Each clamp must leave a trace in the fake, while the stored out-of-range blobs stay
    // unrepaired and no registry write happens.
    EXPECT_FALSE(t.fake->traces.empty());
    // The stored blobs stay as they are.
    EXPECT_EQ(t.fake->GetRegValue(kKey, kProfileSettingGroupName)->data, Bytes(*t.group));
    EXPECT_EQ(t.fake->GetRegValue(kKey, kAllSettingsName)->data, Bytes(*t.all));
    EXPECT_EQ(t.fake->registryWrites, 0);
  }
}

TEST_F(DataModuleTest, ShortOrOddlyTypedSettingsBlobs) {
  StoreUserSettings();
  ByteVec shortAll = Bytes(*all);
  shortAll.resize(100);
  fake->SetRegValue(kKey, kAllSettingsName, shortAll);
  dm->DataModuleCreate();
  // Only the stored bytes arrive; the rest stays zero, so profile 0 becomes active.
  EXPECT_EQ(std::memcmp(&dm->FAllProfileSettingInfo, shortAll.data(), 100), 0);
  EXPECT_EQ(dm->FAllProfileSettingInfo.CurrentLanguage, 0);
  EXPECT_EQ(dm->FProfileIndex, 0);

  // A number-typed summary value is rejected by throwing StorageError with the value's name, as
  // the blob store does, not by a false result.
  fake->SetRegValue(kKey, kAllSettingsName, ByteVec{1, 0, 0, 0}, RegValueKind::Number32);
  try {
    dm->LoadAllProfileInfoFromRegistry();
    ADD_FAILURE() << "no error";
  } catch (const StorageError& e) {
    EXPECT_STREQ(e.what(), "Invalid data type for 'allsettings.pfd'");
  }
}

// When the key cannot be opened, the manager runs on built-in defaults: file storage, the first
// default file name and game 2 with profile index 2, not anything stored earlier.
TEST_F(DataModuleTest, AnUnopenableRegistryKeyMeansDefaultsNotStaleData) {
  fake->unopenableKeys.insert(kKey);
  dm->DataModuleCreate();
  EXPECT_EQ(dm->FProfileSettingGroup.ProfileSettingList[0].StorageKind, kStorageFile);
  EXPECT_EQ(TextOf(dm->FProfileSettingGroup.ProfileSettingList[0].FileName), u"VexaProfile1.pfd");
  EXPECT_EQ(dm->FAllProfileSettingInfo.CurrentGame, 2);
  EXPECT_EQ(dm->FProfileIndex, 2);
}

// Each case spoils some profiles, by making their files unreadable or by giving a file-kept
// profile an empty or driveless folder. Start-up throws one StorageError whose text names every
// spoiled profile, by file name or as Profile n with n one above the index (index 3 is Profile 4),
// while all other profiles load and nothing is written.
TEST_F(DataModuleTest, ProfilesThatCannotBeLoadedAreReportedOnceAndTheRestStillLoads) {
  struct Case {
    const char* name;
    std::vector<int> unreadable;                          // profiles whose files cannot be read
    std::vector<std::pair<int, std::u16string>> folders;  // file-kept profiles moved there
    std::vector<std::string> reported;                    // texts the one error names
  };
  const Case cases[] = {
      {"one unreadable file", {3}, {}, {"VexaProfile4.pfd"}},
      {"the active profile's file and another",
       {2, 4},
       {},
       {"VexaProfile3.pfd", "VexaProfile5.pfd"}},
      {"no folder", {}, {{3, u""}}, {"Profile 4", "VexaProfile4.pfd"}},
      {"a folder of no drive",
       {},
       {{2, u"VexaProfile\\"}, {3, u"\\Users\\"}},
       {"Profile 3", "Profile 4"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    World t;
    t.StoreUserSettings();
    for (int i : k.unreadable) {
      const std::u16string name(TextOf(t.group->ProfileSettingList[i].FileName));
      t.fake->unreadableFiles.insert(testing::NormalPath(kFolder + name));
    }
    for (const auto& [i, folder] : k.folders) {
      ASSERT_TRUE(SetText(t.group->ProfileSettingList[i].FilePath, folder));
    }
    t.fake->SetRegValue(kKey, kProfileSettingGroupName, Bytes(*t.group));
    // The files map copied before start-up proves afterwards that no default went over an existing
    // file or into an unchosen place.
    const auto files = t.fake->files;

    std::string error;
    try {
      t.dm->DataModuleCreate();
    } catch (const StorageError& e) {
      error = e.what();
    }
    for (const std::string& text : k.reported)
      EXPECT_NE(error.find(text), std::string::npos) << error;
    // Nothing is written: no defaults over a file that is there, none to a place not chosen.
    EXPECT_EQ(t.fake->fileWrites, 0);
    EXPECT_EQ(t.fake->files, files);
    // The other profiles loaded, and the summary's profile is active.
    EXPECT_EQ(t.dm->FProfileIndex, 4);
    for (int i = 0; i < 5; ++i) {
      // A profile counts as failed if its file was made unreadable or its folder was moved; its
      // store must then hold a record's worth of zeros, and every other store its own image.
      const bool failed = std::count(k.unreadable.begin(), k.unreadable.end(), i) > 0 ||
                          std::any_of(k.folders.begin(), k.folders.end(),
                                      [i](const auto& f) { return f.first == i; });
      EXPECT_EQ(t.dm->FProfileGroup[i]->Stream(),
                failed ? ByteVec(sizeof(TMouseProfileInfo), 0) : Bytes(*t.profiles[i]))
          << i;
    }
    // The current record is copied from store 4 whatever it holds, so in the case where file 4 is
    // unreadable it is all zeros.
    EXPECT_EQ(Bytes(t.dm->FCurrentProfileInfo), t.dm->FProfileGroup[4]->Stream());
  }
}

// What a manager holds and what it has stored, by part.
using Parts = std::map<std::string, ByteVec>;

// Lets Snapshot turn the index pair into bytes through the same Bytes helper as the records.
template <class T>
ByteVec ValueBytes(const T& v) {
  return Bytes(v);
}

// File part names use the normalised full path, the same keys Snapshot takes from the fake's files
// map, so a row's listed file matches the snapshot entry.
std::string FilePart(const std::u16string& name) {
  return "file " + ToUtf8(testing::NormalPath(kFolder + name));
}
std::string RegPart(const std::u16string& name) {
  return "reg " + ToUtf8(name);
}

// The snapshot holds the manager's records and indexes, the changed flags packed one byte per
// profile under "changed", each store's stream, and whichever registry values and files exist; a
// part present in one snapshot and absent from the other counts as changed in the comparison
// below.
Parts Snapshot(World& w) {
  TDM& dm = *w.dm;
  Parts p;
  p["current"] = Bytes(dm.FCurrentProfileInfo);
  p["index"] = ValueBytes(std::make_pair(dm.FProfileIndex, dm.FProfileGroupIndex));
  p["all"] = Bytes(dm.FAllProfileSettingInfo);
  p["group"] = Bytes(dm.FProfileSettingGroup);
  p["macro"] = Bytes(dm.FRecordMacroInfo);
  for (int i = 0; i < 5; ++i) {
    p["changed"].push_back(dm.IsProfileChanged(i));
    p["store " + std::to_string(i)] = dm.FProfileGroup[i]->Stream();
  }
  p["store all"] = dm.uiProfileAllSettingInfo.Stream();
  p["store group"] = dm.uiProfileSettingGroup.Stream();
  p["store macro"] = dm.uiProfileRecordMacroInfo.Stream();
  for (const std::u16string& name :
       {std::u16string(kProfileSettingGroupName), std::u16string(kAllSettingsName),
        std::u16string(kRecordMacroName), std::u16string(u"VexaProfile1.pfd"),
        std::u16string(u"VexaProfile2.pfd"), std::u16string(u"VexaProfile3.pfd"),
        std::u16string(u"VexaProfile4.pfd"), std::u16string(u"VexaProfile5.pfd")}) {
    if (const auto* v = w.fake->GetRegValue(kKey, name)) p[RegPart(name)] = v->data;
  }
  for (const auto& [path, data] : w.fake->files) p["file " + ToUtf8(path)] = data;
  return p;
}

// The leading `n` bytes of a distinct profile, as a shorter stored image.
ByteVec ShortImage(int seed, std::size_t n) {
  // Used to check that loading an image shorter than the record fills the remaining bytes with
  // zeros.
  ByteVec image = Bytes(*DistinctProfile(seed));
  image.resize(n);
  return image;
}

// The first n bytes of `record` are `image`, and the rest are zero.
template <class T>
::testing::AssertionResult ImageThenZeros(const T& record, const ByteVec& image) {
  // The expectation is the image padded with zeros up to sizeof(T), so a kShort-byte image demands
  // zeros in every byte after the first kShort.
  ByteVec expect = image;
  expect.resize(sizeof(T), 0);
  if (Bytes(record) == expect) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the record is not the image followed by zeros";
}

// Each operation of the manager on the settings of StoreUserSettings (profile 4 active, kept in
// a file; profiles 0 and 1 in the registry): the parts it changes, and every other part left
// exactly as it was.
TEST(DataModuleOperations, EachChangesWhatItSaysAndLeavesTheRest) {
  // 872 + 4100 * 5 = 21372 bytes.
  constexpr std::size_t kShort = 872 + 4100 * 5;  // header, settings and buttons 0-4
  // A row names an operation, an optional setup run after start-up and before the first snapshot,
  // the operation with its result, and the exact set of parts it may change; every part not listed
  // must come out byte-identical.
  struct Row {
    const char* name;
    std::function<void(World&)> prepare;  // before the snapshot; may be empty
    std::function<bool(World&)> run;      // the operation; false for a false result
    std::set<std::string> changes;
    bool result = true;
  };
  // Changes one button code in the current record without touching any store, so later saves have
  // something different to write.
  const auto editCurrent = [](World& w) {
    w.dm->FCurrentProfileInfo.ConfigInfo.ButtonFuncInfo[7].FunctionCode = 28;
  };
  const Row rows[] = {
      {"LoadCurrentProfileInfoFromFile, a shorter image",
       [](World& w) { w.fake->SetFile(u"C:\\Other\\p.pfd", ShortImage(7, kShort)); },
       [&](World& w) {
         // Loading from another path fills the current record and profile 4's store, but leaves
         // profile 4's own file on disk as it was.
         w.dm->LoadCurrentProfileInfoFromFile(u"C:\\Other\\p.pfd");
         EXPECT_TRUE(ImageThenZeros(w.dm->FCurrentProfileInfo, ShortImage(7, kShort)));
         return true;
       },
       {"store 4", "current"}},
      {"LoadCurrentProfileInfoFromRegistry, a shorter image",
       [](World& w) { w.fake->SetRegValue(kKey, u"VexaProfile5.pfd", ShortImage(8, kShort)); },
       [&](World& w) {
         // The registry value under profile 4's file name overrides its file; button 5 lies past
         // the short image of buttons 0-4, so its code reads 0.
         w.dm->LoadCurrentProfileInfoFromRegistry();
         EXPECT_EQ(w.dm->FCurrentProfileInfo.ConfigInfo.ButtonFuncInfo[5].FunctionCode, 0);
         EXPECT_TRUE(ImageThenZeros(w.dm->FCurrentProfileInfo, ShortImage(8, kShort)));
         return true;
       },
       {"store 4", "current"}},
      {"LoadProfileInfoFromRegistry",
       [](World& w) { w.fake->SetRegValue(kKey, u"VexaProfile2.pfd", ShortImage(6, 10)); },
       [](World& w) {
         // Only store 1 changes: the ten-byte image goes into the store and not into the current
         // record, since profile 4 is active.
         w.dm->LoadProfileInfoFromRegistry(1);
         return true;
       },
       {"store 1"}},
      {"ReadProfileInfo into a used record, a shorter image",
       [](World& w) {
         w.fake->SetFile(kFolder + u"VexaProfile3.pfd", ShortImage(2, kShort));
         w.dm->FProfileGroup[2]->LoadStreamFromFile();
       },
       [](World& w) {
         auto record = DistinctProfile(5);
         // Reading from store 2 overwrites a record already full of seed 5's bytes, and the tail
         // past the short image becomes zero rather than keeping them; index 5 is out of range and
         // returns false.
         const bool ok = w.dm->ReadProfileInfo(*record, 2);
         EXPECT_TRUE(ImageThenZeros(*record, ShortImage(2, kShort)));
         EXPECT_FALSE(w.dm->ReadProfileInfo(*record, 5));
         return ok;
       },
       {}},
      {"ReadCurrentProfileInfo",
       editCurrent,
       [](World& w) {
         // Re-reading discards the edit from the setup and brings back the stored image of profile
         // 4.
         const bool ok = w.dm->ReadCurrentProfileInfo();
         EXPECT_EQ(Bytes(w.dm->FCurrentProfileInfo), Bytes(*w.profiles[4]));
         return ok;
       },
       {"current"}},
      {"SaveBackToCurrentProfileInfo",
       editCurrent,
       [](World& w) {
         // Saving back copies the edited record into store 4 and sets profile 4's changed flag,
         // without touching the registry or the file.
         w.dm->SaveBackToCurrentProfileInfo();
         return true;
       },
       {"store 4", "changed"}},
      {"SaveCurrentProfileInfoToRegistry",
       editCurrent,
       [](World& w) {
         // Besides the store and flag, profile 4's image is written to a registry value under its
         // file name, although the profile is kept in a file.
         w.dm->SaveCurrentProfileInfoToRegistry();
         return true;
       },
       {"store 4", "changed", RegPart(u"VexaProfile5.pfd")}},
      {"SaveCurrentProfileInfoToFile to a path",
       nullptr,
       [](World& w) {
         // An explicit path writes a copy, creating the Copy folder, and changes none of the
         // manager's own state.
         w.dm->SaveCurrentProfileInfoToFile(kFolder + u"Copy\\p.pfd");
         EXPECT_EQ(*w.fake->GetFile(kFolder + u"Copy\\p.pfd"), Bytes(*w.profiles[4]));
         return true;
       },
       {FilePart(u"Copy\\p.pfd")}},
      {"SaveCurrentProfileInfoToFile",
       [&](World& w) {
         editCurrent(w);
         w.dm->SaveBackToCurrentProfileInfo();
       },
       [](World& w) {
         // Without a path, store 4 goes to its own file; the changed flag set during the setup is
         // left as it was.
         w.dm->SaveCurrentProfileInfoToFile();
         return true;
       },
       {FilePart(u"VexaProfile5.pfd")}},
      {"SaveBackToProfileInfo",
       nullptr,
       [](World& w) {
         // Index 5 is refused; index 1 copies into store 1 only and leaves the changed flags
         // alone.
         EXPECT_FALSE(w.dm->SaveBackToProfileInfo(*DistinctProfile(9), 5));
         return w.dm->SaveBackToProfileInfo(*DistinctProfile(9), 1);
       },
       {"store 1"}},
      {"SaveProfileInfoToRegistry",
       nullptr,
       [](World& w) { return w.dm->SaveProfileInfoToRegistry(2); },
       {RegPart(u"VexaProfile3.pfd")}},
      {"SaveProfileInfoToRegistry, the key cannot be opened",
       [](World& w) { w.fake->unopenableKeys.insert(testing::NormalPath(kKey)); },
       [](World& w) { return w.dm->SaveProfileInfoToRegistry(2); },
       {},
       false},
      {"SaveBackAllProfileInfoToRegistry",
       nullptr,
       [](World& w) {
         // Only the file-kept profiles 2-4 gain registry values; the values of 0 and 1 end up
         // byte-identical to what was stored.
         w.dm->SaveBackAllProfileInfoToRegistry();
         return true;
       },
       {RegPart(u"VexaProfile3.pfd"), RegPart(u"VexaProfile4.pfd"), RegPart(u"VexaProfile5.pfd")}},
      {"SaveBackAllProfileInfo",
       nullptr,
       [](World& w) {
         // On these settings the visible effect is the same as the registry variant above.
         w.dm->SaveBackAllProfileInfo();
         return true;
       },
       {RegPart(u"VexaProfile3.pfd"), RegPart(u"VexaProfile4.pfd"), RegPart(u"VexaProfile5.pfd")}},
      {"SaveBackAllProfileInfoToFile",
       [](World& w) { w.dm->SaveBackToProfileInfo(*DistinctProfile(9), 2); },
       [](World& w) {
         // Profile 2 was changed during the setup; files are written for profiles 0, 1 and 2, so
         // the registry-kept ones gain files too, while the files of 3 and 4 keep their bytes.
         w.dm->SaveBackAllProfileInfoToFile();
         return true;
       },
       {FilePart(u"VexaProfile1.pfd"), FilePart(u"VexaProfile2.pfd"),
        FilePart(u"VexaProfile3.pfd")}},
      {"SaveBackAllProfileSettingInfo",
       [](World& w) { w.dm->SwitchToProfile(1); },
       [](World& w) {
         // SwitchToProfile(1) in the setup set the summary's CurrentGame, and saving back writes
         // it, so the stored record reads 1.
         w.dm->SaveBackAllProfileSettingInfo();
         EXPECT_EQ(reinterpret_cast<const TALLGAMESINFO*>(
                       w.fake->GetRegValue(kKey, kAllSettingsName)->data.data())
                       ->CurrentGame,
                   1);
         return true;
       },
       {"store all", RegPart(kAllSettingsName)}},
      {"SaveBackToProfileGroupSettingInfo",
       [](World& w) { w.dm->FProfileSettingGroup.ProfileIndexOfProfileGroup[1] = 0; },
       [](World& w) {
         // Only the group's store changes; the registry value stays as it was until the registry
         // variant below.
         w.dm->SaveBackToProfileGroupSettingInfo();
         return true;
       },
       {"store group"}},
      {"SaveProfileGroupSettingInfoToRegistry",
       [](World& w) { w.dm->FProfileSettingGroup.ProfileIndexOfProfileGroup[1] = 0; },
       [](World& w) {
         w.dm->SaveProfileGroupSettingInfoToRegistry();
         return true;
       },
       {"store group", RegPart(kProfileSettingGroupName)}},
      {"SaveBackRecordMacroInfoToRegistry",
       nullptr,
       [](World& w) {
         TMACROKEYINFO macro{};
         macro.nMacroIndex = 77;
         // Saving a macro updates its store and registry value but not FRecordMacroInfo, which
         // only a load refreshes.
         w.dm->SaveBackRecordMacroInfoToRegistry(macro);
         return true;
       },
       {"store macro", RegPart(kRecordMacroName)}},
      {"LoadRecordMacroInfoFromRegistry",
       nullptr,
       [](World& w) {
         // The record is filled from the 892 bytes StoreUserSettings stored; the store is listed
         // as changed because after start-up it did not yet hold those bytes.
         w.dm->LoadRecordMacroInfoFromRegistry();
         EXPECT_EQ(Bytes(w.dm->FRecordMacroInfo), ByteVec(892, 0x4D));
         return true;
       },
       {"store macro", "macro"}},
      {"RestoreCurrentProfileInfoToDefault",
       nullptr,
       [](World& w) {
         // Restoring the current profile changes store 4, the record and the changed flags, and
         // writes nothing.
         w.dm->RestoreCurrentProfileInfoToDefault();
         return true;
       },
       {"store 4", "current", "changed"}},
      {"RestoreProfileInfoToDefault",
       nullptr,
       [](World& w) {
         // Index 5 is refused; restoring profile 1 changes its store and its flag only.
         EXPECT_FALSE(w.dm->RestoreProfileInfoToDefault(5));
         return w.dm->RestoreProfileInfoToDefault(1);
       },
       {"store 1", "changed"}},
      {"RestoreAllProfileInfoToDefault",
       nullptr,
       [](World& w) {
         // All five stores are reset, and the current record changes with them.
         w.dm->RestoreAllProfileInfoToDefault();
         return true;
       },
       {"store 0", "store 1", "store 2", "store 3", "store 4", "current", "changed"}},
      {"RestoreProfileGroupToDefault, not the active profile",
       nullptr,
       [](World& w) {
         // Group 2 is out of range and refused; group 1 restores its selected profile 3, whose
         // store is the only part changed, leaving the active profile 4 and the flags alone.
         EXPECT_FALSE(w.dm->RestoreProfileGroupToDefault(2));
         return w.dm->RestoreProfileGroupToDefault(1);
       },
       {"store 3"}},
      {"RestoreProfileSettingGroupToDefault",
       nullptr,
       [](World& w) {
         // Unlike the save-back, this reset also writes the group blob to the registry.
         w.dm->RestoreProfileSettingGroupToDefault();
         return true;
       },
       {"store group", RegPart(kProfileSettingGroupName)}},
      {"RestoreToDefaultCPISetting",
       nullptr,
       [](World& w) {
         // This partial restore and the next change only the current record, not store 4 or the
         // flags.
         w.dm->RestoreToDefaultCPISetting();
         return true;
       },
       {"current"}},
      {"RestoreToDefaultLightAndReportAdvancedSetting",
       nullptr,
       [](World& w) {
         w.dm->RestoreToDefaultLightAndReportAdvancedSetting();
         return true;
       },
       {"current"}},
  };
  // Each row gets its own World with settings stored, C:\Other available for rows that use it, and
  // start-up done.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    World w;
    w.StoreUserSettings();
    w.fake->AddFolder(u"C:\\Other");
    ASSERT_NO_THROW(w.dm->DataModuleCreate());
    if (row.prepare) row.prepare(w);
    const Parts before = Snapshot(w);
    EXPECT_EQ(row.run(w), row.result);
    const Parts after = Snapshot(w);
    std::set<std::string> names;
    for (const auto& part : before) names.insert(part.first);
    for (const auto& part : after) names.insert(part.first);
    for (const std::string& name : names) {
      const auto b = before.find(name);
      const auto a = after.find(name);
      const bool same = b != before.end() && a != after.end() && b->second == a->second;
      // A part must differ exactly when the row lists it, so a listed part that stayed equal fails
      // too.
      EXPECT_EQ(!same, row.changes.count(name) > 0) << name;
    }
  }
}

// The profile files are gone, profile 0's registry value is empty and profile 1 has an unknown
// storage kind. Only the three file-kept profiles get defaults written; profile 0 keeps its empty
// stream, profile 1 ends up zero-filled, and the registry is not written.
TEST_F(DataModuleTest, MissingProfilesGetDefaultsSavedOnlyForFiles) {
  StoreUserSettings();
  fake->files.clear();
  fake->SetRegValue(kKey, u"VexaProfile1.pfd", ByteVec{});  // empty registry blob
  group->ProfileSettingList[1].StorageKind = 7;             // unknown kind
  fake->SetRegValue(kKey, kProfileSettingGroupName, Bytes(*group));
  dm->DataModuleCreate();
  EXPECT_TRUE(dm->FProfileGroup[0]->Stream().empty());
  EXPECT_EQ(dm->FProfileGroup[1]->Stream(), ByteVec(sizeof(TMouseProfileInfo), 0));
  EXPECT_EQ(fake->fileWrites, 3);
  EXPECT_EQ(fake->registryWrites, 0);
  ASSERT_NE(fake->GetFile(kFolder + u"VexaProfile3.pfd"), nullptr);
}

// Profiles 5 and -1 and group 2 are refused and leave profile 4 active; switching to group 1
// activates its profile 3 and records game 3 in the summary. The flag accessors and
// LoadProfileInfoFromRegistry throw RangeError for a bad index instead of returning false.
TEST_F(DataModuleTest, SwitchingProfilesAndGroups) {
  StoreUserSettings();
  dm->DataModuleCreate();
  EXPECT_FALSE(dm->SwitchToProfile(5));
  EXPECT_FALSE(dm->SwitchToProfile(-1));
  EXPECT_EQ(dm->FProfileIndex, 4);
  EXPECT_FALSE(dm->SwitchToProfileGroup(2));
  ASSERT_TRUE(dm->SwitchToProfileGroup(1));
  EXPECT_EQ(dm->FProfileIndex, 3);
  EXPECT_EQ(Bytes(dm->FCurrentProfileInfo), Bytes(*profiles[3]));
  EXPECT_EQ(dm->FAllProfileSettingInfo.CurrentGame, 3);
  EXPECT_THROW(dm->SetProfileChanged(5, true), RangeError);
  EXPECT_THROW(dm->IsProfileChanged(-1), RangeError);
  EXPECT_THROW(dm->LoadProfileInfoFromRegistry(5), RangeError);
}

TEST_F(DataModuleTest, EditingSavingAndRestoringTheCurrentProfile) {
  StoreUserSettings();
  dm->DataModuleCreate();
  // After switching, the edit is saved to profile 1's registry value and flagged as changed, and
  // the code 28 appears at that fixed offset of the stored image.
  ASSERT_TRUE(dm->SwitchToProfile(1));
  dm->FCurrentProfileInfo.ConfigInfo.ButtonFuncInfo[2].FunctionCode = 28;
  dm->SaveCurrentProfileInfoToRegistry();
  EXPECT_TRUE(dm->IsProfileChanged(1));
  auto stored = fake->GetRegValue(kKey, u"VexaProfile2.pfd")->data;
  EXPECT_EQ(stored[872 + 4100 * 2 + 4082], 28);

  // Restoring applies the game-2 defaults to the fields they cover, button 2's code 2 and a green
  // LED, and keeps profile 1's stored macro list.
  dm->RestoreCurrentProfileInfoToDefault();
  EXPECT_EQ(dm->FCurrentProfileInfo.ConfigInfo.ButtonFuncInfo[2].FunctionCode, 2);
  EXPECT_EQ(dm->FCurrentProfileInfo.ConfigInfo.LEDConfig.G, 255);  // game 2 is green
  // Restoring keeps what the defaults do not cover.
  EXPECT_EQ(std::memcmp(dm->FCurrentProfileInfo.MacroKeyInfoList.MacroInfos,
                        profiles[1]->MacroKeyInfoList.MacroInfos, sizeof(TMACROKEYINFO) * 30),
            0);
  EXPECT_FALSE(dm->RestoreProfileInfoToDefault(5));

  TMACROKEYINFO macro{};
  macro.nMacroIndex = 77;
  dm->SaveBackRecordMacroInfoToRegistry(macro);
  dm->LoadRecordMacroInfoFromRegistry();
  EXPECT_EQ(dm->FRecordMacroInfo.nMacroIndex, 77);
}

// Indexes come from buttons set to the macro function, in profile then button order, each once:
// profile 0 gives 9 then 2, profile 1's negative count gives nothing, profile 2 adds 4 from button
// 18 and drops its repeated 2, profile 3's button 18 lies past its count of 18, and profile 4's
// count of 250 still reaches button 7 for 3, giving {9, 2, 4, 3}.
TEST_F(DataModuleTest, MacroIndexesOverAllProfiles) {
  StoreUserSettings();
  auto use = [&](int p, int b, std::uint16_t macro) {
    TBUTTONFUNCINFO& e = profiles[p]->ConfigInfo.ButtonFuncInfo[b];
    e.FunctionType = kFunctionMacro;
    SetFuncDataWord(e, kFuncDataMacroIndex, macro);
  };
  for (auto& p : profiles) {
    for (TBUTTONFUNCINFO& e : p->ConfigInfo.ButtonFuncInfo) e.FunctionType = kFunctionStandard;
  }
  use(0, 5, 2);
  use(0, 1, 9);
  use(2, 0, 2);
  use(2, 18, 4);
  use(3, 18, 6);
  profiles[3]->ConfigInfo.ButtonCount = 18;  // button 18 not in use
  use(4, 7, 3);
  profiles[4]->ConfigInfo.ButtonCount = 250;  // trusted up to 19
  use(1, 0, 8);
  profiles[1]->ConfigInfo.ButtonCount = -4;
  for (int i = 0; i < 5; ++i) {
    const std::u16string name(TextOf(group->ProfileSettingList[i].FileName));
    if (i < 2)
      fake->SetRegValue(kKey, name, Bytes(*profiles[i]));
    else
      fake->SetFile(kFolder + name, Bytes(*profiles[i]));
  }
  dm->DataModuleCreate();
  EXPECT_EQ(dm->GetAllProfilesMacroIndexList(), (std::vector<int>{9, 2, 4, 3}));
}

// A 20-character name and a folder that fits are accepted; 21 characters or a 1021-character
// folder are refused and leave the stored name as it was. Acceptance updates the group's name and
// path and store 4's FilePath together.
TEST_F(DataModuleTest, ProfileLocationsThatDoNotFitAreRefused) {
  StoreUserSettings();
  dm->DataModuleCreate();
  fake->AddFolder(u"C:\\Other");
  EXPECT_FALSE(dm->ChangeCurrentProfileFileNameAndPath(u"C:\\Other\\" + std::u16string(21, u'n')));
  EXPECT_FALSE(
      dm->ChangeCurrentProfileFileNameAndPath(u"C:\\" + std::u16string(1021, u'f') + u"\\p.pfd"));
  EXPECT_EQ(TextOf(dm->FProfileSettingGroup.ProfileSettingList[4].FileName), u"VexaProfile5.pfd");
  ASSERT_TRUE(dm->ChangeCurrentProfileFileNameAndPath(u"C:\\Other\\" + std::u16string(20, u'n')));
  EXPECT_EQ(TextOf(dm->FProfileSettingGroup.ProfileSettingList[4].FileName),
            std::u16string(20, u'n'));
  EXPECT_EQ(TextOf(dm->FProfileSettingGroup.ProfileSettingList[4].FilePath), u"C:\\Other\\");
  EXPECT_EQ(dm->FProfileGroup[4]->FilePath(), u"C:\\Other\\");
}

// A stored file name is a name, never a path: what could lead out of the profile folder (or to a
// device) is refused with an error, nothing is read or written for it, and the other profiles
// load as usual.
TEST_F(DataModuleTest, StoredFileNamesThatAreNotPlainNamesAreRefused) {
  // Parent steps, a drive path, a forward slash, device names and a stream suffix must all be
  // refused; the second loop shows that names merely containing such parts, like a..b or com10,
  // still count as plain.
  const std::u16string cases[] = {u"..\\..\\..\\x.pfd", u"C:\\x.pfd", u"sub/x.pfd",   u"..",
                                  u"NUL.pfd",           u"com1",      u"x.pfd:stream"};
  for (const std::u16string& name : cases) {
    SCOPED_TRACE(ToUtf8(name));
    World w;
    w.StoreUserSettings();
    ASSERT_TRUE(SetText(w.group->ProfileSettingList[3].FileName, name));
    w.fake->SetRegValue(kKey, kProfileSettingGroupName, Bytes(*w.group));
    const auto filesBefore = w.fake->files;
    EXPECT_THROW(w.dm->DataModuleCreate(), StorageError);
    EXPECT_EQ(w.fake->files, filesBefore);
    // Profile 3 runs on its defaults; profile 4 (the active one) is the user's.
    EXPECT_NE(w.dm->FProfileGroup[3]->Stream(), Bytes(*w.profiles[3]));
    EXPECT_EQ(w.dm->FProfileGroup[4]->Stream(), Bytes(*w.profiles[4]));
    // A direct save through profile 3's store also throws, so the refusal does not rest on
    // start-up alone.
    EXPECT_THROW(w.dm->FProfileGroup[3]->SaveStreamToFile(), StorageError);
    EXPECT_EQ(w.fake->files, filesBefore);
  }
  for (const std::u16string name : {u"VexaProfile4.pfd", u"con-figured.pfd", u"a..b", u"com10"}) {
    EXPECT_TRUE(IsPlainFileName(name)) << ToUtf8(name);
  }
}

TEST_F(DataModuleTest, DocumentFoldersWithOrWithoutATrailingBackslash) {
  dm->FOptionsFromConfigFile = DefaultOptions();
  // Both forms of the documents folder give the same profile folder with one trailing backslash,
  // and asking for the macro database path creates the MacroDB folder.
  for (const std::u16string docs : {u"C:\\Users\\me\\Documents", u"C:\\Users\\me\\Documents\\"}) {
    fake->documents = docs;
    EXPECT_EQ(dm->GetPersonalDocumentProfilePath(), kFolder);
    EXPECT_EQ(dm->GetPersonalDocumentMacroDatabasePath(), kFolder + u"MacroDB\\MacroSet.MSDB");
    EXPECT_TRUE(fake->FolderExists(kFolder + u"MacroDB"));
  }
  // An empty documents folder throws, and so does one whose parent is missing, since only one
  // missing folder level is created.
  fake->documents.clear();
  EXPECT_THROW(dm->GetPersonalDocumentProfilePath(), StorageError);
  fake->documents = u"C:\\Gone\\Documents";  // parent missing: one level is not enough
  EXPECT_THROW(dm->GetPersonalDocumentProfilePath(), StorageError);
}

// Building the test and default profiles fills the manager's records only; the summed write
// counters are equal before and after.
TEST_F(DataModuleTest, TestAndDefaultProfilesAreBuiltButNotSaved) {
  dm->DataModuleCreate();
  const int writes = fake->registryWrites + fake->fileWrites;
  dm->InitTestDefaultValue();
  EXPECT_EQ(dm->FTestProfileInfo.ConfigInfo.ButtonCount, 19);
  EXPECT_EQ(dm->FTestProfileInfo.ConfigInfo.ReportRate, 125);
  auto game1 = std::make_unique<TMouseProfileInfo>();
  ApplyGameDefaults(*game1, 1, fake->now);
  EXPECT_EQ(Bytes(dm->FDefaultProfileInfo), Bytes(*game1));
  EXPECT_EQ(dm->uiProfileTest.FileName(), kTestProfileName);
  EXPECT_EQ(fake->registryWrites + fake->fileWrites, writes);
}

}  // namespace
}  // namespace profile
