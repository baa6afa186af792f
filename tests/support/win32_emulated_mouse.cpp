/*
 * Reports whether both setupapi and hid, loaded from the system folder, export
 * MouseEmuReplacement, which marks the replacements.
 */
#include "support/win32_emulated_mouse.h"

#include <windows.h>

#include "win32/library.h"

namespace test_support {

bool ReplacementLibrariesActive() {
  for (const wchar_t* name : {L"setupapi.dll", L"hid.dll"}) {
    const auto lib = win32::Library::LoadFromSystemFolder(name);
    if (!lib.Proc<BOOL(WINAPI*)()>("MouseEmuReplacement")) return false;
  }
  return true;
}

}  // namespace test_support
