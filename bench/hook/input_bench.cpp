// What the keyboard hook costs. In a Wine session (uiHook.dll lies beside the program):
//   wine hook_bench.exe latency [keys]   time from SendInput to WM_KEYDOWN at a window, without
//                                        a hook (the platform's floor) and with the hook
//                                        component's keyboard hook and a handler (default 2000)
//   wine hook_bench.exe idle [seconds]   wake-ups, while no input comes, of a thread holding
//                                        both hooks, of the component's worker, and of a bare
//                                        message-loop thread beside them (default 60)
// The hook component runs on a thread of its own, as it would in a program other than the one
// whose window gets the key.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <thread>
#include <vector>

#include "hook/win32_hook.h"
#include "bench_timing.h"

namespace {

using bench::Now;

LRESULT CALLBACK BareKeyboardProc(int code, WPARAM wparam, LPARAM lparam) {
  return ::CallNextHookEx(nullptr, code, wparam, lparam);
}

enum class Hooks { kNone, kBare, kComponent };

// A message loop on its own thread, until told to end, with no hook, with a bare low-level
// keyboard hook of its own, or with the hook component's keyboard and mouse hooks.
class HookThread {
 public:
  explicit HookThread(Hooks hooks) : withHooks_(hooks) {
    ready_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this] { Run(); });
    ::WaitForSingleObject(ready_, INFINITE);
  }
  ~HookThread() {
    ::PostThreadMessageW(id_, WM_QUIT, 0, 0);
    thread_.join();
    ::CloseHandle(ready_);
  }
  bool loaded() const { return loaded_; }
  std::uint64_t wakeups() const { return wakeups_.load(); }
  std::uint64_t keys() const { return keys_.load(); }

 private:
  void Run() {
    id_ = ::GetCurrentThreadId();
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, before anyone posts
    std::unique_ptr<hook::TuiHook> hook;
    HHOOK bare = nullptr;
    if (withHooks_ == Hooks::kBare) {
      bare = ::SetWindowsHookExW(WH_KEYBOARD_LL, &BareKeyboardProc, ::GetModuleHandleW(nullptr), 0);
      loaded_ = bare != nullptr;
    }
    if (withHooks_ == Hooks::kComponent) {
      hook = hook::CreateWin32Hook();
      loaded_ = hook->DLLLoaded();
      hook->OnHookKeyboardAllKey = [this](int, int, int, bool&, std::uint32_t) { ++keys_; };
      hook->OnHookMouseAllButton = [](hook::TMouseButtons, int, std::int16_t, bool&) {};
      hook->StartHookKeyboard();
      hook->StartHookMouse();
    }
    ::SetEvent(ready_);
    for (;;) {
      // Counts every return from the wait: hook calls are served inside it as well.
      const DWORD r =
          ::MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      ++wakeups_;
      if (r == WAIT_FAILED) break;
      bool quit = false;
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) quit = true;
        ::DispatchMessageW(&msg);
      }
      if (quit) break;
    }
    hook.reset();
    if (bare) ::UnhookWindowsHookEx(bare);
  }

  Hooks withHooks_;
  bool loaded_ = false;
  HANDLE ready_ = nullptr;
  DWORD id_ = 0;
  std::atomic<std::uint64_t> wakeups_{0};
  std::atomic<std::uint64_t> keys_{0};
  std::thread thread_;
};

// The window the keys go to, on the main thread.
struct Target {
  HWND hwnd = nullptr;
  LONGLONG arrived = 0;
  bool down = false;
  bool up = false;

  static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<Target*>(::GetWindowLongPtrW(w, GWLP_USERDATA));
    if (self && m == WM_KEYDOWN) {
      self->arrived = Now();
      self->down = true;
      return 0;
    }
    if (self && m == WM_KEYUP) {
      self->up = true;
      return 0;
    }
    return ::DefWindowProcW(w, m, wp, lp);
  }
  Target() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"HookBenchTarget";
    ::RegisterClassExW(&wc);
    hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"hook bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                             0, 0, 300, 200, nullptr, nullptr, wc.hInstance, nullptr);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetForegroundWindow(hwnd);
    ::SetFocus(hwnd);
  }
  ~Target() { ::DestroyWindow(hwnd); }

  // Pumps until `flag` is set; false after 5 s without it.
  bool PumpUntil(const bool& flag) {
    const ULONGLONG end = ::GetTickCount64() + 5000;
    while (!flag) {
      MSG msg;
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
      if (flag) break;
      if (::GetTickCount64() > end) return false;
      ::MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    return true;
  }
};

struct Figures {
  double median;
  double p99;
  int lost;
};

Figures MeasureKeys(Target& target, int keys) {
  std::vector<double> samples;
  samples.reserve(static_cast<std::size_t>(keys));
  int lost = 0;
  INPUT in[2]{};
  for (auto& i : in) {
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = 'A';
    i.ki.wScan = 0x1E;
  }
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  for (int k = 0; k < keys; ++k) {
    target.down = target.up = false;
    const LONGLONG sent = Now();
    ::SendInput(1, &in[0], sizeof(INPUT));
    if (!target.PumpUntil(target.down)) {
      ++lost;
      continue;
    }
    samples.push_back(bench::TicksToUs(target.arrived - sent));
    ::SendInput(1, &in[1], sizeof(INPUT));
    target.PumpUntil(target.up);
  }
  return {bench::Percentile(samples, 0.5), bench::Percentile(samples, 0.99), lost};
}

int Latency(int keys) {
  Target target;
  // Warm-up, so that neither run pays for first-time set-up.
  MeasureKeys(target, 50);
  const Figures floor = MeasureKeys(target, keys);
  Figures bare{};
  {
    HookThread hooks(Hooks::kBare);
    MeasureKeys(target, 50);
    bare = MeasureKeys(target, keys);
  }
  Figures hooked{};
  std::uint64_t seen = 0;
  {
    HookThread hooks(Hooks::kComponent);
    if (!hooks.loaded()) {
      std::fprintf(stderr, "uiHook.dll not loaded: it must lie beside the program\n");
      return 1;
    }
    MeasureKeys(target, 50);
    hooked = MeasureKeys(target, keys);
    seen = hooks.keys();
  }
  std::printf("keys per run: %d\n", keys);
  std::printf("without hook (floor): median %.1f us, p99 %.1f us, lost %d\n", floor.median,
              floor.p99, floor.lost);
  std::printf("bare low-level hook:  median %.1f us, p99 %.1f us, lost %d\n", bare.median, bare.p99,
              bare.lost);
  std::printf("with hook + handler:  median %.1f us, p99 %.1f us, lost %d\n", hooked.median,
              hooked.p99, hooked.lost);
  std::printf("added by the hook:    median %.1f us, p99 %.1f us (over no hook)\n",
              hooked.median - floor.median, hooked.p99 - floor.p99);
  std::printf("                      median %.1f us, p99 %.1f us (over a bare hook)\n",
              hooked.median - bare.median, hooked.p99 - bare.p99);
  std::printf("events seen by the handler: %llu (2 per key incl. warm-up)\n",
              static_cast<unsigned long long>(seen));
  return 0;
}

int Idle(int seconds) {
  HookThread hooks(Hooks::kComponent);
  HookThread bare(Hooks::kNone);
  if (!hooks.loaded()) {
    std::fprintf(stderr, "uiHook.dll not loaded: it must lie beside the program\n");
    return 1;
  }
  ::Sleep(1000);  // let start-up settle
  const auto hookBefore = hooks.wakeups();
  const auto bareBefore = bare.wakeups();
  const auto workerBefore = hook::HookWorkerWakeups();
  ::Sleep(static_cast<DWORD>(seconds) * 1000);
  std::printf("idle for %d s, no input:\n", seconds);
  std::printf("  thread holding both hooks: %llu wake-ups\n",
              static_cast<unsigned long long>(hooks.wakeups() - hookBefore));
  std::printf("  hook component's worker:   %llu wake-ups\n",
              static_cast<unsigned long long>(hook::HookWorkerWakeups() - workerBefore));
  std::printf("  bare message loop (floor): %llu wake-ups\n",
              static_cast<unsigned long long>(bare.wakeups() - bareBefore));
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool idle = argc > 1 && std::wcscmp(argv[1], L"idle") == 0;
  const int n = argc > 2 ? std::max(1, _wtoi(argv[2])) : (idle ? 60 : 2000);
  return idle ? Idle(n) : Latency(n);
}
