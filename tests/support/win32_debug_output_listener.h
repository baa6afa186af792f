// What the processes of the Wine session write to the debugger output, for tests that watch
// another process's traces.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace test_support {

// Collects what every process of the Wine session writes with OutputDebugStringW/A (the
// system's debug-output buffer protocol) while the object lives. Only one collector can
// serve a session at a time.
class DebugOutputListener {
 public:
  DebugOutputListener();
  ~DebugOutputListener();
  DebugOutputListener(const DebugOutputListener&) = delete;
  DebugOutputListener& operator=(const DebugOutputListener&) = delete;

  // False when the debug-output buffer could not be claimed (another collector runs).
  bool listening() const;

  struct Line {
    DWORD pid;
    std::wstring text;  // without a trailing line break
  };
  std::vector<Line> Lines() const;
  // Number of texts so far that contain `part`.
  std::size_t Count(const std::wstring& part) const;
  // Waits until at least `count` texts containing `part` have arrived; false on timeout.
  bool WaitFor(const std::wstring& part, DWORD timeoutMs, std::size_t count = 1) const;
  void Clear();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace test_support
