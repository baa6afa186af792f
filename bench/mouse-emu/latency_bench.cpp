// How long an emulated input report takes from the emulator to a completed overlapped read:
// the emulator streams reports stamped with the performance counter ("stream"), one reader
// waits alertably for each (ReadFileEx + SleepEx) and takes the difference on completion.
// Prints median, 90th/99th percentile and maximum per rate.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench_timing.h"
#include "default_mouse.h"
#include "protocol.h"
#include "server.h"

namespace {

struct Reader {
  HANDLE pipe = INVALID_HANDLE_VALUE;
  std::uint8_t buffer[8] = {};
  OVERLAPPED ov{};
  std::vector<double> latenciesUs;
  std::atomic<bool> stop{false};
};

void CALLBACK Done(DWORD error, DWORD bytes, OVERLAPPED* ov) {
  auto* r = static_cast<Reader*>(ov->hEvent);
  if (error != 0 || bytes != 8) {
    r->stop = true;
    return;
  }
  const auto sent = mouse_emu::ReportTimestamp(mouse_emu::Bytes(r->buffer, r->buffer + 8));
  const std::uint64_t nowLow = static_cast<std::uint64_t>(bench::Now()) & ((1ull << 56) - 1);
  r->latenciesUs.push_back(bench::TicksToUs(static_cast<LONGLONG>(nowLow - *sent)));
}

void Read(Reader* r) {
  while (!r->stop) {
    r->ov = OVERLAPPED{};
    r->ov.hEvent = r;
    if (!::ReadFileEx(r->pipe, r->buffer, sizeof r->buffer, &r->ov, Done)) break;
    ::SleepEx(INFINITE, TRUE);
  }
}

}  // namespace

int main() {
  mouse_emu::Server server(mouse_emu::DefaultMouse());
  if (!server.running()) {
    std::fprintf(stderr, "cannot start the emulator\n");
    return 1;
  }
  const std::string path = server.Interfaces()[0].devicePath;
  std::printf("reports: emulator -> completed ReadFileEx (us)\n");
  std::printf("%8s %7s %9s %9s %9s %9s %10s\n", "rate/s", "count", "median", "p90", "p99", "max",
              "sent/s");
  for (const auto& [rate, count] :
       {std::pair{125u, 500u}, {500u, 2000u}, {1000u, 3000u}, {4000u, 8000u}}) {
    Reader r;
    r.pipe = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
    if (r.pipe == INVALID_HANDLE_VALUE) return 1;
    server.WaitForOpenHandles(0, 1, 2000);
    std::thread reader(Read, &r);
    const std::string reply =
        server.Execute("stream 0 " + std::to_string(count) + " " + std::to_string(rate) + " 9");
    // "ok <delivered> <elapsed us> <frequency>"
    const auto words = mouse_emu::SplitWords(reply);
    const double elapsedUs = words.size() == 4 ? std::stod(std::string(words[2])) : 0;
    ::Sleep(200);  // the last reports complete
    r.stop = true;
    ::CancelIoEx(r.pipe, nullptr);
    reader.join();
    ::CloseHandle(r.pipe);
    server.WaitForOpenHandles(0, 0, 2000);
    std::printf("%8u %7zu %9.0f %9.0f %9.0f %9.0f %10.0f\n", rate, r.latenciesUs.size(),
                bench::Percentile(r.latenciesUs, 0.5), bench::Percentile(r.latenciesUs, 0.9),
                bench::Percentile(r.latenciesUs, 0.99), bench::Percentile(r.latenciesUs, 1.0),
                elapsedUs > 0 ? count * 1e6 / elapsedUs : 0);
  }
  return 0;
}
