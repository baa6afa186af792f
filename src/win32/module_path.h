// Where the running program lives.
#pragma once

#include <string>

namespace win32 {

// The folder of the running executable, with its trailing backslash.
std::wstring ProgramFolder();

// True when `path` names an existing folder.
bool FolderExists(const std::wstring& path);
// True when `path` names an existing file (not a folder).
bool FileExists(const std::wstring& path);

}  // namespace win32
