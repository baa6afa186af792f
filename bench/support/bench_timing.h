// Timing and order statistics shared by the benchmarks. Times come from the performance
// counter, the clock the emulated mouse stamps its reports with.
#pragma once

#include <windows.h>

#include <vector>

namespace bench {

// The performance counter now, in ticks.
LONGLONG Now();
LONGLONG TicksPerSecond();
double TicksToUs(LONGLONG ticks);
inline double TicksToMs(LONGLONG ticks) {
  return TicksToUs(ticks) / 1000.0;
}

// Time since construction or the last Restart.
class Stopwatch {
 public:
  Stopwatch() : start_(Now()) {}
  void Restart() { start_ = Now(); }
  double ElapsedUs() const { return TicksToUs(Now() - start_); }
  double ElapsedMs() const { return TicksToMs(Now() - start_); }

 private:
  LONGLONG start_;
};

// The sample at fraction `p` of the sorted samples (0 the minimum, 0.5 the median, 1 the
// maximum), by nearest rank; 0 when there are none.
double Percentile(std::vector<double> samples, double p);

}  // namespace bench
