#include "control_client.h"

#include "win32/handle.h"

namespace mouse_emu {
namespace {

constexpr std::size_t kMaxMessage = 1 << 20;

// Waits for an overlapped operation; cancels it on timeout or when `wake` is signalled.
bool Finish(HANDLE pipe, OVERLAPPED& ov, BOOL started, DWORD timeoutMs, HANDLE wake, DWORD* bytes,
            DWORD* error) {
  *error = 0;
  const DWORD e = started ? ERROR_SUCCESS : ::GetLastError();
  if (e != ERROR_SUCCESS && e != ERROR_IO_PENDING && e != ERROR_MORE_DATA) {
    *error = e;
    return false;
  }
  // A message longer than the buffer: the part read is counted by GetOverlappedResult below,
  // which fails with ERROR_MORE_DATA again.
  if (e == ERROR_IO_PENDING) {
    HANDLE events[2] = {ov.hEvent, wake};
    const DWORD n = wake ? 2 : 1;
    const DWORD w = ::WaitForMultipleObjects(n, events, FALSE, timeoutMs);
    if (w != WAIT_OBJECT_0) ::CancelIoEx(pipe, &ov);
  }
  if (!::GetOverlappedResult(pipe, &ov, bytes, TRUE)) {
    *error = ::GetLastError();
    return false;
  }
  return true;
}

}  // namespace

HANDLE ConnectControl(DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    HANDLE h = ::CreateFileW(kControlPipe, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OVERLAPPED, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      DWORD mode = PIPE_READMODE_MESSAGE;
      ::SetNamedPipeHandleState(h, &mode, nullptr, nullptr);
      return h;
    }
    // All listening instances taken: wait for the server to offer the next one.
    const DWORD elapsed = ::GetTickCount() - start;
    if (::GetLastError() != ERROR_PIPE_BUSY || elapsed >= timeoutMs ||
        !::WaitNamedPipeW(kControlPipe, timeoutMs - elapsed)) {
      return INVALID_HANDLE_VALUE;
    }
  }
}

bool WriteMessage(HANDLE pipe, const std::string& message, DWORD timeoutMs) {
  win32::UniqueHandle ev(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!ev) return false;
  OVERLAPPED ov{};
  ov.hEvent = ev.get();
  DWORD bytes = 0, error = 0;
  const BOOL ok =
      ::WriteFile(pipe, message.data(), static_cast<DWORD>(message.size()), nullptr, &ov);
  return Finish(pipe, ov, ok, timeoutMs, nullptr, &bytes, &error) && bytes == message.size();
}

std::optional<std::string> ReadMessage(HANDLE pipe, DWORD timeoutMs, HANDLE wake) {
  win32::UniqueHandle ev(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!ev) return std::nullopt;
  std::string message;
  char buffer[4096];
  for (;;) {
    OVERLAPPED ov{};
    ov.hEvent = ev.get();
    ::ResetEvent(ev.get());
    DWORD bytes = 0, error = 0;
    const BOOL ok = ::ReadFile(pipe, buffer, sizeof buffer, nullptr, &ov);
    const bool done = Finish(pipe, ov, ok, timeoutMs, wake, &bytes, &error);
    if (!done && error != ERROR_MORE_DATA) return std::nullopt;
    if (message.size() + bytes > kMaxMessage) return std::nullopt;  // no peer needs more
    message.append(buffer, bytes);
    if (done) return message;
  }
}

std::optional<std::string> Transact(const std::string& request, DWORD timeoutMs) {
  win32::UniqueHandle pipe(ConnectControl(timeoutMs));
  if (!pipe) return std::nullopt;
  if (!WriteMessage(pipe.get(), request, timeoutMs)) return std::nullopt;
  return ReadMessage(pipe.get(), timeoutMs);
}

std::optional<std::vector<InterfaceInfo>> ListInterfaces() {
  const auto reply = Transact("list");
  if (!reply) return std::nullopt;
  const auto lines = SplitLines(*reply);
  if (lines.empty() || lines[0] != "ok") return std::nullopt;
  std::vector<InterfaceInfo> list;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    auto info = ParseInterface(lines[i]);
    if (!info) return std::nullopt;
    list.push_back(std::move(*info));
  }
  return list;
}

}  // namespace mouse_emu
