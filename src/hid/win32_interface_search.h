// The interface search that every device operation shares: enumerate the present HID interfaces,
// open each candidate, decide whether it is wanted, act on it and close it again.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "hid/win32_api.h"
#include "hid/id_rules.h"
#include "hid/usage_and_page.h"

namespace hid {

// The HID interface class, used when HID.dll cannot say.
inline constexpr GUID kHidInterfaceClass = {
    0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

// One wanted interface, valid during the action only: the handle is closed afterwards.
struct FoundInterface {
  HANDLE handle;
  const std::wstring& path;
  const IdList& hardwareIds;
  const HIDP_CAPS& caps;
};

struct SearchRequest {
  // Decides on the hardware IDs of the interface's device node.
  std::function<bool(const IdList& hardwareIds)> idRule;
  USAGE_AND_PAGE wanted{0, 0};
  // Flags and attributes of the open (FILE_FLAG_OVERLAPPED for readers).
  DWORD openFlags = FILE_ATTRIBUTE_NORMAL;
  // Further test on the capabilities; unset means none.
  std::function<bool(const HIDP_CAPS& caps)> extraTest;
};

// Runs `action` on every wanted interface (it does not stop at the first) and returns how many
// were wanted. Nothing is found when the API is incomplete or the interface set cannot be made;
// an interface that fails any step is skipped silently.
int SearchInterfaces(const HidApi& api, const GUID& interfaceClass, const SearchRequest& request,
                     const std::function<void(const FoundInterface&)>& action);

// The hardware IDs that the system lists for a device node, read within the bytes it returned.
IdList ReadHardwareIds(const HidApi& api, HDEVINFO set, SP_DEVINFO_DATA& devInfo);

}  // namespace hid
