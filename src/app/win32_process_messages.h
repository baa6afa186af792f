// Short waits on the main thread that keep the window responsive.
#pragma once

namespace app {

// Handles every message waiting in the calling thread's queue. A quit request met here is put
// back, so the main message loop still ends on it.
void ProcessMessages();

// Processes pending messages, then sleeps. Handlers that call these can be re-entered by the
// messages they process.
void ProcessMessageAndSleep10ms();
void ProcessMessageAndSleep50ms();

}  // namespace app
