// The client end of the emulator's control pipe, used by its command line and by the
// replacement libraries inside the program under test.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "protocol.h"

namespace mouse_emu {

// The one control pipe of the emulator serving this session.
inline constexpr wchar_t kControlPipe[] = L"\\\\.\\pipe\\mouse-emu-control";
// Device paths are pipe names below this prefix.
inline constexpr char kDevicePathPrefix[] = "\\\\.\\pipe\\mouse-emu#";

// Opens a connection to the control pipe (overlapped, message read mode); an invalid handle
// when no emulator serves the session.
HANDLE ConnectControl(DWORD timeoutMs);

// Writes one message and/or reads one, with a time limit; false on failure or timeout.
bool WriteMessage(HANDLE pipe, const std::string& message, DWORD timeoutMs);
std::optional<std::string> ReadMessage(HANDLE pipe, DWORD timeoutMs, HANDLE wake = nullptr);

// One request on a fresh connection and its reply; nothing when no emulator answers.
std::optional<std::string> Transact(const std::string& request, DWORD timeoutMs = 5000);

// The server's interfaces ("list"); nothing when no emulator answers.
std::optional<std::vector<InterfaceInfo>> ListInterfaces();

}  // namespace mouse_emu
