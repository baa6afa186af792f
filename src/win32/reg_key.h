// Registry keys.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace win32 {

// Owns an open registry key and closes it once.
class RegKey {
 public:
  RegKey() = default;
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  RegKey(RegKey&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  RegKey& operator=(RegKey&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, nullptr);
    }
    return *this;
  }
  ~RegKey() { reset(); }

  // Opens an existing key; an empty RegKey when it cannot be opened.
  static RegKey Open(HKEY root, const std::wstring& path, REGSAM access);
  // Opens the key, creating it (and missing parents) when needed.
  static RegKey Create(HKEY root, const std::wstring& path, REGSAM access);

  bool valid() const { return h_ != nullptr; }
  explicit operator bool() const { return valid(); }
  HKEY get() const { return h_; }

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

  void reset() {
    if (h_) ::RegCloseKey(std::exchange(h_, nullptr));
  }

 private:
  HKEY h_ = nullptr;
};

}  // namespace win32
