// One owner for every kind of handle the programs hold: what closes it and what "none" is come
// from a traits type, the ownership (move only, closed once) from `Owned`.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <type_traits>
#include <utility>

namespace win32 {

// Traits: `Handle`, `static Handle None()`, `static void Close(Handle)`, and optionally
// `static bool Valid(Handle)` where more than one value means "none".
template <class Traits>
class Owned {
 public:
  using Handle = typename Traits::Handle;

  Owned() = default;
  explicit Owned(Handle h) : h_(h) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& o) noexcept : h_(o.release()) {}
  Owned& operator=(Owned&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  ~Owned() { reset(); }

  Handle get() const { return h_; }
  bool valid() const {
    if constexpr (HasValid<Traits>::value) {
      return Traits::Valid(h_);
    } else {
      return h_ != Traits::None();
    }
  }
  explicit operator bool() const { return valid(); }
  Handle release() { return std::exchange(h_, Traits::None()); }
  void reset(Handle h = Traits::None()) {
    if (valid()) Traits::Close(h_);
    h_ = h;
  }

 private:
  template <class T, class = void>
  struct HasValid : std::false_type {};
  template <class T>
  struct HasValid<T, std::void_t<decltype(T::Valid(Handle{}))>> : std::true_type {};

  Handle h_ = Traits::None();
};

// Kernel handles. Both null and INVALID_HANDLE_VALUE mean "none", since CreateFileW and
// CreateEventW report failure differently.
struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle None() { return nullptr; }
  static bool Valid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { ::CloseHandle(h); }
};
using UniqueHandle = Owned<KernelHandleTraits>;

struct RegKeyTraits {
  using Handle = HKEY;
  static Handle None() { return nullptr; }
  static void Close(Handle h) { ::RegCloseKey(h); }
};
using UniqueRegKey = Owned<RegKeyTraits>;
struct ModuleTraits {
  using Handle = HMODULE;
  static Handle None() { return nullptr; }
  static void Close(Handle h) { ::FreeLibrary(h); }
};
using UniqueModule = Owned<ModuleTraits>;
// A window this program created; destroy it on the thread that created it.
struct WindowTraits {
  using Handle = HWND;
  static Handle None() { return nullptr; }
  static void Close(Handle h) { ::DestroyWindow(h); }
};
using UniqueWindow = Owned<WindowTraits>;
struct DeviceNotificationTraits {
  using Handle = HDEVNOTIFY;
  static Handle None() { return nullptr; }
  static void Close(Handle h) { ::UnregisterDeviceNotification(h); }
};
using UniqueDeviceNotification = Owned<DeviceNotificationTraits>;
struct MenuTraits {
  using Handle = HMENU;
  static Handle None() { return nullptr; }
  static void Close(Handle h) { ::DestroyMenu(h); }
};
using UniqueMenu = Owned<MenuTraits>;
// An icon this program created or loaded with LoadImage without LR_SHARED.
struct IconTraits {
  using Handle = HICON;
  static Handle None() { return nullptr; }
  static void Close(Handle h) { ::DestroyIcon(h); }
};
using UniqueIcon = Owned<IconTraits>;
struct HookTraits {
  using Handle = HHOOK;
  static Handle None() { return nullptr; }
  static void Close(Handle h) { ::UnhookWindowsHookEx(h); }
};
using UniqueHook = Owned<HookTraits>;
// A memory device context (CreateCompatibleDC), never one borrowed with GetDC.
struct MemoryDcTraits {
  using Handle = HDC;
  static Handle None() { return nullptr; }
  static void Close(Handle h) { ::DeleteDC(h); }
};
using UniqueMemoryDc = Owned<MemoryDcTraits>;
// Memory the system allocated with CoTaskMemAlloc for the caller (a T*); needs ole32.
template <class T>
struct CoTaskMemTraits {
  using Handle = T*;
  static Handle None() { return nullptr; }
  static void Close(Handle p) { ::CoTaskMemFree(p); }
};
template <class T>
using UniqueCoTaskMem = Owned<CoTaskMemTraits<T>>;

// A GDI object (bitmap, font, brush, pen, region) of type H.
template <class H>
struct GdiObjectTraits {
  using Handle = H;
  static Handle None() { return nullptr; }
  static void Close(Handle h) { ::DeleteObject(h); }
};
template <class H>
using UniqueGdiObject = Owned<GdiObjectTraits<H>>;

}  // namespace win32
