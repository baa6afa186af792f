// One monitor per user session.
#pragma once

#include <optional>
#include <string>

#include "win32/handle.h"

namespace app {

// Holds the session's named mutex for the life of the monitor. The mutex is created owned by
// this process and released when the object goes away.
class SingleInstance {
 public:
  // The holder of the mutex `name`, or nothing when another process already holds it (then the
  // caller ends at once and quietly).
  static std::optional<SingleInstance> Acquire(const std::wstring& name);

  SingleInstance(SingleInstance&&) = default;
  SingleInstance& operator=(SingleInstance&&) = default;
  ~SingleInstance();

 private:
  explicit SingleInstance(win32::UniqueHandle mutex) : mutex_(std::move(mutex)) {}
  win32::UniqueHandle mutex_;
};

}  // namespace app
