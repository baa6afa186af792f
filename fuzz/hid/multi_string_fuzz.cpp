// Property data as a device driver might return it: any bytes, any length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "hid/id_rules.h"
#include "hid/multi_string.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exactly sized copy, so that any read beyond the returned bytes is caught.
  std::vector<std::uint8_t> bytes(data, data + size);
  const auto ids = hid::ParseMultiString(bytes.data(), bytes.size());
  std::size_t units = 0;
  for (const auto& id : ids) {
    if (id.empty()) std::abort();  // the empty string ends the list and is never an ID
    units += id.size() + 1;
  }
  if (units > size / 2 + 1) std::abort();
  if (!ids.empty() && !hid::HasId(ids, ids.front())) std::abort();
  return 0;
}
