// Replacement "setupapi.dll" for test prefixes: the device-interface enumeration functions
// that HID programs use, listing the interfaces of the emulator serving the session.
#define _SETUPAPI_
#include <windows.h>
#include <setupapi.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "control_client.h"

namespace {

// The only interface class that SetupDiGetClassDevsW and SetupDiEnumDeviceInterfaces list;
// kHidDeviceClass is what the device records report as their class.
constexpr GUID kHidInterfaceClass = {
    0x4d1e55b2, 0xf16f, 0x11cf, {0x88, 0xcb, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
constexpr GUID kHidDeviceClass = {
    0x745a17a0, 0x74d3, 0x11d0, {0xb6, 0xfe, 0x00, 0xa0, 0xc9, 0x0f, 0x57, 0xda}};

// The record sizes of 32-bit Windows; the detail record is packed there (4 + one WCHAR).
constexpr DWORD kInterfaceDataSize = 28;
constexpr DWORD kDevInfoDataSize = 28;
// The cbSize a caller must put in the detail record: 6 on 32-bit builds and 8 on 64-bit ones,
// while the path always starts at offset 4.
constexpr DWORD kDetailHeaderSize = sizeof(void*) == 4 ? 6 : 8;
constexpr DWORD kDetailPathOffset = 4;
// On 32-bit builds these confirm that the headers' records have the sizes the cbSize checks
// demand; 64-bit builds pass them unconditionally.
static_assert(sizeof(SP_DEVICE_INTERFACE_DATA) == kInterfaceDataSize || sizeof(void*) == 8);
static_assert(sizeof(SP_DEVINFO_DATA) == kDevInfoDataSize || sizeof(void*) == 8);

// A snapshot of the emulator's interfaces taken when the set was made; later plugs and unplugs do
// not change it.
struct DeviceSet {
  std::vector<mouse_emu::InterfaceInfo> interfaces;
};

// The sets handed out and not yet destroyed: a handle is checked against it before use.
std::mutex g_mutex;
std::set<DeviceSet*> g_sets;

// Must be called with g_mutex held; a handle not in g_sets, such as one already destroyed, gives
// null.
DeviceSet* Lookup(HDEVINFO h) {
  auto* set = static_cast<DeviceSet*>(h);
  return g_sets.count(set) ? set : nullptr;
}

// Sets the last error and returns FALSE, so that each failure is one return statement.
BOOL Fail(DWORD error) {
  ::SetLastError(error);
  return FALSE;
}

std::wstring Widen(const std::string& s) {
  return std::wstring(s.begin(), s.end());
}

// The set's interface that `data` was enumerated as (Reserved holds its position + 1).
const mouse_emu::InterfaceInfo* InterfaceOf(const DeviceSet& set, ULONG_PTR position) {
  // position is 1-based so that 0 can mean no interface.
  if (position == 0 || position > set.interfaces.size()) return nullptr;
  return &set.interfaces[position - 1];
}

// A null record is accepted; DevInst and Reserved both get the position, so later property calls
// find the interface through DevInst.
bool FillDevInfo(PSP_DEVINFO_DATA info, ULONG_PTR position) {
  if (!info) return true;
  if (info->cbSize != kDevInfoDataSize) return false;
  info->ClassGuid = kHidDeviceClass;
  info->DevInst = static_cast<DWORD>(position);
  info->Reserved = position;
  return true;
}

}  // namespace

extern "C" {

// Lets tests tell the replacement from the system's library.
BOOL WINAPI MouseEmuReplacement() {
  return TRUE;
}

// A class GUID is required unless DIGCF_ALLCLASSES is given; interfaces are listed only for
// DIGCF_DEVICEINTERFACE with the HID class and a null or "HID" enumerator (any case), otherwise an
// empty but valid set comes back.
HDEVINFO WINAPI SetupDiGetClassDevsW(const GUID* classGuid, PCWSTR enumerator, HWND, DWORD flags) {
  if (!classGuid && !(flags & DIGCF_ALLCLASSES)) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Allocation failures throw here and are turned into ERROR_NOT_ENOUGH_MEMORY rather than
  // escaping into the caller.
  try {
    auto set = std::make_unique<DeviceSet>();
    const bool hid = (flags & DIGCF_ALLCLASSES) || IsEqualGUID(*classGuid, kHidInterfaceClass);
    const bool hidEnumerator = !enumerator || ::lstrcmpiW(enumerator, L"HID") == 0;
    if ((flags & DIGCF_DEVICEINTERFACE) && hid && hidEnumerator) {
      // No emulator: a machine without HID devices.
      for (auto& info :
           mouse_emu::ListInterfaces().value_or(std::vector<mouse_emu::InterfaceInfo>{})) {
        // With DIGCF_PRESENT only plugged interfaces are kept.
        if (info.plugged || !(flags & DIGCF_PRESENT)) set->interfaces.push_back(std::move(info));
      }
    }
    // The set is registered before its ownership is released to the caller, so the returned handle
    // always passes Lookup.
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sets.insert(set.get());
    ::SetLastError(ERROR_SUCCESS);
    return set.release();
  } catch (...) {
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
}

BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO h) {
  // The set leaves g_sets under the lock and is deleted after it is released, when this unique_ptr
  // goes out of scope.
  std::unique_ptr<DeviceSet> set;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    DeviceSet* found = Lookup(h);
    if (!found) return Fail(ERROR_INVALID_HANDLE);
    g_sets.erase(found);
    set.reset(found);
  }
  ::SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// Index i gives position i + 1 when no device record is passed; with a record, only index 0 gives
// that record's own interface. Example: three interfaces and index 3 gives ERROR_NO_MORE_ITEMS,
// and a record with DevInst 2 gives position 2 at index 0 and nothing at index 1.
BOOL WINAPI SetupDiEnumDeviceInterfaces(HDEVINFO h, PSP_DEVINFO_DATA devInfo, const GUID* classGuid,
                                        DWORD index, PSP_DEVICE_INTERFACE_DATA data) {
  std::lock_guard<std::mutex> lock(g_mutex);
  DeviceSet* set = Lookup(h);
  if (!set) return Fail(ERROR_INVALID_HANDLE);
  if (!classGuid || !data) return Fail(ERROR_INVALID_PARAMETER);
  if (data->cbSize != kInterfaceDataSize) return Fail(ERROR_INVALID_USER_BUFFER);
  if (devInfo && devInfo->cbSize != kDevInfoDataSize) return Fail(ERROR_INVALID_USER_BUFFER);
  // Any other interface class exists nowhere in the set, so it simply has no items.
  if (!IsEqualGUID(*classGuid, kHidInterfaceClass)) return Fail(ERROR_NO_MORE_ITEMS);
  // Each emulated device node carries exactly one interface.
  ULONG_PTR position = 0;
  if (devInfo) {
    if (index == 0 && InterfaceOf(*set, devInfo->DevInst)) position = devInfo->DevInst;
  } else if (index < set->interfaces.size()) {
    position = index + 1;
  }
  if (!position) return Fail(ERROR_NO_MORE_ITEMS);
  data->InterfaceClassGuid = kHidInterfaceClass;
  // SPINT_ACTIVE only when plugged, which matters for sets made without DIGCF_PRESENT.
  data->Flags = InterfaceOf(*set, position)->plugged ? SPINT_ACTIVE : 0;
  // Reserved carries the position to SetupDiGetDeviceInterfaceDetailW.
  data->Reserved = position;
  ::SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL WINAPI SetupDiGetDeviceInterfaceDetailW(HDEVINFO h, PSP_DEVICE_INTERFACE_DATA data,
                                             PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail,
                                             DWORD detailSize, PDWORD requiredSize,
                                             PSP_DEVINFO_DATA devInfo) {
  std::lock_guard<std::mutex> lock(g_mutex);
  DeviceSet* set = Lookup(h);
  if (!set) return Fail(ERROR_INVALID_HANDLE);
  if (!data || data->cbSize != kInterfaceDataSize) return Fail(ERROR_INVALID_PARAMETER);
  const mouse_emu::InterfaceInfo* info = InterfaceOf(*set, data->Reserved);
  if (!info) return Fail(ERROR_INVALID_PARAMETER);
  // A caller probing with a null detail and a size of 0 passes this check and gets
  // ERROR_INSUFFICIENT_BUFFER with requiredSize set.
  if (!detail && detailSize != 0) return Fail(ERROR_INVALID_USER_BUFFER);
  if (detail && detail->cbSize != kDetailHeaderSize) return Fail(ERROR_INVALID_USER_BUFFER);
  if (devInfo && devInfo->cbSize != kDevInfoDataSize) return Fail(ERROR_INVALID_USER_BUFFER);

  const std::wstring path = Widen(info->devicePath);
  // A 40-character path needs 4 + 41 * 2 = 86 bytes, terminator included.
  const DWORD needed = kDetailPathOffset + static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t));
  if (requiredSize) *requiredSize = needed;
  FillDevInfo(devInfo, data->Reserved);
  // The size and the device record are filled in before this check, so a probing call receives
  // both.
  if (!detail || detailSize < needed) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(reinterpret_cast<char*>(detail) + kDetailPathOffset, path.c_str(),
              (path.size() + 1) * sizeof(wchar_t));
  ::SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// The interface is found through DevInst; only hardware IDs and device descriptions are answered.
BOOL WINAPI SetupDiGetDeviceRegistryPropertyW(HDEVINFO h, PSP_DEVINFO_DATA devInfo, DWORD property,
                                              PDWORD regType, PBYTE buffer, DWORD bufferSize,
                                              PDWORD requiredSize) {
  std::lock_guard<std::mutex> lock(g_mutex);
  DeviceSet* set = Lookup(h);
  if (!set) return Fail(ERROR_INVALID_HANDLE);
  if (!devInfo || devInfo->cbSize != kDevInfoDataSize) return Fail(ERROR_INVALID_PARAMETER);
  const mouse_emu::InterfaceInfo* info = InterfaceOf(*set, devInfo->DevInst);
  if (!info) return Fail(ERROR_NO_SUCH_DEVINST);
  if (!buffer && bufferSize != 0) return Fail(ERROR_INVALID_PARAMETER);

  std::wstring value;
  DWORD type = REG_MULTI_SZ;
  // A multi-string: "A" and "B" become A\0B\0\0, which is 5 characters or 10 bytes; no IDs give a
  // single \0.
  if (property == SPDRP_HARDWAREID) {
    for (const auto& id : info->hardwareIds) {
      value += Widen(id);
      value += L'\0';
    }
    value += L'\0';
  } else if (property == SPDRP_DEVICEDESC) {
    type = REG_SZ;
    // Usage pages from 0xFF00 up are vendor-defined, and the description follows that.
    value = info->usagePage >= 0xFF00 ? L"HID-compliant vendor-defined device"
                                      : L"HID-compliant device";
    value += L'\0';
  } else {
    return Fail(ERROR_INVALID_DATA);  // a property the device node does not have
  }
  const DWORD needed = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (requiredSize) *requiredSize = needed;
  if (regType) *regType = type;
  // requiredSize and regType are already set, so a probing call with a null buffer and a size of 0
  // learns both.
  if (bufferSize < needed) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(buffer, value.data(), needed);
  ::SetLastError(ERROR_SUCCESS);
  return TRUE;
}

}  // extern "C"
