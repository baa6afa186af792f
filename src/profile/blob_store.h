// TuiProfile: one binary blob (a record image) held in memory and moved between that memory,
// a binary registry value and a file. It knows nothing about the records it carries.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "profile/platform.h"

namespace profile {

using TMemoryStream = std::vector<std::uint8_t>;

// Fills the blob with factory values in place; it may also replace the whole stream.
using TuiProfileOnRestoreToDefault = std::function<void(TMemoryStream& AStream)>;
// Called with bContinue true; setting it false cancels the operation.
using TuiProfileEvent = std::function<void(TMemoryStream& AStream, bool& bContinue)>;
// Notification after success.
using TuiProfileEvent2 = std::function<void(const TMemoryStream& AStream)>;

class TuiProfile {
 public:
  explicit TuiProfile(Platform& platform, std::uint32_t rootKey = 0)
      : platform_(platform), FRootKey(rootKey) {}
  TuiProfile(const TuiProfile&) = delete;
  TuiProfile& operator=(const TuiProfile&) = delete;

  std::uint32_t RootKey() const { return FRootKey; }
  void SetRootKey(std::uint32_t v) { FRootKey = v; }
  const std::u16string& KeyPath() const { return FKeyPath; }
  void SetKeyPath(const std::u16string& v) { FKeyPath = v; }
  const std::u16string& FileName() const { return FFileName; }
  void SetFileName(const std::u16string& v) { FFileName = v; }
  const std::u16string& FilePath() const { return FFilePath; }
  // Taken only when it names an existing folder; stored with a trailing backslash.
  void SetFilePath(const std::u16string& v);
  // The size last set by Write or SetSize; loads do not change it.
  std::int64_t Size() const { return FSize; }
  // Resizes the blob; new bytes are zero. A negative size is ignored.
  void SetSize(std::int64_t v);

  // Copies `count` bytes to the start of the blob. The blob grows if needed and never
  // shrinks, so a longer old blob keeps its tail. Returns the count written.
  int Write(const void* buffer, int count);
  // Copies min(count, blob size) bytes into `buffer` and returns that number; the bytes of
  // `buffer` beyond it keep their contents.
  int Read(void* buffer, int count) const;

  template <class T>
  int WriteRecord(const T& record) {
    static_assert(std::is_trivially_copyable_v<T>, "records are byte images");
    return Write(&record, static_cast<int>(sizeof record));
  }
  template <class T>
  int ReadRecord(T& record) const {
    static_assert(std::is_trivially_copyable_v<T>, "records are byte images");
    return Read(&record, static_cast<int>(sizeof record));
  }

  bool LoadStreamFromFile();
  bool LoadStreamFromFile(const std::u16string& strFilewithpath);
  bool LoadStreamFromRegistry();
  bool PreSaveStreamToFile(const std::u16string& strFileWithPath);
  bool SaveStreamToFile();
  bool SaveStreamToFile(const std::u16string& strFileWithPath);
  bool SaveStreamToRegistry();
  void RestoreToDefault();

  const TMemoryStream& Stream() const { return FMemoryStream; }

  TuiProfileOnRestoreToDefault OnRestoreToDefault;
  TuiProfileEvent OnBeforeSaveToRegistry;
  TuiProfileEvent OnBeforeSaveToFile;
  TuiProfileEvent OnBeforeLoadFromRegistry;
  TuiProfileEvent OnBeforeLoadFromFile;
  TuiProfileEvent2 OnAfterSaveToRegistry;
  TuiProfileEvent2 OnAfterSaveToFile;
  TuiProfileEvent2 OnAfterLoadFromRegistry;
  TuiProfileEvent2 OnAfterLoadFromFile;

 private:
  bool Proceed(const TuiProfileEvent& before);
  bool RegistryUsable() const;
  void LoadFile(const std::u16string& path);
  // The member-path transfers join FFilePath and FFileName: a name that is not a plain file
  // name (see IsPlainFileName) throws StorageError instead of leading elsewhere.
  void RequirePlainFileName() const;

  Platform& platform_;
  TMemoryStream FMemoryStream;
  std::uint32_t FRootKey = 0;
  std::u16string FKeyPath;
  std::u16string FFileName;
  std::u16string FFilePath;
  std::int64_t FSize = 0;
};

}  // namespace profile
