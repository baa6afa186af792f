// Options files read with the profile-string functions (GetPrivateProfileStringW and kin).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace win32 {

// The longest text read from an options file unless the caller asks for less.
inline constexpr std::size_t kMaxIniStringLength = 65535;

// The profile-string functions take only paths shorter than MAX_PATH. An options file whose
// path is longer is copied (through its extended-length path) into the temporary folder while
// this lives, and read from there; a shorter path is read where it is. A file that is missing
// or cannot be copied reads as missing.
class IniFile {
 public:
  explicit IniFile(const std::wstring& path);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  // The path to hand to the profile-string functions.
  const std::wstring& path() const { return path_; }

  // The text of `key` in `section`, or `fallback` when the file, the section or the key is
  // missing; a longer text is cut to `maxLength` characters.
  std::wstring ReadString(const wchar_t* section, const wchar_t* key, const wchar_t* fallback = L"",
                          std::size_t maxLength = kMaxIniStringLength) const;
  // The key names of `section` in file order.
  std::vector<std::wstring> ReadKeyNames(const wchar_t* section) const;

 private:
  std::wstring path_;
  bool copy_ = false;
};

// `path` in the extended-length form ("\\?\C:\...", "\\?\UNC\server\share\..."), which file
// functions accept past MAX_PATH; a path already in that form, or a relative one, is returned
// unchanged.
std::wstring ExtendedLengthPath(const std::wstring& path);

}  // namespace win32
