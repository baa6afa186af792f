// An emulated USB mouse for Windows tests. The interfaces it serves are seen by any program
// whose "setupapi" and "hid" libraries are the replacements built in tools/mouse-emu (installed
// into the test prefix by wine_env_install_mouse in scripts/wine-env.sh): enumeration lists them,
// CreateFileW opens them, ReadFileEx receives the input reports sent here, WriteFile and
// HidD_SetFeature land here, and unplugging ends pending reads with ERROR_OPERATION_ABORTED.
//
// One emulator serves a Wine session at a time (the replacement libraries find it by a fixed
// pipe name); tests that use it run one after another.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace test_support {

using Bytes = std::vector<std::uint8_t>;

// One HID interface (top-level collection) of the emulated device.
struct EmulatedInterface {
  // Hardware IDs of the interface's device node as SPDRP_HARDWAREID lists them, most specific
  // first; a reader reports the first one as its device id.
  std::vector<std::wstring> hardwareIds;
  std::uint16_t usagePage = 0;
  std::uint16_t usage = 0;
  // Report lengths as HidP_GetCaps gives them, report id byte included; 0: no such reports.
  std::uint16_t inputReportLength = 0;
  std::uint16_t outputReportLength = 0;
  std::uint16_t featureReportLength = 0;
  // What HidD_GetAttributes gives.
  std::uint16_t vendorId = 0x1D57;
  std::uint16_t productId = 0xFA60;
  std::uint16_t versionNumber = 0x0100;
  // Buttons as HidP_GetUsagesEx sees them: usages 1..buttonCount on page 9 (Button), where
  // bit i of the input report from byte buttonByteOffset on (byte 0 is the report id) is usage
  // i + 1. Only input reports whose byte 0 equals buttonReportId carry the buttons; others give
  // HIDP_STATUS_INCOMPATIBLE_REPORT_ID.
  std::uint8_t buttonReportId = 0;
  std::uint16_t buttonByteOffset = 1;
  std::uint16_t buttonCount = 0;
  // Present (enumerated and openable) from the start.
  bool plugged = true;
};

// The mouse's vendor interface: usage page 0xFFA0, usage 0x0001, input/output/feature report
// length 8; buttons 1..24 of report id 7 in bytes 1..3; hardware IDs
// "HID\VID_1D57&PID_FA60&REV_0100&MI_01&COL02", "HID\VID_1D57&PID_FA60&MI_01&COL02", ...
EmulatedInterface VendorInterface();
// The mouse's pointer interface: usage page 0x01, usage 0x02 (mouse), input report length 5
// (no report id: byte 0 is 0), buttons 1..5 in byte 1, no output or feature reports; hardware
// IDs "HID\VID_1D57&PID_FA60&REV_0100&MI_00", "HID\VID_1D57&PID_FA60&MI_00", ...
EmulatedInterface PointerInterface();
// { VendorInterface(), PointerInterface() }: interface 0 is the vendor interface.
std::vector<EmulatedInterface> DefaultMouse();

// Vendor input reports (8 bytes, report id first).
Bytes ButtonReport(unsigned index);     // 07, one-hot 24-bit mask of bit `index`, 00 00 00 00
Bytes ButtonReleaseReport();            // 07 00 00 00 00 00 00 00
Bytes ProfileReport(std::uint8_t p);    // 08 01 p 00 00 00 00 00
Bytes EventReport(std::uint8_t value);  // 08 02 value 00 00 00 00 00

// Runs the emulator in this process for the object's lifetime. All members are safe to call
// from any thread; `iface` is an index into the interfaces given to the constructor, and an
// index out of range makes a call do nothing and return false / empty.
class EmulatedMouse {
 public:
  explicit EmulatedMouse(std::vector<EmulatedInterface> interfaces = DefaultMouse());
  // Stops the server: open handles are disconnected and the interfaces are enumerated no more.
  ~EmulatedMouse();
  EmulatedMouse(const EmulatedMouse&) = delete;
  EmulatedMouse& operator=(const EmulatedMouse&) = delete;

  // False when the server could not start (for example another emulator serves this session).
  bool running() const;
  // True when this process loaded the replacement libraries (its "setupapi"/"hid" overrides
  // are installed); without them the program under test cannot see the emulated device.
  static bool ReplacementLibrariesActive();

  std::size_t size() const;
  // The device path that enumeration gives for the interface (a pipe name made from its
  // first hardware ID and index, e.g. "\\.\pipe\mouse-emu#hid#vid_1d57&...#0#{4d1e55b2-...}").
  std::wstring DevicePath(std::size_t iface) const;

  // Delivers one input report (report id byte first) to every handle open on the interface,
  // like a device does: each read completes with exactly the input report length (a shorter
  // report is padded with zeros, a longer one cut). Readers should read with a buffer of
  // that length: a larger buffer may take several queued reports at once. Returns how many
  // handles it was queued for (0 when unplugged).
  std::size_t SendInputReport(std::size_t iface, const Bytes& report);

  // Handles currently open on the interface (search probes and readers alike).
  std::size_t OpenHandles(std::size_t iface) const;
  // Waits until exactly `count` handles are open; false on timeout.
  bool WaitForOpenHandles(std::size_t iface, std::size_t count, DWORD timeoutMs) const;

  // Removal: pending reads on the interface's handles end with ERROR_OPERATION_ABORTED, the
  // handles are disconnected, the interface is no longer enumerated or openable, and every
  // top-level window receives WM_DEVICECHANGE DBT_DEVICEREMOVECOMPLETE for its device path,
  // then DBT_DEVNODES_CHANGED. Returns false when it was not plugged.
  bool Unplug(std::size_t iface);
  // Arrival: the interface is enumerated and openable again, and every top-level window
  // receives WM_DEVICECHANGE DBT_DEVICEARRIVAL for its device path, then DBT_DEVNODES_CHANGED.
  // Returns false when it was already plugged.
  bool Plug(std::size_t iface);
  bool plugged(std::size_t iface) const;

  // Output reports written to the interface (WriteFile), oldest first, each exactly as written.
  std::vector<Bytes> OutputReports(std::size_t iface) const;
  // Waits until at least `count` output reports arrived; false on timeout.
  bool WaitForOutputReports(std::size_t iface, std::size_t count, DWORD timeoutMs) const;
  // Feature reports set with HidD_SetFeature on the interface, oldest first: the first
  // feature-report-length bytes of each buffer, as the device receives them. HidD_SetFeature
  // and HidD_GetFeature fail with ERROR_INVALID_USER_BUFFER for a buffer shorter than the
  // feature report length, and with ERROR_INVALID_FUNCTION on an interface without features.
  std::vector<Bytes> FeatureReportsSet(std::size_t iface) const;
  // The answer to HidD_GetFeature for report id report[0] (shorter reports are padded with
  // zeros to the feature report length). A report id without an answer fails the call with
  // ERROR_GEN_FAILURE, as a device that stalls the request.
  void SetFeatureReport(std::size_t iface, const Bytes& report);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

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
