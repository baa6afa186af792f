// The interface between the hook library "uiHook.dll" and the component that loads it. Both
// sides include this header, so that the calling convention and the callback's arguments are
// written down once.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define UIHOOK_CALL __stdcall
#else
#define UIHOOK_CALL
#endif

namespace uihook {

// Called by the library for every keyboard or mouse event while its slot holds the callback, on
// the thread that called the enable export:
//   data     the value given to the enable export;
//   code     the hook code of the event (0 for an ordinary event);
//   message  the window message of the event (WM_KEYDOWN, WM_LBUTTONDOWN, ...);
//   record   the system's low-level input record (KBDLLHOOKSTRUCT or MSLLHOOKSTRUCT);
//   blocked  0 on entry; set it to non-zero to swallow the event, which then reaches neither
//            later hooks nor any window.
// The callback must not let an exception escape.
using Callback = void(UIHOOK_CALL*)(void* data, std::int32_t code, std::uintptr_t message,
                                    void* record, std::int32_t* blocked);

// The exports, by these names (undecorated). An enable call replaces whatever the slot held and
// installs the system-wide low-level hook on the calling thread, which must then run a message
// loop; `reserved` is 0. The results are 1 on success and 0 on failure; callers may ignore them.
// Unloading the library removes every hook it installed.
using EnableHookFn = std::int32_t(UIHOOK_CALL*)(Callback callback, void* data,
                                                std::int32_t reserved);
using DisableHookFn = std::int32_t(UIHOOK_CALL*)();

inline constexpr const char kEnableKeyboardHook[] = "EnableKeyboardHook";
inline constexpr const char kDisableKeyboardHook[] = "DisableKeyboardHook";
inline constexpr const char kEnableMouseHook[] = "EnableMouseHook";
inline constexpr const char kDisableMouseHook[] = "DisableMouseHook";

inline constexpr const wchar_t kLibraryName[] = L"uiHook.dll";

}  // namespace uihook
