// The hook component on Windows: the hook library "uiHook.dll" from the program's own folder, a
// worker thread that waits on a stop and a data event, and the hand-off of its work to the
// component's thread.
#pragma once

#include <memory>

#include "hook/component.h"

namespace hook {

// Makes a hook component on the calling thread, which must run a message loop. The library is
// loaded once per process and shared by every component; a missing library is reported once per
// process with a message box, and the component then works without hooks.
std::unique_ptr<TuiHook> CreateWin32Hook(void* owner = nullptr);

// How often the workers of all hook components have woken from their wait (diagnostics: an idle
// worker never wakes).
std::uint64_t HookWorkerWakeups();

}  // namespace hook
