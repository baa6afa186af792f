#include "app/win32_single_instance.h"

#include <windows.h>

namespace app {

std::optional<SingleInstance> SingleInstance::Acquire(const std::wstring& name) {
  if (win32::UniqueHandle existing{::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, name.c_str())}) {
    return std::nullopt;
  }
  win32::UniqueHandle mutex{::CreateMutexW(nullptr, TRUE, name.c_str())};
  // Two starts at the same moment can both miss the mutex above; the one whose create finds it
  // already there (or may not touch it) is the second instance.
  const DWORD error = ::GetLastError();
  if (error == ERROR_ALREADY_EXISTS || (!mutex && error == ERROR_ACCESS_DENIED)) {
    return std::nullopt;
  }
  // Any other failure to create the mutex does not keep the monitor from running.
  return SingleInstance(std::move(mutex));
}

SingleInstance::~SingleInstance() {
  if (mutex_) ::ReleaseMutex(mutex_.get());
}

}  // namespace app
