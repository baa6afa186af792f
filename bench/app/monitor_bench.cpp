// The whole monitor under load and at rest, with the emulated mouse:
//   monitor_bench.exe [presses] [idle seconds]
// Run under Wine with the test environment (scripts/wine-env.sh, the mouse libraries installed
// for ZEZURAZ.EXE); bench/app/monitor_idle.sh runs it and reads the per-thread figures of the
// monitor's process from /proc during the idle phase. Prints
//   - the time from a button report leaving the emulated mouse until the monitor's trace of the
//     finished microphone toggle arrives (median, 99th percentile, maximum),
//   - "idle start" / "idle end" around the idle phase (mouse connected, no reports).
// Beside the monitor it starts floor_window.exe (from its own folder) the same way, which runs
// until the end: the floor for the memory figure that monitor_idle.sh reads from /proc. (Wine
// reports no private memory of a process, so this program prints none.)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_timing.h"
#include "win32_monitor_process.h"
#include "monitor_settings.h"
#include "support/win32_debug_output_listener.h"
#include "support/win32_emulated_mouse.h"
#include "win32/module_path.h"

namespace {}  // namespace

int main(int argc, char** argv) {
  const int presses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
  const int idleSeconds = argc > 2 ? std::max(0, std::atoi(argv[2])) : 60;

  mouse_emu::Server mouse;
  test_support::DebugOutputListener traces;
  if (!mouse.running() || !traces.listening()) {
    std::fprintf(stderr, "the emulated mouse or the debug output is taken\n");
    return 1;
  }
  apptest::MonitorProcess monitor({/*withConfigProgram=*/false});
  apptest::WriteAllSettings(monitor.RegFolder(), 2, apptest::kEnglishLanguage);
  apptest::WriteProfileGroup(monitor.RegFolder(), 2);
  apptest::WriteProfile(monitor.RegFolder(), 2, {{5, 28}});
  if (!monitor.Start() || !traces.WaitFor(L"Mouse opened: 1 reader(s)", 15000)) {
    std::fprintf(stderr, "the monitor did not open the mouse\n");
    return 1;
  }
  const DWORD pid = monitor.process().id();
  // Started as MonitorProcess starts the monitor: CreateProcess, the temporary folder current.
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  apptest::Process floor =
      apptest::Process::Start(win32::ProgramFolder() + L"floor_window.exe", L"", temp);
  if (!floor.valid()) {
    std::fprintf(stderr, "floor_window.exe did not start\n");
    return 1;
  }
  struct EndOnExit {
    apptest::Process& process;
    ~EndOnExit() { process.Kill(); }
  } endFloor{floor};

  std::vector<double> times;
  for (int i = 0; i < presses; ++i) {
    const bench::Stopwatch watch;
    mouse.SendInputReport(0, mouse_emu::ButtonReport(5));
    // "Microphone muted" / "Microphone unmuted" is written once the new state is set.
    if (!traces.WaitFor(L"Microphone ", 5000, static_cast<std::size_t>(i) + 1)) {
      std::fprintf(stderr, "press %d was not toggled\n", i);
      return 1;
    }
    times.push_back(watch.ElapsedMs());
    mouse.SendInputReport(0, mouse_emu::ButtonReleaseReport());
    ::Sleep(5);
  }
  std::printf("report to finished toggle, %d presses: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
              presses, bench::Percentile(times, 0.5), bench::Percentile(times, 0.99),
              bench::Percentile(times, 1.0));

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
