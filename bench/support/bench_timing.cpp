/*
 * Reads the performance counter, converts ticks to microseconds using the frequency queried once
 * on first use, and picks percentiles by nearest rank from a sorted copy.
 */
#include "bench_timing.h"

#include <algorithm>
#include <cstddef>

namespace bench {

LONGLONG Now() {
  LARGE_INTEGER t;
  ::QueryPerformanceCounter(&t);
  return t.QuadPart;
}

LONGLONG TicksPerSecond() {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  return frequency;
}

double TicksToUs(LONGLONG ticks) {
  return static_cast<double>(ticks) * 1e6 / static_cast<double>(TicksPerSecond());
}

double Percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  // Rounds the rank to the nearest index. For example, p 0.9 over 11 samples gives rank 9.0, so
  // samples[9].
  const double rank = std::clamp(p, 0.0, 1.0) * static_cast<double>(samples.size() - 1);
  return samples[static_cast<std::size_t>(rank + 0.5)];
}

}  // namespace bench
