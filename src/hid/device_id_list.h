// The hardware IDs configured in the "IncludeHIDDeviceList" section of the options file.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hid {

inline constexpr char16_t kIncludeHidDeviceListSection[] = u"IncludeHIDDeviceList";
inline constexpr int kMaxConfiguredIds = 101;

// Reads the keys id1, id2, ... id101 through `lookup` (a missing key gives an empty string) and
// keeps the values in key order, unchanged. The first empty value ends the list, so a gap in the
// numbering drops every later key.
std::vector<std::u16string> ReadConfiguredIds(
    const std::function<std::u16string(std::u16string_view key)>& lookup);

}  // namespace hid
