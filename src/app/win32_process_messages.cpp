/*
 * Drains every message already queued for the calling thread without blocking, and the two wait
 * helpers follow that with a fixed sleep.
 */
#include "app/win32_process_messages.h"

#include <windows.h>

namespace app {

void ProcessMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // PostQuitMessage makes WM_QUIT arrive again with the same exit code, and returning leaves any
    // later messages for the main loop.
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

void ProcessMessageAndSleep10ms() {
  ProcessMessages();
  ::Sleep(10);
}

void ProcessMessageAndSleep50ms() {
  ProcessMessages();
  ::Sleep(50);
}

}  // namespace app
