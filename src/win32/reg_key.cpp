/*
 * Implements RegKey over the registry API. Open and Create return an empty key on failure instead
 * of throwing. ReadBytes sizes its buffer from Query before it reads. The writes return the
 * registry status for the caller to check.
 */
#include "win32/reg_key.h"

namespace win32 {

RegKey RegKey::Open(HKEY root, const std::wstring& path, REGSAM access) {
  RegKey k;
  HKEY h = nullptr;
  if (::RegOpenKeyExW(root, path.c_str(), 0, access, &h) == ERROR_SUCCESS) k.key_.reset(h);
  return k;
}

RegKey RegKey::Create(HKEY root, const std::wstring& path, REGSAM access) {
  RegKey k;
  HKEY h = nullptr;
  if (::RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                        &h, nullptr) == ERROR_SUCCESS) {
    k.key_.reset(h);
  }
  return k;
}

std::optional<RegKey::ValueInfo> RegKey::Query(const std::wstring& name) const {
  ValueInfo info;
  // Null data asks only for type and size. An invalid key gives nothing without calling the
  // registry.
  if (!valid() || ::RegQueryValueExW(get(), name.c_str(), nullptr, &info.type, nullptr,
                                     &info.size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return info;
}

std::optional<std::vector<std::uint8_t>> RegKey::ReadBytes(const std::wstring& name) const {
  // The value may change size between the two calls; retry until the read fits.
  for (int attempt = 0; attempt < 4; ++attempt) {
    auto info = Query(name);
    if (!info) return std::nullopt;
    std::vector<std::uint8_t> data(info->size);
    DWORD size = info->size;
    // ERROR_MORE_DATA means the value grew after Query sized it, so the loop asks again, at most
    // four times. A zero-size value is read with a null buffer.
    const LSTATUS rc = ::RegQueryValueExW(get(), name.c_str(), nullptr, nullptr,
                                          data.empty() ? nullptr : data.data(), &size);
    if (rc == ERROR_SUCCESS) {
      // The read may report fewer bytes than Query did, so the vector is trimmed to what came
      // back.
      data.resize(size);
      return data;
    }
    if (rc != ERROR_MORE_DATA) return std::nullopt;
  }
  return std::nullopt;
}

LSTATUS RegKey::WriteBinary(const std::wstring& name, const void* data, DWORD size) const {
  return ::RegSetValueExW(get(), name.c_str(), 0, REG_BINARY, static_cast<const BYTE*>(data), size);
}

LSTATUS RegKey::WriteDword(const std::wstring& name, DWORD value) const {
  return ::RegSetValueExW(get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value);
}

}  // namespace win32
