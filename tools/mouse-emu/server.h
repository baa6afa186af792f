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

#include "default_mouse.h"
#include "protocol.h"

namespace mouse_emu {

// The path CreateFileW opens for interface `index` whose first hardware ID is `hardwareId`.
std::string MakeDevicePath(std::string_view hardwareId, std::uint32_t index);

class Server {
 public:
  // Indexes are assigned in order; an empty device path is made with MakeDevicePath. All
  // members are safe to call from any thread; an index out of range makes a call do nothing
  // and return false / empty.
  explicit Server(std::vector<InterfaceInfo> interfaces = DefaultMouse());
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
  // The path enumeration gives for the interface (a pipe name made from its first hardware ID
  // and index, e.g. "\\.\pipe\mouse-emu#hid#vid_1d57&...#0#{4d1e55b2-...}").
  std::wstring DevicePath(std::size_t iface) const;

  // Delivers one input report (report id byte first) to every handle open on the interface,
  // like a device does: each read completes with exactly the input report length (a shorter
  // report is padded with zeros, a longer one cut). Readers should read with a buffer of that
  // length: a larger buffer may take several queued reports at once. Returns how many handles
  // it was queued for (0 when unplugged).
  std::size_t SendInputReport(std::size_t iface, const Bytes& report);
  // Handles currently open on the interface (search probes and readers alike).
  std::size_t OpenHandles(std::size_t iface) const;
  // Waits until exactly `count` handles are open; false on timeout.
  bool WaitForOpenHandles(std::size_t iface, std::size_t count, DWORD timeoutMs) const;
  // Removal: pending reads on the interface's handles end with ERROR_OPERATION_ABORTED, the
  // handles are disconnected, the interface is no longer enumerated or openable, and every
  // top-level window receives WM_DEVICECHANGE DBT_DEVICEREMOVECOMPLETE for its device path,
  // then DBT_DEVNODES_CHANGED. The notices go out from the calling thread, so that windows of
  // that thread get them at once. False when it was not plugged.
  bool Unplug(std::size_t iface);
  // Arrival: enumerated and openable again, then WM_DEVICECHANGE DBT_DEVICEARRIVAL for its
  // device path and DBT_DEVNODES_CHANGED, as for Unplug. False when it was already plugged.
  bool Plug(std::size_t iface);
  bool plugged(std::size_t iface) const;
  // Output reports written to the interface (WriteFile), oldest first, each exactly as written.
  std::vector<Bytes> OutputReports(std::size_t iface) const;
  // Waits until at least `count` output reports arrived; false on timeout.
  bool WaitForOutputReports(std::size_t iface, std::size_t count, DWORD timeoutMs) const;
  // Feature reports set with HidD_SetFeature on the interface, oldest first: the first
  // feature-report-length bytes of each buffer. HidD_SetFeature and HidD_GetFeature fail with
  // ERROR_INVALID_USER_BUFFER for a buffer shorter than the feature report length, and with
  // ERROR_INVALID_FUNCTION on an interface without features.
  std::vector<Bytes> FeatureReportsSet(std::size_t iface) const;
  // The answer to HidD_GetFeature for report id report[0] (shorter reports are padded with
  // zeros to the feature report length). A report id without an answer fails the call with
  // ERROR_GEN_FAILURE, as a device that stalls the request.
  void SetFeatureReport(std::size_t iface, const Bytes& report);

  // Runs one control request and gives its reply (also what the control pipe does).
  std::string Execute(std::string_view request);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mouse_emu
