/*
 * Builds the keys id1 to id101 in turn and keeps lookup's values until the first empty one.
 */
#include "hid/device_id_list.h"

namespace hid {

std::vector<std::u16string> ReadConfiguredIds(
    const std::function<std::u16string(std::u16string_view key)>& lookup) {
  std::vector<std::u16string> ids;
  for (int n = 1; n <= kMaxConfiguredIds; ++n) {
    // to_string gives ASCII digits, so appending them one by one to the UTF-16 key is exact.
    const std::string digits = std::to_string(n);
    std::u16string key = u"id";
    key.append(digits.begin(), digits.end());
    std::u16string value = lookup(key);
    if (value.empty()) break;
    ids.push_back(std::move(value));
  }
  return ids;
}

}  // namespace hid
