// Libraries loaded at run time.
#pragma once

#include <windows.h>

#include <string_view>

#include "win32/handle.h"

namespace win32 {

// A module loaded with LoadLibrary, freed once, with typed access to its exports.
class Library {
 public:
  Library() = default;
  explicit Library(HMODULE module) : module_(module) {}

  // Loads `name` from the system folder only, never from the program's folder or the
  // current directory, so that a DLL planted there cannot stand in for a system library.
  static Library LoadFromSystemFolder(std::wstring_view name);
  // Loads `name` from the running program's own folder only, by its full path, never through
  // the search order (current directory, PATH), so that a DLL of that name planted elsewhere
  // is never run. Empty when the file is not there or cannot be loaded.
  static Library LoadBesideProgram(std::wstring_view name);

  bool loaded() const { return module_.valid(); }
  HMODULE get() const { return module_.get(); }

  // The export `name` as a function pointer of type F, or null.
  template <class F>
  F Proc(const char* name) const {
    if (!loaded()) return nullptr;
    return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(get(), name)));
  }

  void reset() { module_.reset(); }

 private:
  UniqueModule module_;
};

// From now on, libraries this process loads by name alone (its own run-time loads, and those of
// the system's libraries) come from the system folder, never from the program's folder or the
// current directory. Call it first thing in the process.
void LoadLibrariesFromTheSystemFolderOnly() noexcept;

}  // namespace win32
