/*
 * Turns successive sets of pressed button usages into one press or release event.
 * UsageListDifference compares two zero-terminated lists of equal fixed length in both directions.
 * ButtonTracker keeps the previous and current lists and both result buffers, all sized once; each
 * Update copies the new usages in, diffs them against the last report and swaps the two lists, so
 * calls must come in report order for one interface.
 */
#include "hid/button_tracker.h"

#include <algorithm>

namespace hid {

namespace {

// Entries before the first zero (at most `length`).
std::size_t UsedLength(const std::uint16_t* list, std::size_t length) {
  // A usage of zero in the data ends the list early, since zero is the terminator.
  return static_cast<std::size_t>(std::find(list, list + length, std::uint16_t{0}) - list);
}

// Appends to `out` each of `from` that is not in `other`; zeroes the rest of `out`.
void Missing(const std::uint16_t* from, std::size_t fromLength, const std::uint16_t* other,
             std::size_t otherLength, std::uint16_t* out, std::size_t length) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < fromLength; ++i) {
    // Each entry is searched in the whole other list, keeping `from`'s order; for short button
    // lists that costs little.
    if (std::find(other, other + otherLength, from[i]) == other + otherLength) out[n++] = from[i];
  }
  std::fill(out + n, out + length, std::uint16_t{0});
}

}  // namespace

void UsageListDifference(const std::uint16_t* previous, const std::uint16_t* current,
                         std::uint16_t* breaks, std::uint16_t* makes, std::size_t length) {
  // Only the used parts are compared, so trailing zeros never count as usages.
  const std::size_t p = UsedLength(previous, length);
  const std::size_t c = UsedLength(current, length);
  Missing(previous, p, current, c, breaks, length);
  Missing(current, c, previous, p, makes, length);
}

ButtonTracker::ButtonTracker(std::size_t maxUsages)
    : previous_(maxUsages), current_(maxUsages), breaks_(maxUsages), makes_(maxUsages) {}

std::uint32_t ButtonTracker::Update(const std::uint16_t* down, std::size_t count) {
  const std::size_t n = previous_.size();
  if (n == 0) return 0;
  // Extra usages beyond the tracker's size are dropped, never written past the buffers.
  count = std::min(count, n);
  std::copy(down, down + count, current_.begin());
  std::fill(current_.begin() + static_cast<std::ptrdiff_t>(count), current_.end(),
            std::uint16_t{0});
  UsageListDifference(previous_.data(), current_.data(), breaks_.data(), makes_.data(), n);
  // The new report becomes the previous one; the old previous buffer is overwritten by the next
  // call.
  previous_.swap(current_);
  // Previous {4, 7} and now {7, 9}: breaks {4} and makes {9}, so the result is 4; a release wins
  // over a press.
  if (breaks_[0] != 0) return breaks_[0];
  // Previous {4} and now {4, 9}: no break, makes {9}, so the result is 9 << 16 = 0x00090000.
  if (makes_[0] != 0) return static_cast<std::uint32_t>(makes_[0]) << 16;
  return 0;
}

}  // namespace hid
