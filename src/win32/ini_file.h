// Options files read with the profile-string functions (GetPrivateProfileStringW and kin).
#pragma once

#include <string>

namespace win32 {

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

 private:
  std::wstring path_;
  bool copy_ = false;
};

// `path` in the extended-length form ("\\?\C:\...", "\\?\UNC\server\share\..."), which file
// functions accept past MAX_PATH; a path already in that form, or a relative one, is returned
// unchanged.
std::wstring ExtendedLengthPath(const std::wstring& path);

}  // namespace win32
