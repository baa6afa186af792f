/*
 * Imitates the device-change broadcasts the system sends for a HID interface. SendInterfaceNotice
 * lays out a variable-length DEV_BROADCAST_DEVICEINTERFACE_W in its own storage and hands it to
 * SendToAll, which sends to each window synchronously, so the record outlives every send.
 */
#include "device_notice.h"

#include <dbt.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace mouse_emu {
namespace {

constexpr GUID kHidInterfaceClass = {
    0x4d1e55b2, 0xf16f, 0x11cf, {0x88, 0xcb, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
  return TRUE;
}

void SendToAll(WPARAM event, LPARAM param) {
  std::vector<HWND> windows;
  ::EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
  // Windows are collected first and sent to only after EnumWindows returns, so no message goes out
  // from inside the enumeration callback; a hung window does not hold up the rest.
  for (HWND w : windows) {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(w, WM_DEVICECHANGE, event, param, SMTO_ABORTIFHUNG, 2000, &result);
  }
}

}  // namespace

void SendInterfaceNotice(WPARAM event, const std::wstring& devicePath) {
  // Example: a 10-character path needs the offset of dbcc_name plus 22 bytes, the last wchar_t
  // being the terminator.
  const std::size_t size = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) +
                           (devicePath.size() + 1) * sizeof(wchar_t);
  // DWORD-aligned storage for the variable-length record.
  std::vector<DWORD> storage((size + sizeof(DWORD) - 1) / sizeof(DWORD), 0);
  auto* record = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(storage.data());
  record->dbcc_size = static_cast<DWORD>(size);
  record->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  record->dbcc_classguid = kHidInterfaceClass;
  // Only the path's characters are copied; its terminator is the zero the storage was filled with.
  std::memcpy(
      reinterpret_cast<char*>(record) + offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name),
      devicePath.data(), devicePath.size() * sizeof(wchar_t));
  SendToAll(event, reinterpret_cast<LPARAM>(record));
}

void SendNodesChanged() {
  SendToAll(DBT_DEVNODES_CHANGED, 0);
}

}  // namespace mouse_emu
