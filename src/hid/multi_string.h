// Lists of zero-terminated wide strings, as the device registry properties return them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hid {

// Splits the `size` bytes that a property read actually returned into its strings: zero-terminated
// UTF-16LE strings one after another, ended by an empty one. Nothing beyond `size` is read; a last
// string without its terminator ends at the data's end, and an odd trailing byte is ignored.
std::vector<std::u16string> ParseMultiString(const std::uint8_t* data, std::size_t size);

}  // namespace hid
