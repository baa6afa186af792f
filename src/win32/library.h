// Libraries loaded at run time.
#pragma once

#include <windows.h>

#include <string_view>
#include <utility>

namespace win32 {

// Owns a module loaded with LoadLibrary and frees it once.
class Library {
 public:
  Library() = default;
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  Library(Library&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  Library& operator=(Library&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, nullptr);
    }
    return *this;
  }
  ~Library() { reset(); }

  // Loads `name` from the system folder only, never from the program's folder or the
  // current directory, so that a DLL planted there cannot stand in for a system library.
  static Library LoadFromSystemFolder(std::wstring_view name);
  // Loads `name` from the running program's own folder only, by its full path, never through
  // the search order (current directory, PATH), so that a DLL of that name planted elsewhere
  // is never run. Empty when the file is not there or cannot be loaded.
  static Library LoadBesideProgram(std::wstring_view name);

  bool loaded() const { return h_ != nullptr; }
  HMODULE get() const { return h_; }

  // The export `name` as a function pointer of type F, or null.
  template <class F>
  F Proc(const char* name) const {
    if (!h_) return nullptr;
    return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(h_, name)));
  }

  void reset() {
    if (h_) ::FreeLibrary(std::exchange(h_, nullptr));
  }

 private:
  HMODULE h_ = nullptr;
};

// From now on, libraries this process loads by name alone (its own run-time loads, and those of
// the system's libraries) come from the system folder, never from the program's folder or the
// current directory. Call it first thing in the process.
void LoadLibrariesFromTheSystemFolderOnly() noexcept;

}  // namespace win32
