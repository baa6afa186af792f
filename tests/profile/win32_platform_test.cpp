// The Windows backends under Wine: registry, files, options file, documents folder, and whole
// start-ups of the profile manager.
#include <windows.h>

#include <gtest/gtest.h>
#include <sddl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <thread>

#include "profile/blob_store.h"
#include "profile/win32_config_file.h"
#include "profile/data_module.h"
#include "profile/date_time.h"
#include "profile/defaults.h"
#include "profile/errors.h"
#include "profile/options.h"
#include "profile/text_field.h"
#include "win32/handle.h"
#include "profile/win32_data_module.h"
#include "profile/win32_platform.h"
#include "win32/reg_key.h"
#include "win32/wide.h"

namespace profile {
namespace {

namespace fs = std::filesystem;
using ByteVec = std::vector<std::uint8_t>;

// Every registry test here works under this key of HKEY_CURRENT_USER. The fixture deletes the
// whole tree both before and after each test.
const std::wstring kTestKey = L"Software\\MonitorTests\\Profile";

// The bytes are the low 8 bits of successive mt19937 outputs. The same seed always yields the same
// bytes, so a failing case can be reproduced.
ByteVec RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  ByteVec v(n);
  for (auto& b : v) b = static_cast<std::uint8_t>(rng());
  return v;
}

template <class T>
ByteVec Bytes(const T& record) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&record);
  return ByteVec(p, p + sizeof record);
}

ByteVec ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty vector.
  return ByteVec(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const fs::path& path, const std::string& bytes) {
  // Binary mode, so the bytes land exactly as given, with no newline translation.
  std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh temporary folder, removed again at the end.
class TempFolder {
 public:
  TempFolder() {
    // The per-process counter keeps two folders made within the same tick apart.
    path_ = fs::temp_directory_path() /
            ("profile-test-" + std::to_string(::GetTickCount()) + "-" + std::to_string(counter_++));
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    // Uses the error_code overload so that a failed removal cannot throw out of the destructor.
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  std::u16string u16(const std::wstring& rest = L"") const {
    return win32::FromWide((path_ / rest).wstring());
  }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

std::u16string U16(const std::wstring& s) {
  return win32::FromWide(s);
}

class Win32PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey.c_str()); }
  void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey.c_str()); }
  Win32Platform platform{L"C:\\no-such-folder\\config.ini"};
};

TEST_F(Win32PlatformTest, ArbitraryBytesRoundTripThroughTheRegistry) {
  // The sizes cover an empty blob, a single byte, 892 bytes, and 140536 bytes, the size
  // FirstRunOnAnEmptyPrefix expects of each profile file. Each size also serves as its own seed.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{892}, std::size_t{140536}}) {
    SCOPED_TRACE(size);
    const ByteVec blob = RandomBytes(size, static_cast<unsigned>(size));
    TuiProfile out(platform, kHkeyCurrentUser);
    out.SetKeyPath(U16(kTestKey));
    out.SetFileName(u"blob.pfd");
    out.Write(blob.data(), static_cast<int>(blob.size()));
    out.SetSize(static_cast<std::int64_t>(blob.size()));
    ASSERT_TRUE(out.SaveStreamToRegistry());
    TuiProfile in(platform, kHkeyCurrentUser);
    in.SetKeyPath(U16(kTestKey));
    in.SetFileName(u"blob.pfd");
    // The reading store first holds 7 unrelated bytes. The equality below therefore shows that
    // loading leaves exactly the stored bytes, with nothing kept or appended.
    in.Write(ByteVec(7, 1).data(), 7);
    ASSERT_TRUE(in.LoadStreamFromRegistry());
    EXPECT_EQ(in.Stream(), blob);
  }
}

TEST_F(Win32PlatformTest, RegistryValuesOfOtherTypesAndUnopenableKeys) {
  auto key = win32::RegKey::Create(HKEY_CURRENT_USER, kTestKey, KEY_ALL_ACCESS);
  ASSERT_TRUE(key);
  const wchar_t text[] = L"text";
  ::RegSetValueExW(key.get(), L"sz", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text);
  ::RegSetValueExW(key.get(), L"ex", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(text),
                   sizeof text);
  key.WriteDword(L"dw", 5);
  const std::uint8_t multi[] = {'a', 0, 0, 0, 0, 0};
  ::RegSetValueExW(key.get(), L"multi", 0, REG_MULTI_SZ, multi, sizeof multi);

  TuiProfile store(platform, kHkeyCurrentUser);
  store.SetKeyPath(U16(kTestKey));
  // String, expandable-string and DWORD values are refused with StorageError rather than handed
  // back as bytes.
  for (const char16_t* name : {u"sz", u"ex", u"dw"}) {
    store.SetFileName(name);
    EXPECT_THROW(store.LoadStreamFromRegistry(), StorageError) << ToUtf8(name);
  }
  store.SetFileName(u"multi");  // any other type is taken as bytes
  ASSERT_TRUE(store.LoadStreamFromRegistry());
  EXPECT_EQ(store.Stream(), ByteVec(multi, multi + sizeof multi));

  store.SetFileName(u"missing");
  // A missing value reports false instead of throwing.
  EXPECT_FALSE(store.LoadStreamFromRegistry());
  // A key name longer than the registry allows cannot be opened or created.
  store.SetKeyPath(U16(kTestKey) + u"\\" + std::u16string(300, u'k'));
  store.SetFileName(u"blob.pfd");
  EXPECT_FALSE(store.LoadStreamFromRegistry());
  EXPECT_FALSE(store.SaveStreamToRegistry());
}

// A key the user may read but not write: its values load, and a write to it is reported.
TEST_F(Win32PlatformTest, ReadOnlyKeyLoadsAndRefusesWritesLoudly) {
  const ByteVec blob = RandomBytes(892, 3);
  {
    auto key = win32::RegKey::Create(HKEY_CURRENT_USER, kTestKey, KEY_ALL_ACCESS);
    ASSERT_TRUE(key);
    key.WriteBinary(L"blob.pfd", blob.data(), static_cast<DWORD>(blob.size()));
    // Everyone may read the key and change its permissions (so that the test can remove it).
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(
        L"D:P(A;;KRSDWD;;;WD)", SDDL_REVISION_1, &sd, nullptr));
    ASSERT_EQ(::RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, sd), ERROR_SUCCESS);
    ::LocalFree(sd);
  }
  // If the registry ignores the ACL, the write below would prove nothing, so the test stops here
  // with that explanation.
  ASSERT_FALSE(win32::RegKey::Open(HKEY_CURRENT_USER, kTestKey, KEY_SET_VALUE))
      << "the registry does not enforce the key's permissions here";

  TuiProfile store(platform, kHkeyCurrentUser);
  store.SetKeyPath(U16(kTestKey));
  store.SetFileName(u"blob.pfd");
  ASSERT_TRUE(store.LoadStreamFromRegistry());
  EXPECT_EQ(store.Stream(), blob);
  // The key exists and its values read, so a refused write is raised as an error rather than
  // returned as false.
  EXPECT_THROW(store.SaveStreamToRegistry(), StorageError);
}

TEST_F(Win32PlatformTest, FilesRoundTripAndReportTheirErrors) {
  TempFolder temp;
  const ByteVec blob = RandomBytes(140536, 3);
  TuiProfile store(platform);
  store.Write(blob.data(), static_cast<int>(blob.size()));
  const std::u16string path = temp.u16(L"New\\p.pfd");
  ASSERT_TRUE(store.SaveStreamToFile(path));  // creates the folder "New"
  EXPECT_EQ(ReadFileBytes(temp.path() / L"New" / L"p.pfd"), blob);
  // Only one missing folder level is created on save.
  EXPECT_FALSE(store.SaveStreamToFile(temp.u16(L"a\\b\\p.pfd")));  // two levels missing

  TuiProfile in(platform);
  ASSERT_TRUE(in.LoadStreamFromFile(path));
  EXPECT_EQ(in.Stream(), blob);
  WriteFileBytes(temp.path() / L"empty.pfd", "");
  // An empty file loads successfully with an empty stream, whereas a missing file returns false.
  ASSERT_TRUE(in.LoadStreamFromFile(temp.u16(L"empty.pfd")));
  EXPECT_TRUE(in.Stream().empty());
  EXPECT_FALSE(in.LoadStreamFromFile(temp.u16(L"missing.pfd")));

  // A file held open without sharing cannot be read: an error naming the file.
  HANDLE locked = ::CreateFileW(win32::ToWide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  // Share mode 0 blocks every other open. The error must name the file so that a user can find it.
  try {
    in.LoadStreamFromFile(path);
    ADD_FAILURE() << "no error";
  } catch (const StorageError& e) {
    EXPECT_NE(std::string(e.what()).find("p.pfd"), std::string::npos) << e.what();
  }
  EXPECT_THROW(store.SaveStreamToFile(path), StorageError);
  ::CloseHandle(locked);
  EXPECT_EQ(ReadFileBytes(temp.path() / L"New" / L"p.pfd"), blob);  // the failed save left it

  // A program that lets go of the file soon (one writing it at logon) only delays the load.
  locked = ::CreateFileW(win32::ToWide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  // The handle is copied into the thread, which closes it after 200 ms. The load below passes only
  // if it keeps trying for at least that long.
  std::thread release([locked] {
    ::Sleep(200);
    ::CloseHandle(locked);
  });
  TuiProfile late(platform);
  EXPECT_TRUE(late.LoadStreamFromFile(path));
  // Joined before the comparison, so the handle is closed whether or not the load succeeded.
  release.join();
  EXPECT_EQ(late.Stream(), blob);
}

TEST_F(Win32PlatformTest, SystemFacts) {
  const std::u16string docs = platform.DocumentsFolder();
  ASSERT_FALSE(docs.empty());
  EXPECT_TRUE(platform.FolderExists(docs));
  EXPECT_NE(platform.SystemDefaultLangId(), 0);
  SYSTEMTIME t{};
  ::GetLocalTime(&t);
  const double now = platform.Now();
  EXPECT_NEAR(now, EncodeDateTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, 0),
              1.0 / 24 / 60);  // within a minute
}

struct IniCase {
  const char* name;
  // The expected fields that follow hold the values after both readers have run.
  std::string contents;  // nothing written when empty and `exists` is false
  bool exists;
  std::u16string regFolder, profileFolder, prefix, macroFolder, website;
  std::int32_t nologo;
  std::vector<std::pair<std::u16string, std::u16string>> help;
};

TEST(ConfigFile, OptionsFromTheFileOrTheirDefaults) {
  // Values are cut to 1023 units, so a 5000-character website comes back as 1023 'w'.
  const std::u16string longValue(1023, u'w');
  const IniCase cases[] = {
      {"missing file",
       "",
       false,
       u"software\\software\\Dazodidurer",
       u"VexaProfile",
       u"VexaProfile",
       u"MacroDB",
       u"http://",
       0,
       {}},
      {"empty file",
       "",
       true,
       u"software\\software\\Dazodidurer",
       u"VexaProfile",
       u"VexaProfile",
       u"MacroDB",
       u"http://",
       0,
       {}},
      {"all set",
       "[options]\r\nProfileRegFolder=Dazodidurer\r\nprofileFolder=Prof\r\nprofilePrefix=P\r\n"
       "profileMacroFolder=Mac\r\n[OtherConfig]\r\nNoLogo=1\r\nOfficialWebsite=http://x.example/"
       "\r\n[HelpFiles]\r\na=x.chm\r\nb=\r\nc=y.chm\r\n",
       true,
       u"software\\Dazodidurer",
       u"Prof",
       u"P",
       u"Mac",
       u"http://x.example/",
       1,
       {{u"a", u"x.chm"}, {u"c", u"y.chm"}}},
      {"not a number",
       "[OtherConfig]\r\nNoLogo=abc\r\n",
       true,
       u"software\\software\\Dazodidurer",
       u"VexaProfile",
       u"VexaProfile",
       u"MacroDB",
       u"http://",
       0,
       {}},
      {"over-long value cut",
       "[OtherConfig]\r\nOfficialWebsite=" + std::string(5000, 'w') + "\r\n",
       true,
       u"software\\software\\Dazodidurer",
       u"VexaProfile",
       u"VexaProfile",
       u"MacroDB",
       longValue,
       0,
       {}},
      {"huge file",
       std::string(2 << 20, ';') + "\r\n[options]\r\nprofilePrefix=Far\r\n",
       true,
       u"software\\software\\Dazodidurer",
       u"VexaProfile",
       u"Far",
       u"MacroDB",
       u"http://",
       0,
       {}},
  };
  for (const IniCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case gets a fresh folder. The "missing file" case writes nothing, so the readers see no
    // file at all.
    TempFolder temp;
    const fs::path ini = temp.path() / L"config.ini";
    if (k.exists) WriteFileBytes(ini, k.contents);
    // Both readers start from the defaults and overwrite only what the file supplies.
    TOptionsFromConfigFile o = DefaultOptions();
    ReadOptionsFromConfigFile(ini.wstring(), o);
    TOtherConfig c = DefaultOtherConfig();
    ReadOtherConfig(ini.wstring(), c);
    EXPECT_EQ(o.ProfileRegFolder, k.regFolder);
    EXPECT_EQ(o.ProfileFolder, k.profileFolder);
    EXPECT_EQ(o.ProfileNamePrefix, k.prefix);
    EXPECT_EQ(o.ProfileMacroFolder, k.macroFolder);
    EXPECT_EQ(c.OfficialWebsite, k.website);
    EXPECT_EQ(c.Nologo, k.nologo);
    EXPECT_EQ(c.HelpFile, k.help);
  }
}

// An options file is read whatever the length of its path: below, at and well past MAX_PATH.
TEST(ConfigFile, ReadWhateverTheLengthOfItsPath) {
  TempFolder root;
  // The "\\\\?\\" prefix lets CreateDirectoryW and CreateFileW build paths past MAX_PATH. The
  // reader is given the plain path without it.
  const std::wstring base = L"\\\\?\\" + root.path().wstring();
  for (std::size_t length :
       {std::size_t{200}, std::size_t{259}, std::size_t{263}, std::size_t{400}}) {
    SCOPED_TRACE(length);
    // Folders of up to 100 characters, until "<folder>\config.ini" has `length` characters.
    std::wstring folder = root.path().wstring();
    std::wstring extended = base;
    const std::size_t fileLength = std::wstring(L"\\config.ini").size();
    while (folder.size() + fileLength < length) {
      // Leaves room for the joining backslash. For example, with length 200, an 11-unit file name
      // and a 150-unit folder, part = min(100, 200 - 11 - 150 - 1) = 38, and 150 + 1 + 38 + 11 =
      // 200.
      const std::size_t part = std::min<std::size_t>(100, length - fileLength - folder.size() - 1);
      // The letter depends on the length, for example 200 % 26 = 18 gives 's'. Each length
      // therefore builds its own chain of folders under the root.
      const std::wstring name(part, static_cast<wchar_t>(L'a' + length % 26));
      folder += L"\\" + name;
      extended += L"\\" + name;
      ::CreateDirectoryW(extended.c_str(), nullptr);
    }
    const std::wstring path = folder + L"\\config.ini";
    // Folder creation is not checked by itself. A missing folder would make the file creation
    // below fail instead.
    ASSERT_EQ(path.size(), length);
    win32::UniqueHandle file(::CreateFileW((extended + L"\\config.ini").c_str(), GENERIC_WRITE, 0,
                                           nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    const std::string text = "[options]\r\nprofileFolder=Far\r\n[HelpFiles]\r\nen=help.chm\r\n";
    DWORD written = 0;
    ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    // Closes the handle before the readers open the file.
    file.reset();

    TOptionsFromConfigFile options = DefaultOptions();
    ReadOptionsFromConfigFile(path, options);
    EXPECT_EQ(options.ProfileFolder, u"Far");
    TOtherConfig other = DefaultOtherConfig();
    ReadOtherConfig(path, other);
    EXPECT_EQ(other.HelpFile.size(), 1u);
  }
}

TEST(ConfigFile, GarbledFileGivesDefaultsOrItsTextWithinBounds) {
  TempFolder temp;
  const fs::path ini = temp.path() / L"config.ini";
  for (unsigned seed = 0; seed < 4; ++seed) {
    // 256 KiB of random bytes. Odd seeds wrap the junk inside real section and key lines.
    const ByteVec junk = RandomBytes(256 * 1024, seed);
    std::string text(junk.begin(), junk.end());
    if (seed % 2) text = "[options]\r\nprofileFolder=" + text + "\r\n[HelpFiles]\r\n" + text;
    WriteFileBytes(ini, text);
    TOptionsFromConfigFile o = DefaultOptions();
    ReadOptionsFromConfigFile(ini.wstring(), o);
    TOtherConfig c = DefaultOtherConfig();
    ReadOtherConfig(ini.wstring(), c);
    EXPECT_LE(o.ProfileFolder.size(), kMaxOptionLength);
    // The limit allows 9 more units for the registry folder, the length of "software\\".
    EXPECT_LE(o.ProfileRegFolder.size(), kMaxOptionLength + 9);
    // However garbled the file, no help entry is ever kept with an empty value.
    for (const auto& [name, value] : c.HelpFile) EXPECT_FALSE(value.empty());
  }
}

// Whole start-ups with the Windows backends.
class StartUpTest : public ::testing::Test {
 protected:
  static fs::path Documents() {
    // The empty configuration path is enough here, since only the documents folder is asked for.
    Win32Platform p{L""};
    return fs::path(win32::ToWide(p.DocumentsFolder()));
  }
  static void Clean(const std::wstring& regFolder) {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, regFolder.c_str());
    std::error_code ec;
    fs::remove_all(Documents() / L"VexaProfile", ec);
  }
};

TEST_F(StartUpTest, FirstRunOnAnEmptyPrefix) {
  const std::wstring key = L"software\\software\\Dazodidurer";
  Clean(key);
  auto dm = CreateDataModule();  // no config.ini beside the test program: factory options
  ASSERT_TRUE(dm);

  auto reg = win32::RegKey::Open(HKEY_CURRENT_USER, key, KEY_READ);
  ASSERT_TRUE(reg);
  // On a first run both settings values are written with these sizes, and no RecordRPROFILE value
  // is created.
  EXPECT_EQ(reg.ReadBytes(L"ProfileSettingGroup.pfd")->size(), 30964u);
  EXPECT_EQ(reg.ReadBytes(L"allsettings.pfd")->size(), 30954u);
  EXPECT_FALSE(reg.ReadBytes(L"RecordRPROFILE.pfd"));
  const fs::path folder = Documents() / L"VexaProfile";
  for (int n = 1; n <= 5; ++n) {
    const fs::path file = folder / (L"VexaProfile" + std::to_wstring(n) + L".pfd");
    EXPECT_EQ(fs::file_size(file), 140536u) << n;
  }
  // The start-up state left by an empty prefix is the current profile index 2, game 2, and 18
  // buttons in the loaded profile.
  EXPECT_EQ(dm->FProfileIndex, 2);
  EXPECT_EQ(dm->FAllProfileSettingInfo.CurrentGame, 2);
  EXPECT_EQ(dm->FCurrentProfileInfo.ConfigInfo.ButtonCount, 18);
  // The first setting's folder path ends in a backslash.
  EXPECT_EQ(TextOf(dm->FProfileSettingGroup.ProfileSettingList[0].FilePath),
            win32::FromWide(folder.wstring()) + u"\\");
  // Closes the key handle before its tree is deleted.
  reg.reset();
  Clean(key);
}

TEST_F(StartUpTest, StoredSettingsSurviveEveryByte) {
  TempFolder temp;
  const std::wstring key = L"software\\MonitorTests\\NoLoss";
  ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
  WriteFileBytes(temp.path() / L"config.ini",
                 "[options]\r\nProfileRegFolder=MonitorTests\\NoLoss\r\n");

  auto group = std::make_unique<TProfileSettingGroup>();
  TOptionsFromConfigFile options = DefaultOptions();
  options.ProfileRegFolder = U16(key);
  ApplyProfileSettingGroupDefaults(*group, temp.u16() + u"\\", options);
  // Profiles 1 and 2 are stored in the registry and profiles 3 to 5 as files. Group 1 selects
  // profile index 4, whose stored bytes are expected as the current profile.
  group->ProfileSettingList[0].StorageKind = kStorageRegistry;
  group->ProfileSettingList[1].StorageKind = kStorageRegistry;
  group->CurrentProfileGroup = 1;
  group->ProfileIndexOfProfileGroup[1] = 4;
  auto all = std::make_unique<TALLGAMESINFO>();
  ApplyAllSettingsDefaults(*all, 0x0409);
  all->CurrentGame = 1;
  all->CurrentLanguage = 2;

  std::vector<std::pair<std::wstring, ByteVec>> values = {
      {L"ProfileSettingGroup.pfd", Bytes(*group)},
      {L"allsettings.pfd", Bytes(*all)},
      {L"RecordRPROFILE.pfd", RandomBytes(892, 11)},
      {L"VexaProfile1.pfd", RandomBytes(140536, 12)},
      {L"VexaProfile2.pfd", RandomBytes(140536, 13)},
  };
  auto reg = win32::RegKey::Create(HKEY_CURRENT_USER, key, KEY_ALL_ACCESS);
  for (const auto& [name, data] : values) {
    ASSERT_EQ(reg.WriteBinary(name, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
  }
  std::vector<std::pair<fs::path, ByteVec>> files;
  // The files use seeds 23 to 25. files[2] holds VexaProfile5.pfd.
  for (int n = 3; n <= 5; ++n) {
    files.emplace_back(temp.path() / (L"VexaProfile" + std::to_wstring(n) + L".pfd"),
                       RandomBytes(140536, 20 + n));
    const ByteVec& data = files.back().second;
    WriteFileBytes(files.back().first, std::string(data.begin(), data.end()));
  }

  // The data module is driven step by step: creation first, then the group settings, the game
  // settings and the current profile.
  TDM dm(std::make_unique<Win32Platform>((temp.path() / L"config.ini").wstring()));
  dm.DataModuleCreate();
  dm.LoadProfileGroupSettingInfoFromRegistry();
  dm.LoadAllProfileInfoFromRegistry();
  dm.LoadCurrentProfileInfoFromRegistry();

  // After the loads, every stored value and file must still hold exactly the bytes written before
  // start-up.
  for (const auto& [name, data] : values) EXPECT_EQ(*reg.ReadBytes(name), data) << name.c_str();
  for (const auto& [path, data] : files) EXPECT_EQ(ReadFileBytes(path), data);
  EXPECT_EQ(dm.FProfileIndex, 4);
  // Profile index 4 loads VexaProfile5.pfd. Its random bytes must arrive in memory unchanged, even
  // though no field in them holds a sensible value.
  EXPECT_EQ(Bytes(dm.FCurrentProfileInfo), files[2].second);
  EXPECT_EQ(dm.FAllProfileSettingInfo.CurrentLanguage, 2);
  reg.reset();
  ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
}

}  // namespace
}  // namespace profile
