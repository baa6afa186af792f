/*
 * Decodes a registry multi-string into separate strings, building each UTF-16 unit from two
 * little-endian bytes.
 */
#include "hid/multi_string.h"

namespace hid {

std::vector<std::u16string> ParseMultiString(const std::uint8_t* data, std::size_t size) {
  std::vector<std::u16string> out;
  if (data == nullptr) return out;
  const std::size_t units = size / 2;
  std::u16string current;
  for (std::size_t i = 0; i < units; ++i) {
    // The bytes 0x41 0x00 give u'A'; a size of 5 gives 2 units, so the odd last byte is never
    // read.
    const char16_t c = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    if (c != 0) {
      current.push_back(c);
      continue;
    }
    // Two zeros in a row (or a zero at the start) end the list, so anything after the empty string
    // is ignored.
    if (current.empty()) return out;  // the empty string ends the list
    out.push_back(std::move(current));
    current.clear();
  }
  // A last string without its terminator is still kept.
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

}  // namespace hid
