// The usage pair that selects a HID top-level collection.
#pragma once

#include <cstdint>

namespace hid {

// Same layout as the Windows HID usage-and-page pair; as one 32-bit value, Usage is the low
// half and UsagePage the high half.
struct USAGE_AND_PAGE {
  std::uint16_t Usage;
  std::uint16_t UsagePage;
};
static_assert(sizeof(USAGE_AND_PAGE) == 4, "USAGE_AND_PAGE is 4 bytes");

inline bool operator==(USAGE_AND_PAGE a, USAGE_AND_PAGE b) {
  return a.Usage == b.Usage && a.UsagePage == b.UsagePage;
}

// The mouse's vendor interface.
inline constexpr USAGE_AND_PAGE kVendorUsageAndPage{0x0001, 0xFFA0};

// Process-wide pair that the monitor opens; zero until the profile manager sets it at start-up.
extern USAGE_AND_PAGE DeviceUsageAndPage;

}  // namespace hid
