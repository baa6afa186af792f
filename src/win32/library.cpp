#include "win32/library.h"

#include <string>

#include "win32/module_path.h"

namespace win32 {

Library Library::LoadFromSystemFolder(std::wstring_view name) {
  Library lib;
  wchar_t dir[MAX_PATH];
  const UINT n = ::GetSystemDirectoryW(dir, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return lib;
  std::wstring path(dir, n);
  if (path.back() != L'\\') path += L'\\';
  path.append(name);
  // A full path makes the loader take exactly this file; the altered search path lets its own
  // dependencies resolve from its folder as well.
  lib.module_.reset(::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  return lib;
}

Library Library::LoadBesideProgram(std::wstring_view name) {
  Library lib;
  std::wstring path = ProgramFolder();
  if (path.empty()) return lib;
  path.append(name);
  if (!FileExists(path)) return lib;
  lib.module_.reset(::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  return lib;
}

void LoadLibrariesFromTheSystemFolderOnly() noexcept {
  // Present from Windows 8 on, and on Windows 7 with its loader update; where it is missing,
  // at least the current directory leaves the search.
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  const auto set = kernel ? reinterpret_cast<SetDefaultDllDirectoriesFn>(reinterpret_cast<void*>(
                                ::GetProcAddress(kernel, "SetDefaultDllDirectories")))
                          : nullptr;
  if (set == nullptr || !set(LOAD_LIBRARY_SEARCH_SYSTEM32)) ::SetDllDirectoryW(L"");
}

}  // namespace win32
