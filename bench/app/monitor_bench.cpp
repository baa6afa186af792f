// The whole monitor under load and at rest, with the emulated mouse:
//   monitor_bench.exe [presses] [idle seconds]
// Run under Wine with the test environment (scripts/wine-env.sh, the mouse libraries installed
// for ZEZURAZ.EXE); bench/app/monitor_idle.sh runs it and reads the per-thread figures of the
// monitor's process from /proc during the idle phase. Prints
//   - the time from a button report leaving the emulated mouse until the monitor's trace of the
//     finished microphone toggle arrives (median, 99th percentile, maximum),
//   - the monitor's private memory after start and after the presses,
//   - "idle start" / "idle end" around the idle phase (mouse connected, no reports).
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "monitor_process.h"
#include "monitor_settings.h"
#include "support/emulated_mouse.h"

namespace {

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  static const double frequency = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  return static_cast<double>(to.QuadPart - from.QuadPart) * 1e3 / frequency;
}

double PrivateMegabytes(DWORD pid) {
  HANDLE process = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (!process) return -1;
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  const BOOL ok = ::GetProcessMemoryInfo(
      process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
  ::CloseHandle(process);
  return ok ? static_cast<double>(counters.PrivateUsage) / (1024.0 * 1024.0) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int presses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
  const int idleSeconds = argc > 2 ? std::max(0, std::atoi(argv[2])) : 60;

  test_support::EmulatedMouse mouse;
  test_support::DebugOutputListener traces;
  if (!mouse.running() || !traces.listening()) {
    std::fprintf(stderr, "the emulated mouse or the debug output is taken\n");
    return 1;
  }
  apptest::MonitorProcess monitor({/*with_config_program=*/false});
  apptest::WriteAllSettings(monitor.RegFolder(), 2, apptest::kEnglishLanguage);
  apptest::WriteProfileGroup(monitor.RegFolder(), 2);
  apptest::WriteProfile(monitor.RegFolder(), 2, {{5, 28}});
  if (!monitor.Start() || !traces.WaitFor(L"Mouse opened: 1 reader(s)", 15000)) {
    std::fprintf(stderr, "the monitor did not open the mouse\n");
    return 1;
  }
  const DWORD pid = monitor.process().id();
  ::Sleep(500);
  std::printf("private memory after start: %.2f MB\n", PrivateMegabytes(pid));

  std::vector<double> times;
  for (int i = 0; i < presses; ++i) {
    LARGE_INTEGER a, b;
    ::QueryPerformanceCounter(&a);
    mouse.SendInputReport(0, test_support::ButtonReport(5));
    // "Microphone muted" / "Microphone unmuted" is written once the new state is set.
    if (!traces.WaitFor(L"Microphone ", 5000, static_cast<std::size_t>(i) + 1)) {
      std::fprintf(stderr, "press %d was not toggled\n", i);
      return 1;
    }
    ::QueryPerformanceCounter(&b);
    times.push_back(Milliseconds(a, b));
    mouse.SendInputReport(0, test_support::ButtonReleaseReport());
    ::Sleep(5);
  }
  std::sort(times.begin(), times.end());
  const auto at = [&](double q) {
    return times[std::min(times.size() - 1, static_cast<std::size_t>(q * times.size()))];
  };
  std::printf("report to finished toggle, %d presses: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
              presses, at(0.5), at(0.99), times.back());
  std::printf("private memory after the presses: %.2f MB\n", PrivateMegabytes(pid));

  if (idleSeconds > 0) {
    traces.Clear();
    std::printf("idle start %lu\n", static_cast<unsigned long>(pid));
    std::fflush(stdout);
    ::Sleep(static_cast<DWORD>(idleSeconds) * 1000);
    std::printf("idle end: %zu traces from the monitor meanwhile\n", traces.Lines().size());
  }
  std::fflush(stdout);
  return 0;
}
