// Which HID interfaces an operation wants, judged by the hardware IDs of their device node.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hid {

using IdList = std::vector<std::u16string>;

// Case-insensitive comparison of whole IDs. Hardware IDs are ASCII; other code units compare
// as they stand.
bool SameId(std::u16string_view a, std::u16string_view b);

// True when `id` equals one of `hardwareIds` entirely (no prefix or pattern matching).
bool HasId(const IdList& hardwareIds, std::u16string_view id);

// True when any of `configured` is among `hardwareIds`.
bool HasAnyId(const IdList& hardwareIds, const IdList& configured);

// Reading: an empty configured list takes every interface; otherwise "*" asks for any configured
// ID and anything else for that exact ID (so an empty `hidId` then matches nothing).
bool ReadRuleMatches(const IdList& configured, const IdList& hardwareIds,
                     std::u16string_view hidId);

// Transfers: an explicit ID (neither empty nor "*") must be among the hardware IDs, whatever the
// configured list holds; otherwise the configured list decides, and an empty one takes every
// interface.
bool TransferRuleMatches(const IdList& configured, const IdList& hardwareIds,
                         std::u16string_view deviceId);

}  // namespace hid
