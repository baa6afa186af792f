// UTF-8 and UTF-16, the two encodings the program's texts travel in. The strict conversions
// refuse what is not the encoding (files a user edits are checked with them); the lenient ones
// never fail and put U+FFFD for what cannot be converted (error and trace texts, which must
// come through whatever they hold).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace base {

// Nothing for an unpaired surrogate.
std::optional<std::string> ToUtf8Strict(std::u16string_view text);
// Nothing for a malformed sequence, an overlong form, an encoded surrogate or a value beyond
// U+10FFFF.
std::optional<std::u16string> FromUtf8Strict(std::string_view text);

// An unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
// Every invalid sequence becomes U+FFFD.
std::u16string FromUtf8(std::string_view text);

}  // namespace base
