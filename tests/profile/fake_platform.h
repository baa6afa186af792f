// An in-memory Platform for tests and fuzzing: registry, files and folders in maps (paths and
// names compare without case, as on Windows), a fixed clock, language and documents folder.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "profile/platform.h"

namespace profile::testing {

class FakePlatform : public Platform {
 public:
  FakePlatform();

  struct RegValue {
    RegValueKind kind = RegValueKind::Binary;
    std::vector<std::uint8_t> data;
  };

  // Direct access for tests.
  void SetRegValue(const std::u16string& key, const std::u16string& name,
                   std::vector<std::uint8_t> data, RegValueKind kind = RegValueKind::Binary,
                   std::uint32_t root = kHkeyCurrentUser);
  const RegValue* GetRegValue(const std::u16string& key, const std::u16string& name,
                              std::uint32_t root = kHkeyCurrentUser) const;
  bool KeyExists(const std::u16string& key, std::uint32_t root = kHkeyCurrentUser) const;
  void AddFolder(const std::u16string& path);  // with all its parents
  void SetFile(const std::u16string& path, std::vector<std::uint8_t> data);
  const std::vector<std::uint8_t>* GetFile(const std::u16string& path) const;

  // Failure injection.
  std::set<std::u16string> unopenableKeys;   // lower-case key paths
  std::set<std::u16string> unreadableFiles;  // lower-case paths
  bool failRegistryWrites = false;
  // When set, every file path that is not a folder exists and reads as these bytes (unless a
  // file of its own is stored), and every missing registry value reads as this blob.
  std::optional<std::vector<std::uint8_t>> anyFile;
  std::optional<std::vector<std::uint8_t>> anyRegValue;

  double now = 45000.25;
  std::uint16_t langId = 0x0409;
  std::u16string documents = u"C:\\Users\\me\\Documents";
  TOptionsFromConfigFile options;
  TOtherConfig otherConfig;

  // What happened.
  int registryReads = 0;
  int registryWrites = 0;
  int fileWrites = 0;
  std::vector<std::u16string> traces;
  std::map<std::u16string, std::vector<std::uint8_t>> files;  // by lower-case path

  RegReadResult ReadRegistryValue(std::uint32_t root, const std::u16string& keyPath,
                                  const std::u16string& name) override;
  RegWriteStatus WriteRegistryBinary(std::uint32_t root, const std::u16string& keyPath,
                                     const std::u16string& name,
                                     const std::vector<std::uint8_t>& data) override;
  bool FileExists(const std::u16string& path) override;
  bool FolderExists(const std::u16string& path) override;
  bool CreateFolder(const std::u16string& path) override;
  std::vector<std::uint8_t> ReadWholeFile(const std::u16string& path) override;
  void WriteWholeFile(const std::u16string& path, const std::vector<std::uint8_t>& data) override;
  double Now() override { return now; }
  std::uint16_t SystemDefaultLangId() override { return langId; }
  std::u16string DocumentsFolder() override { return documents; }
  TOptionsFromConfigFile ReadOptions() override { return options; }
  TOtherConfig ReadOtherOptions() override { return otherConfig; }
  void Trace(const std::u16string& text) override { traces.push_back(text); }

 private:
  using KeyId = std::pair<std::uint32_t, std::u16string>;
  std::set<KeyId> keys_;
  std::map<std::tuple<std::uint32_t, std::u16string, std::u16string>, RegValue> values_;
  std::set<std::u16string> folders_;  // lower-case, without trailing backslash
};

// Lower case (ASCII) without a trailing backslash.
std::u16string NormalPath(std::u16string_view path);

// Bytes of a trivially copyable record.
template <class T>
std::vector<std::uint8_t> Bytes(const T& record) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&record);
  return std::vector<std::uint8_t>(p, p + sizeof record);
}

}  // namespace profile::testing
