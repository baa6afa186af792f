// uiHook.dll: system-wide low-level keyboard and mouse hooks for the monitor's hook component.
// Each slot (keyboard, mouse) holds at most one callback. The hook of a slot is installed on the
// thread that enables it, and the system calls it there, from that thread's message loop; the
// callback runs on that thread too and decides whether the event is swallowed.
#include <windows.h>

#include <cstdint>
#include <type_traits>

#include "hook/uihook_abi.h"

namespace {

struct Slot {
  int type;  // WH_KEYBOARD_LL or WH_MOUSE_LL
  HOOKPROC proc;
  HHOOK hook;
  uihook::Callback callback;
  void* data;
};

HINSTANCE g_module = nullptr;
// Guards both slots: enable and disable may come from another thread than the one the hook
// calls back on, and must not return while a callback of the slot still runs.
CRITICAL_SECTION g_lock;

LRESULT CALLBACK KeyboardProc(int code, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK MouseProc(int code, WPARAM wparam, LPARAM lparam);

Slot g_keyboard = {WH_KEYBOARD_LL, &KeyboardProc, nullptr, nullptr, nullptr};
Slot g_mouse = {WH_MOUSE_LL, &MouseProc, nullptr, nullptr, nullptr};

class Lock {
 public:
  Lock() { ::EnterCriticalSection(&g_lock); }
  ~Lock() { ::LeaveCriticalSection(&g_lock); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
};

void Remove(Slot& slot) {
  if (slot.hook) ::UnhookWindowsHookEx(slot.hook);
  slot.hook = nullptr;
  slot.callback = nullptr;
  slot.data = nullptr;
}

std::int32_t Install(Slot& slot, uihook::Callback callback, void* data) {
  Lock lock;
  Remove(slot);
  if (!callback) return 0;
  slot.hook = ::SetWindowsHookExW(slot.type, slot.proc, g_module, 0);
  if (!slot.hook) return 0;
  slot.callback = callback;
  slot.data = data;
  return 1;
}

std::int32_t Uninstall(Slot& slot) {
  Lock lock;
  Remove(slot);
  return 1;
}

LRESULT Dispatch(Slot& slot, int code, WPARAM wparam, LPARAM lparam) {
  // A negative code must go down the chain untouched.
  if (code >= 0) {
    std::int32_t blocked = 0;
    {
      Lock lock;
      if (slot.callback) {
        slot.callback(slot.data, code, static_cast<std::uintptr_t>(wparam),
                      reinterpret_cast<void*>(lparam), &blocked);
      }
    }
    if (blocked) return 1;  // swallowed: neither later hooks nor windows see it
  }
  return ::CallNextHookEx(nullptr, code, wparam, lparam);
}

LRESULT CALLBACK KeyboardProc(int code, WPARAM wparam, LPARAM lparam) {
  return Dispatch(g_keyboard, code, wparam, lparam);
}

LRESULT CALLBACK MouseProc(int code, WPARAM wparam, LPARAM lparam) {
  return Dispatch(g_mouse, code, wparam, lparam);
}

}  // namespace

extern "C" {

__declspec(dllexport) std::int32_t UIHOOK_CALL
    EnableKeyboardHook(uihook::Callback callback, void* data, std::int32_t) {
  return Install(g_keyboard, callback, data);
}

__declspec(dllexport) std::int32_t UIHOOK_CALL DisableKeyboardHook() {
  return Uninstall(g_keyboard);
}

__declspec(dllexport) std::int32_t UIHOOK_CALL
    EnableMouseHook(uihook::Callback callback, void* data, std::int32_t) {
  return Install(g_mouse, callback, data);
}

__declspec(dllexport) std::int32_t UIHOOK_CALL DisableMouseHook() {
  return Uninstall(g_mouse);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      g_module = instance;
      ::DisableThreadLibraryCalls(instance);
      ::InitializeCriticalSection(&g_lock);
      break;
    case DLL_PROCESS_DETACH:
      // Unloaded while the process goes on: the hook procedures are about to vanish, so their
      // hooks must go first. At process exit the system removes them itself.
      if (reserved == nullptr) {
        Remove(g_keyboard);
        Remove(g_mouse);
        ::DeleteCriticalSection(&g_lock);
      }
      break;
    default:
      break;
  }
  return TRUE;
}

}  // extern "C"

// The exports must agree with what the component expects.
static_assert(std::is_same_v<decltype(&EnableKeyboardHook), uihook::EnableHookFn>);
static_assert(std::is_same_v<decltype(&EnableMouseHook), uihook::EnableHookFn>);
static_assert(std::is_same_v<decltype(&DisableKeyboardHook), uihook::DisableHookFn>);
static_assert(std::is_same_v<decltype(&DisableMouseHook), uihook::DisableHookFn>);
