// Device-change notices as the system sends them when a HID interface comes or goes.
#pragma once

#include <windows.h>

#include <string>

namespace mouse_emu {

// Sends WM_DEVICECHANGE `event` (DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE) with a
// DEV_BROADCAST_DEVICEINTERFACE_W of the HID interface class naming `devicePath` to every
// top-level window, waiting for each (at most 2 s a window).
void SendInterfaceNotice(WPARAM event, const std::wstring& devicePath);
// WM_DEVICECHANGE DBT_DEVNODES_CHANGED to every top-level window.
void SendNodesChanged();

}  // namespace mouse_emu
