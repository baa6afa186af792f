/*
 * Moves one in-memory byte blob between callers, a file and a binary registry value through the
 * injected Platform. Transfers run a Before event that may cancel, check their target, move the
 * whole stream and raise the matching After event. A false return means the transfer was cancelled
 * or is not possible. An improper file name, a non-binary registry value and a failed registry
 * write throw StorageError. Write and Read always work from offset 0, and Size follows Write and
 * SetSize but not loads.
 */
#include "profile/blob_store.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "profile/errors.h"
#include "profile/paths.h"

namespace profile {

void TuiProfile::SetFilePath(const std::u16string& v) {
  // The comparison is with the stored value, which ends in a backslash, so "C:\data" differs from
  // a stored "C:\data\" and is checked and stored again.
  if (v == FFilePath || !platform_.FolderExists(v)) return;
  FFilePath = WithTrailingBackslash(v);
}

void TuiProfile::SetSize(std::int64_t v) {
  if (v == FSize || v < 0) return;
  // Sizes past the vector's limit throw length_error before resize is attempted.
  if (static_cast<std::uint64_t>(v) > FMemoryStream.max_size()) {
    throw std::length_error("blob size " + std::to_string(v) + " is too large");
  }
  FSize = v;
  FMemoryStream.resize(static_cast<std::size_t>(v));
}

int TuiProfile::Write(const void* buffer, int count) {
  if (count <= 0 || buffer == nullptr) return 0;
  const auto n = static_cast<std::size_t>(count);
  // Example: with a 10-byte blob, writing 4 bytes replaces bytes 0 to 3. The blob stays 10 bytes,
  // and FSize becomes 10, not 4.
  if (FMemoryStream.size() < n) FMemoryStream.resize(n);
  std::memcpy(FMemoryStream.data(), buffer, n);
  FSize = static_cast<std::int64_t>(FMemoryStream.size());
  return count;
}

int TuiProfile::Read(void* buffer, int count) const {
  if (count <= 0 || buffer == nullptr) return 0;
  const std::size_t n = std::min(static_cast<std::size_t>(count), FMemoryStream.size());
  if (n > 0) std::memcpy(buffer, FMemoryStream.data(), n);
  return static_cast<int>(n);
}

bool TuiProfile::Proceed(const TuiProfileEvent& before) {
  bool bContinue = true;
  // With no handler, bContinue stays true and the operation goes on.
  if (before) before(FMemoryStream, bContinue);
  return bContinue;
}

bool TuiProfile::RegistryUsable() const {
  // Only the current-user and local-machine roots are accepted, and FFileName serves as the value
  // name.
  return (FRootKey == kHkeyCurrentUser || FRootKey == kHkeyLocalMachine) && !FKeyPath.empty() &&
         !FFileName.empty();
}

void TuiProfile::LoadFile(const std::u16string& path) {
  FMemoryStream = platform_.ReadWholeFile(path);
  if (OnAfterLoadFromFile) OnAfterLoadFromFile(FMemoryStream);
}

void TuiProfile::RequirePlainFileName() const {
  if (!IsPlainFileName(FFileName)) {
    throw StorageError("Profile file name \"" + ToUtf8(FFileName) + "\" is not a plain file name");
  }
}

bool TuiProfile::LoadStreamFromFile() {
  if (!Proceed(OnBeforeLoadFromFile)) return false;
  if (FFilePath.empty()) return false;
  RequirePlainFileName();
  FFilePath = WithTrailingBackslash(FFilePath);
  const std::u16string path = FFilePath + FFileName;
  if (!platform_.FileExists(path)) return false;
  LoadFile(path);
  return true;
}

bool TuiProfile::LoadStreamFromFile(const std::u16string& strFilewithpath) {
  // Existence is checked again after the Before event, because that event runs caller code between
  // the two checks.
  if (!platform_.FileExists(strFilewithpath)) return false;
  if (!Proceed(OnBeforeLoadFromFile)) return false;
  if (!platform_.FileExists(strFilewithpath)) return false;
  LoadFile(strFilewithpath);
  return true;
}

bool TuiProfile::LoadStreamFromRegistry() {
  if (!Proceed(OnBeforeLoadFromRegistry)) return false;
  if (!RegistryUsable()) return false;
  RegReadResult r = platform_.ReadRegistryValue(FRootKey, FKeyPath, FFileName);
  // A key that cannot be opened is a failed load: the caller then falls back to defaults
  // instead of running on whatever the blob held before.
  if (r.status != RegReadResult::Found) return false;
  // A value that exists but is not binary throws, unlike a missing one, which returns false.
  if (r.kind != RegValueKind::Binary) {
    throw StorageError("Invalid data type for '" + ToUtf8(FFileName) + "'");
  }
  FMemoryStream = std::move(r.data);
  if (OnAfterLoadFromRegistry) OnAfterLoadFromRegistry(FMemoryStream);
  return true;
}

bool TuiProfile::SaveStreamToRegistry() {
  if (!Proceed(OnBeforeSaveToRegistry)) return false;
  if (!RegistryUsable()) return false;
  // A key that cannot be opened gives a quiet false. Only a failed write to an opened key throws.
  switch (platform_.WriteRegistryBinary(FRootKey, FKeyPath, FFileName, FMemoryStream)) {
    case RegWriteStatus::KeyNotOpened:
      return false;
    case RegWriteStatus::WriteFailed:
      throw StorageError("Failed to set data for '" + ToUtf8(FFileName) + "'");
    case RegWriteStatus::Written:
      break;
  }
  if (OnAfterSaveToRegistry) OnAfterSaveToRegistry(FMemoryStream);
  return true;
}

bool TuiProfile::SaveStreamToFile() {
  if (!Proceed(OnBeforeSaveToFile)) return false;
  if (FFilePath.empty()) return false;
  RequirePlainFileName();
  FFilePath = WithTrailingBackslash(FFilePath);
  platform_.WriteWholeFile(FFilePath + FFileName, FMemoryStream);
  if (OnAfterSaveToFile) OnAfterSaveToFile(FMemoryStream);
  return true;
}

bool TuiProfile::SaveStreamToFile(const std::u16string& strFileWithPath) {
  const SplitPathResult parts = SplitPath(strFileWithPath);
  // A path that names a folder, not a file, is refused rather than handed to the file system.
  if (parts.name.empty()) return false;
  // The folder is created before the Before event, so it remains even if that event cancels.
  if (!platform_.FolderExists(parts.folder) && !platform_.CreateFolder(parts.folder)) {
    return false;
  }
  if (!Proceed(OnBeforeSaveToFile)) return false;
  platform_.WriteWholeFile(strFileWithPath, FMemoryStream);
  if (OnAfterSaveToFile) OnAfterSaveToFile(FMemoryStream);
  return true;
}

bool TuiProfile::PreSaveStreamToFile(const std::u16string& strFileWithPath) {
  SplitPathResult parts = SplitPath(strFileWithPath);
  // Nothing is written here: this only records the folder and name that the parameterless file
  // transfers join, creating the folder if needed.
  if (!platform_.FolderExists(parts.folder) && !platform_.CreateFolder(parts.folder)) {
    return false;
  }
  FFilePath = std::move(parts.folder);
  FFileName = std::move(parts.name);
  return true;
}

void TuiProfile::RestoreToDefault() {
  // With no handler, the blob is left unchanged.
  if (OnRestoreToDefault) OnRestoreToDefault(FMemoryStream);
}

}  // namespace profile
