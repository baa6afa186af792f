// What the profile subsystem needs from the operating system, behind one small interface so
// that the stores and the manager run and are tested without Windows. Paths are UTF-16.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "profile/records.h"

namespace profile {

// Registry roots, with the values the Windows API gives them.
inline constexpr std::uint32_t kHkeyCurrentUser = 0x80000001u;
inline constexpr std::uint32_t kHkeyLocalMachine = 0x80000002u;

// How a registry value is typed, as far as reading a blob cares.
enum class RegValueKind {
  Binary,      // binary, and every type that is not one of the three below
  Text,        // REG_SZ
  ExpandText,  // REG_EXPAND_SZ
  Number32,    // REG_DWORD
};

struct RegReadResult {
  enum Status { KeyNotOpened, ValueMissing, Found } status = KeyNotOpened;
  RegValueKind kind = RegValueKind::Binary;
  std::vector<std::uint8_t> data;
};

enum class RegWriteStatus { KeyNotOpened, WriteFailed, Written };

class Platform {
 public:
  virtual ~Platform() = default;

  // Opens `keyPath` below `root` with full access, creating it when missing, and reads the value
  // `name` with its type.
  virtual RegReadResult ReadRegistryValue(std::uint32_t root, const std::u16string& keyPath,
                                          const std::u16string& name) = 0;
  // Opens or creates `keyPath` below `root` and writes `data` as a binary value `name`.
  virtual RegWriteStatus WriteRegistryBinary(std::uint32_t root, const std::u16string& keyPath,
                                             const std::u16string& name,
                                             const std::vector<std::uint8_t>& data) = 0;

  virtual bool FileExists(const std::u16string& path) = 0;
  // A trailing backslash is allowed.
  virtual bool FolderExists(const std::u16string& path) = 0;
  // Creates one folder level (its parent must exist); false when that fails.
  virtual bool CreateFolder(const std::u16string& path) = 0;
  // The whole file; throws StorageError (naming the file and the reason) when it cannot be read.
  virtual std::vector<std::uint8_t> ReadWholeFile(const std::u16string& path) = 0;
  // Creates or replaces the file; throws StorageError when it cannot be written.
  virtual void WriteWholeFile(const std::u16string& path,
                              const std::vector<std::uint8_t>& data) = 0;

  // The current local date and time as days since 1899-12-30 (fraction = time of day).
  virtual double Now() = 0;
  virtual std::uint16_t SystemDefaultLangId() = 0;
  // The user's documents folder, with or without a trailing backslash; empty when unknown.
  virtual std::u16string DocumentsFolder() = 0;

  // The application options and the other options from the options file.
  virtual TOptionsFromConfigFile ReadOptions() = 0;
  virtual TOtherConfig ReadOtherOptions() = 0;

  // A diagnostic line for the debugger output.
  virtual void Trace(const std::u16string& text) = 0;
};

}  // namespace profile
