// Which button usage a report pressed or released, from the usages that are down now and those
// that were down after the previous report of the same interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hid {

// Usages in `previous` that are missing from `current` go to `breaks`, usages in `current` that
// are missing from `previous` go to `makes`. Each list ends at its first zero or after `length`
// entries; the unused tail of `breaks` and `makes` is zeroed. All four lists hold `length` entries.
void UsageListDifference(const std::uint16_t* previous, const std::uint16_t* current,
                         std::uint16_t* breaks, std::uint16_t* makes, std::size_t length);

// Button state of one interface. Every list is sized once, so an update allocates nothing.
class ButtonTracker {
 public:
  // `maxUsages`: how many button usages one report of the interface can carry.
  explicit ButtonTracker(std::size_t maxUsages);

  std::size_t MaxUsages() const { return previous_.size(); }

  // Takes the usages that are down in a new report (at most MaxUsages() of them are considered)
  // and gives: the first released usage in the low 16 bits; else the first newly pressed usage in
  // the high 16 bits; else 0. A usage pressed in the same report as a release is not reported.
  std::uint32_t Update(const std::uint16_t* down, std::size_t count);

 private:
  std::vector<std::uint16_t> previous_, current_, breaks_, makes_;
};

}  // namespace hid
