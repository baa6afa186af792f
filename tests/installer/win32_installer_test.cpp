// The built installer in silent mode, in a Wine prefix of its own (run_in_fresh_prefix.sh):
// what it installs, the logon start, the installed-programs entry, an upgrade over a running
// monitor, and an uninstall that keeps the user's settings.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "installer_expectations.h"
#include "win32_monitor_process.h"
#include "monitor_settings.h"
#include "profile/shared_texts.h"
#include "win32/handle.h"
#include "win32/reg_key.h"

namespace {

using apptest::Process;
using apptest::ProcessOf;
using apptest::TopWindows;
using apptest::WaitFor;

const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kRunValue[] = L"ZEZURAZ";
const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZEZURAZ";
// Where the monitor keeps its settings when no config.ini says otherwise.
const wchar_t kSettingsKey[] = L"software\\software\\Dazodidurer";
const wchar_t kProfileFolder[] = L"VexaProfile";

std::wstring Wide(const char* text) {
  return std::wstring(text, text + std::string(text).size());
}

// Build paths are Unix paths; Wine shows the root file system as drive Z:.
std::wstring FromBuildPath(const char* path) {
  std::wstring w = L"Z:";
  for (const char* p = path; *p; ++p) w += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
  return w;
}

std::wstring KnownFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return path;
}

std::wstring InstallFolder() {
  return KnownFolder(CSIDL_LOCAL_APPDATA) + L"\\Programs\\" + Wide(MONITOR_PRODUCT_NAME);
}

std::string ReadFileBytes(const std::wstring& path) {
  win32::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, 0, nullptr));
  std::string bytes;
  char buffer[65536];
  DWORD n = 0;
  while (file && ::ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr) && n > 0) {
    bytes.append(buffer, n);
  }
  return bytes;
}

// Every file below `dir` (relative path, lower case) with its content.
void CollectFiles(const std::wstring& dir, const std::wstring& relative,
                  std::map<std::wstring, std::string>& files) {
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW((dir + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring rel = relative.empty() ? name : relative + L"\\" + name;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      CollectFiles(dir + L"\\" + name, rel, files);
    } else {
      std::wstring key = rel;
      ::CharLowerBuffW(key.data(), static_cast<DWORD>(key.size()));
      files[key] = ReadFileBytes(dir + L"\\" + name);
    }
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
}

std::map<std::wstring, std::string> FilesBelow(const std::wstring& dir) {
  std::map<std::wstring, std::string> files;
  CollectFiles(dir, L"", files);
  return files;
}

// Every value below a key of HKEY_CURRENT_USER, by "subkey\name", with its type and data.
void CollectValues(HKEY key, const std::wstring& path, std::map<std::wstring, std::string>& out) {
  for (DWORD i = 0;; ++i) {
    wchar_t name[16384];
    DWORD nameLength = 16384, type = 0, size = 0;
    if (::RegEnumValueW(key, i, name, &nameLength, nullptr, &type, nullptr, &size) !=
        ERROR_SUCCESS) {
      break;
    }
    std::string data(size, '\0');
    nameLength = 16384;
    ::RegEnumValueW(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                    &size);
    data.resize(size);
    out[path + L"\\" + name] = std::to_string(type) + ":" + data;
  }
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD nameLength = 256;
    if (::RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    const auto sub = win32::RegKey::Open(key, name, KEY_READ);
    if (sub) CollectValues(sub.get(), path + L"\\" + name, out);
  }
}

// The user's settings: the registry blobs and the files of the profile folder.
struct Settings {
  std::map<std::wstring, std::string> values;
  std::map<std::wstring, std::string> files;
  bool operator==(const Settings& o) const { return values == o.values && files == o.files; }
};

Settings ReadSettings() {
  Settings s;
  const auto key = win32::RegKey::Open(HKEY_CURRENT_USER, kSettingsKey, KEY_READ);
  if (key) CollectValues(key.get(), L"", s.values);
  s.files = FilesBelow(KnownFolder(CSIDL_PERSONAL) + L"\\" + kProfileFolder);
  return s;
}

std::optional<std::wstring> ReadString(const wchar_t* key, const wchar_t* value) {
  const auto k = win32::RegKey::Open(HKEY_CURRENT_USER, key, KEY_READ);
  if (!k) return std::nullopt;
  const auto bytes = k.ReadBytes(value);
  if (!bytes || bytes->size() < sizeof(wchar_t)) return std::nullopt;
  std::wstring text(reinterpret_cast<const wchar_t*>(bytes->data()),
                    bytes->size() / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

std::optional<DWORD> ReadDword(const wchar_t* key, const wchar_t* value) {
  const auto k = win32::RegKey::Open(HKEY_CURRENT_USER, key, KEY_READ);
  if (!k) return std::nullopt;
  const auto bytes = k.ReadBytes(value);
  if (!bytes || bytes->size() != sizeof(DWORD)) return std::nullopt;
  return *reinterpret_cast<const DWORD*>(bytes->data());
}

bool KeyExists(const wchar_t* key) {
  return win32::RegKey::Open(HKEY_CURRENT_USER, key, KEY_READ).valid();
}

// The first argument of a command line (the program), unquoted.
std::wstring ProgramOf(const std::wstring& commandLine) {
  int argc = 0;
  std::unique_ptr<wchar_t*, decltype(&::LocalFree)> argv(
      ::CommandLineToArgvW(commandLine.c_str(), &argc), &::LocalFree);
  return argv && argc > 0 ? argv.get()[0] : L"";
}

std::wstring ProductVersionOf(const std::wstring& file) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) return {};
  std::vector<char> info(size);
  if (!::GetFileVersionInfoW(file.c_str(), 0, size, info.data())) return {};
  wchar_t* text = nullptr;
  UINT length = 0;
  if (!::VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\ProductVersion",
                        reinterpret_cast<void**>(&text), &length) ||
      length == 0) {
    return {};
  }
  return text;
}

// The monitor's window of the given process, or of any process when pid is 0.
HWND MonitorWindow(DWORD pid = 0) {
  for (HWND w : TopWindows(profile::kMonitorWindowClass)) {
    if (pid == 0 || ProcessOf(w) == pid) return w;
  }
  return nullptr;
}

// Runs a program to its end; its exit code, or none when it did not start or end in time.
std::optional<DWORD> RunToEnd(const std::wstring& exe, const std::wstring& arguments) {
  Process p = Process::Start(exe, arguments, L"");
  if (!p.valid() || !p.WaitForExit(60000)) return std::nullopt;
  return p.ExitCode();
}

// A process started from a command line as the shell starts a Run entry at logon.
win32::UniqueHandle StartCommandLine(std::wstring commandLine, DWORD* pid) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &pi)) {
    return win32::UniqueHandle();
  }
  ::CloseHandle(pi.hThread);
  *pid = pi.dwProcessId;
  return win32::UniqueHandle(pi.hProcess);
}

class Installer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MonitorWindow(), nullptr) << "a monitor runs already";
    ASSERT_FALSE(KeyExists(kUninstallKey)) << "installed already";
  }

  void TearDown() override {
    // Whatever a failed check left behind: no monitor, nothing installed.
    if (HWND w = MonitorWindow()) {
      win32::UniqueHandle p(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, ProcessOf(w)));
      if (p) {
        ::TerminateProcess(p.get(), 1);
        ::WaitForSingleObject(p.get(), 5000);
      }
    }
    if (KeyExists(kUninstallKey)) Uninstall();
    apptest::EndConfigPrograms();
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
  }

  static std::wstring InstallerExe() { return FromBuildPath(MONITOR_INSTALLER); }

  static bool Install() { return RunToEnd(InstallerExe(), L"/S") == 0u; }

  // The uninstaller copies itself elsewhere and returns at once; it is done when its entry
  // and the program folder are gone.
  static bool Uninstall() {
    const auto command = ReadString(kUninstallKey, L"QuietUninstallString");
    if (!command) return false;
    DWORD pid = 0;
    if (!StartCommandLine(*command, &pid)) return false;
    return WaitFor(
        [] {
          return !KeyExists(kUninstallKey) &&
                 ::GetFileAttributesW(InstallFolder().c_str()) == INVALID_FILE_ATTRIBUTES;
        },
        30000);
  }

  // Starts the monitor with the Run entry's command line and waits for its window.
  static HWND StartFromRunEntry(win32::UniqueHandle* process = nullptr) {
    const auto command = ReadString(kRunKey, kRunValue);
    if (!command) return nullptr;
    DWORD pid = 0;
    win32::UniqueHandle p = StartCommandLine(*command, &pid);
    if (!p) return nullptr;
    HWND window = nullptr;
    WaitFor([&] { return (window = MonitorWindow(pid)) != nullptr; }, 15000);
    if (process) *process = std::move(p);
    return window;
  }
};

TEST_F(Installer, SilentInstallPutsTheShippedFilesAndEntriesInPlace) {
  ASSERT_TRUE(Install());
  const std::wstring folder = InstallFolder();

  // Exactly the program folder as built, and the uninstaller.
  auto expected = FilesBelow(FromBuildPath(MONITOR_DIST_DIR));
  ASSERT_FALSE(expected.empty());
  auto installed = FilesBelow(folder);
  ASSERT_EQ(installed.count(L"uninstall.exe"), 1u);
  installed.erase(L"uninstall.exe");
  EXPECT_EQ(installed.size(), expected.size());
  for (const auto& [name, bytes] : expected) {
    ASSERT_EQ(installed.count(name), 1u)
        << "not installed: " << std::string(name.begin(), name.end());
    EXPECT_TRUE(installed[name] == bytes) << "differs: " << std::string(name.begin(), name.end());
  }
  // A silent first install starts nothing; the next logon does.
  ::Sleep(500);
  EXPECT_EQ(MonitorWindow(), nullptr);

  // The logon start: the Run entry names the installed program, and its command line starts it.
  const auto run = ReadString(kRunKey, kRunValue);
  ASSERT_TRUE(run);
  const std::wstring exe = folder + L"\\" + profile::kMonitorProgramFile;
  EXPECT_EQ(lstrcmpiW(ProgramOf(*run).c_str(), exe.c_str()), 0);
  win32::UniqueHandle monitor;
  EXPECT_NE(StartFromRunEntry(&monitor), nullptr);

  // The installed-programs entry; the one version appears there and in the program's resources.
  const std::wstring version = Wide(MONITOR_VERSION);
  EXPECT_EQ(ReadString(kUninstallKey, L"DisplayName"), Wide(MONITOR_PRODUCT_NAME));
  EXPECT_EQ(ReadString(kUninstallKey, L"DisplayVersion"), version);
  EXPECT_EQ(ProductVersionOf(exe), version);
  // Every program and library of the installed folder states the same version.
  for (const auto& [name, bytes] : expected) {
    const auto dot = name.find_last_of(L'.');
    const std::wstring ext = dot == std::wstring::npos ? L"" : name.substr(dot);
    if (lstrcmpiW(ext.c_str(), L".exe") != 0 && lstrcmpiW(ext.c_str(), L".dll") != 0) continue;
    EXPECT_EQ(ProductVersionOf(folder + L"\\" + name), version)
        << std::string(name.begin(), name.end());
  }
  EXPECT_NE(InstallerExe().find(L"-" + version + L"-"), std::wstring::npos);
  EXPECT_FALSE(ReadString(kUninstallKey, L"Publisher").value_or(L"").empty());
  const auto icon = ReadString(kUninstallKey, L"DisplayIcon").value_or(L"");
  EXPECT_NE(icon.find(exe), std::wstring::npos) << std::string(icon.begin(), icon.end());
  std::size_t bytes = 0;
  for (const auto& [name, content] : FilesBelow(folder)) bytes += content.size();
  const DWORD kib = ReadDword(kUninstallKey, L"EstimatedSize").value_or(0);
  EXPECT_GE(kib * 1024 + 4096 * 4, bytes);
  EXPECT_LE(kib * 1024, bytes + 4096 * 4);
  const auto uninstall = ReadString(kUninstallKey, L"UninstallString");
  ASSERT_TRUE(uninstall);
  EXPECT_NE(::GetFileAttributesW(ProgramOf(*uninstall).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(ReadString(kUninstallKey, L"QuietUninstallString"), *uninstall + L" /S");

  // Start-menu entries, one per shortcut the installer is told to make.
  const std::wstring menu = KnownFolder(CSIDL_PROGRAMS) + L"\\" + Wide(MONITOR_PRODUCT_NAME);
  for (const wchar_t* link : kStartMenuLinks) {
    if (!*link) continue;
    EXPECT_NE(::GetFileAttributesW((menu + L"\\" + link + L".lnk").c_str()),
              INVALID_FILE_ATTRIBUTES);
  }
}

TEST_F(Installer, UpgradeOverARunningMonitorEndsItAndStartsTheNewOne) {
  ASSERT_TRUE(Install());
  apptest::WriteAllSettings(kSettingsKey, 2, apptest::kEnglishLanguage);
  win32::UniqueHandle old;
  HWND window = StartFromRunEntry(&old);
  ASSERT_NE(window, nullptr);
  const DWORD oldPid = ProcessOf(window);
  const Settings before = ReadSettings();

  ASSERT_TRUE(Install());
  EXPECT_EQ(::WaitForSingleObject(old.get(), 0), WAIT_OBJECT_0) << "the old monitor still runs";
  HWND fresh = nullptr;
  EXPECT_TRUE(WaitFor(
      [&] {
        fresh = MonitorWindow();
        return fresh && ProcessOf(fresh) != oldPid;
      },
      15000));
  EXPECT_EQ(TopWindows(profile::kMonitorWindowClass).size(), 1u);
  EXPECT_TRUE(ReadSettings() == before);
}

TEST_F(Installer, UninstallEndsTheMonitorAsExitDoesAndKeepsTheSettings) {
  ASSERT_TRUE(Install());
  // Settings as the configuration program and the monitor leave them: blobs and profile files.
  apptest::WriteAllSettings(kSettingsKey, 1, apptest::kEnglishLanguage);
  apptest::WriteProfileGroup(kSettingsKey, 1);
  apptest::WriteProfile(kSettingsKey, 1, {{5, 28}});
  const std::wstring profiles = KnownFolder(CSIDL_PERSONAL) + L"\\" + kProfileFolder;
  ::CreateDirectoryW(profiles.c_str(), nullptr);
  ::CreateDirectoryW((profiles + L"\\MacroDB").c_str(), nullptr);
  for (const wchar_t* name : {L"\\VexaProfile1.pfd", L"\\MacroDB\\MacroSet.MSDB"}) {
    win32::UniqueHandle f(::CreateFileW((profiles + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    ASSERT_TRUE(f && ::WriteFile(f.get(), "\x03\x01profile", 9, &written, nullptr));
  }

  // The configuration program runs beside the monitor and is told when the monitor ends.
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring configFolder = std::wstring(temp) + L"installer-test-config";
  ::CreateDirectoryW(configFolder.c_str(), nullptr);
  const std::wstring configExe = configFolder + L"\\" + profile::kConfigProgramFile;
  ASSERT_TRUE(::CopyFileW(FromBuildPath(CONFIG_STANDIN_EXE).c_str(), configExe.c_str(), FALSE));
  ::DeleteFileW((configFolder + L"\\RAZEZUV.messages.txt").c_str());
  Process config = Process::Start(configExe, L"", configFolder);
  ASSERT_TRUE(WaitFor([] { return !TopWindows(profile::kConfigWindowClass).empty(); }));

  win32::UniqueHandle monitor;
  ASSERT_NE(StartFromRunEntry(&monitor), nullptr);
  const Settings before = ReadSettings();
  ASSERT_GE(before.files.size(), 2u);
  ASSERT_GE(before.values.size(), 3u);

  ASSERT_TRUE(Uninstall());
  EXPECT_EQ(::WaitForSingleObject(monitor.get(), 0), WAIT_OBJECT_0);
  EXPECT_TRUE(WaitFor([&] {
    return ReadFileBytes(configFolder + L"\\RAZEZUV.messages.txt").find("message 7036 0 0") !=
           std::string::npos;
  })) << "the configuration program was not told";
  EXPECT_FALSE(ReadString(kRunKey, kRunValue));
  EXPECT_FALSE(KeyExists(kUninstallKey));
  const std::wstring menu = KnownFolder(CSIDL_PROGRAMS) + L"\\" + Wide(MONITOR_PRODUCT_NAME);
  EXPECT_EQ(::GetFileAttributesW(menu.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(ReadSettings() == before);

  config.Kill();
  for (const auto& [name, content] : FilesBelow(configFolder)) {
    ::DeleteFileW((configFolder + L"\\" + name).c_str());
  }
  ::RemoveDirectoryW(configFolder.c_str());
  ::DeleteFileW((profiles + L"\\VexaProfile1.pfd").c_str());
  ::DeleteFileW((profiles + L"\\MacroDB\\MacroSet.MSDB").c_str());
  ::RemoveDirectoryW((profiles + L"\\MacroDB").c_str());
  ::RemoveDirectoryW(profiles.c_str());
}

}  // namespace
