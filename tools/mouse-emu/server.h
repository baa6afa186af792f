// The emulator: serves a set of HID interfaces as named pipes (one pipe name per interface,
// its device path) and answers the control pipe that the replacement libraries, the command
// line and tests talk through. Runs on threads of its own for its whole lifetime.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "protocol.h"

namespace mouse_emu {

// The path CreateFileW opens for interface `index` whose first hardware ID is `hardwareId`.
std::string MakeDevicePath(std::string_view hardwareId, std::uint32_t index);

class Server {
 public:
  // Indexes are assigned in order; an empty device path is made with MakeDevicePath.
  explicit Server(std::vector<InterfaceInfo> interfaces);
  // Stops serving: readers in other processes see their pending reads aborted, every handle
  // is disconnected and the threads are joined.
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // False when the descriptions were invalid or another emulator serves the session.
  bool running() const;
  // Signalled when a client sent "stop".
  HANDLE stop_requested() const;

  std::size_t size() const;
  std::vector<InterfaceInfo> Interfaces() const;

  std::size_t SendInputReport(std::size_t iface, const Bytes& report);
  std::size_t OpenHandles(std::size_t iface) const;
  bool WaitForOpenHandles(std::size_t iface, std::size_t count, DWORD timeoutMs) const;
  // State changes only; the caller sends the window notices (see device_notice.h).
  bool Unplug(std::size_t iface);
  bool Plug(std::size_t iface);
  bool plugged(std::size_t iface) const;
  std::vector<Bytes> OutputReports(std::size_t iface) const;
  bool WaitForOutputReports(std::size_t iface, std::size_t count, DWORD timeoutMs) const;
  std::vector<Bytes> FeatureReportsSet(std::size_t iface) const;
  void SetFeatureReport(std::size_t iface, const Bytes& report);

  // Runs one control request and gives its reply (also what the control pipe does).
  std::string Execute(std::string_view request);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mouse_emu
