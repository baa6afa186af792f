// Stand-ins for the hook library under its file name, for the loading tests: it says on the
// debugger output when it is loaded; with STAND_IN_INCOMPLETE it lacks one of the four exports.
#include <windows.h>

#include <cstdint>

#include "hook/uihook_abi.h"

extern "C" {

__declspec(dllexport) std::int32_t UIHOOK_CALL
    EnableKeyboardHook(uihook::Callback, void*, std::int32_t) {
  return 1;
}
__declspec(dllexport) std::int32_t UIHOOK_CALL DisableKeyboardHook() {
  return 1;
}
__declspec(dllexport) std::int32_t UIHOOK_CALL
    EnableMouseHook(uihook::Callback, void*, std::int32_t) {
  return 1;
}
#ifndef STAND_IN_INCOMPLETE
__declspec(dllexport) std::int32_t UIHOOK_CALL DisableMouseHook() {
  return 1;
}
#endif

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) ::OutputDebugStringW(L"stand-in uiHook.dll loaded");
  return TRUE;
}

}  // extern "C"
