// The profile subsystem's access to Windows: registry, files and folders, clock, language,
// documents folder and the options file.
#pragma once

#include <string>

#include "profile/platform.h"

namespace profile {

class Win32Platform : public Platform {
 public:
  // Options are read from `configFilePath` (normally ConfigFilePath()).
  explicit Win32Platform(std::wstring configFilePath)
      : configFilePath_(std::move(configFilePath)) {}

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
  double Now() override;
  std::uint16_t SystemDefaultLangId() override;
  std::u16string DocumentsFolder() override;
  TOptionsFromConfigFile ReadOptions() override;
  TOtherConfig ReadOtherOptions() override;
  void Trace(const std::u16string& text) override;

 private:
  std::wstring configFilePath_;
};

// A profile file held by another program is tried this many times, this far apart, before it
// counts as unreadable.
inline constexpr int kLockedFileAttempts = 10;
inline constexpr unsigned long kLockedFileRetryMs = 100;

// Larger files are refused as profile blobs: no record comes near this size.
inline constexpr std::uint64_t kMaxBlobFileSize = 64u << 20;

}  // namespace profile
