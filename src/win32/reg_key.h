// Registry keys.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "win32/handle.h"

namespace win32 {

// An open registry key, closed once, with bounds-checked reads of its values.
class RegKey {
 public:
  RegKey() = default;
  explicit RegKey(HKEY key) : key_(key) {}

  // Opens an existing key; an empty RegKey when it cannot be opened.
  static RegKey Open(HKEY root, const std::wstring& path, REGSAM access);
  // Opens the key, creating it (and missing parents) when needed.
  static RegKey Create(HKEY root, const std::wstring& path, REGSAM access);

  bool valid() const { return key_.valid(); }
  explicit operator bool() const { return valid(); }
  HKEY get() const { return key_.get(); }

  struct ValueInfo {
    DWORD type = 0;
    DWORD size = 0;
  };
  // Type and data size of a value, or nothing when the value does not exist.
  std::optional<ValueInfo> Query(const std::wstring& name) const;
  // The value's bytes, or nothing when it does not exist or cannot be read.
  std::optional<std::vector<std::uint8_t>> ReadBytes(const std::wstring& name) const;
  LSTATUS WriteBinary(const std::wstring& name, const void* data, DWORD size) const;
  LSTATUS WriteDword(const std::wstring& name, DWORD value) const;

  void reset() { key_.reset(); }

 private:
  UniqueRegKey key_;
};

}  // namespace win32
