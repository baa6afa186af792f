// Decoding of the mouse's vendor input reports into key indexes and device events.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace app {

inline constexpr std::uint8_t kButtonReportId = 7;
inline constexpr std::uint8_t kDeviceEventReportId = 8;
// Both reports carry exactly this many bytes after the report id; others are ignored.
inline constexpr std::size_t kDeviceReportSize = 7;

// Device event classes (data byte 0 of an event report).
inline constexpr std::uint8_t kEventProfileSelected = 1;
inline constexpr std::uint8_t kEventForwarded = 2;

// The key index space (wParam of WM_MONITOR_DEVICE_KEY): 0-18 programmable buttons, 19 and 20
// unused, 21-25 profiles 0-4 selected on the mouse.
inline constexpr unsigned kProgrammableButtonCount = 19;
inline constexpr unsigned kFirstProfileKey = 21;
inline constexpr unsigned kProfileCount = 5;
inline constexpr unsigned kKeyIndexCount = kFirstProfileKey + kProfileCount;

// The one function code the computer carries out itself; every other code is the mouse's.
inline constexpr std::uint16_t kMicrophoneMuteFunction = 28;

// Row j: report id 7 (not compared), then the 24-bit little-endian mask with only bit j set.
inline constexpr std::size_t kButtonCodeCount = 24;
using ButtonCode = std::array<std::uint8_t, 4>;
extern const std::array<ButtonCode, kButtonCodeCount> ButtonCodeTable;

// The key index of a button mask (data bytes 0-2 of a button report): the first row of
// ButtonCodeTable with the same three bytes. No bit or several bits set match no row.
std::optional<std::uint8_t> MatchButtonMask(std::uint8_t low, std::uint8_t middle,
                                            std::uint8_t high);

// What one input report asks for.
struct ReportAction {
  enum class Kind {
    kNone,         // ignored
    kDeviceKey,    // post WM_MONITOR_DEVICE_KEY (value = key index, param = lParam)
    kDeviceEvent,  // post WM_CONFIG_DEVICE_EVENT to the configuration program (value = wParam)
  };
  Kind kind = Kind::kNone;
  std::uint8_t value = 0;
  std::int32_t param = 0;
  // True for a matched button report, which is traced before it is posted.
  bool traced = false;

  friend bool operator==(const ReportAction& a, const ReportAction& b) {
    return a.kind == b.kind && a.value == b.value && a.param == b.param && a.traced == b.traced;
  }
};

// Decodes one report: `data` holds the `size` bytes after the report id (it may be null when
// `size` is 0). Only the first three bytes of a report of the expected size are ever read, so
// a report of any length is safe.
ReportAction DecodeDeviceReport(std::uint8_t reportId, const std::uint8_t* data, std::size_t size);

// The debugger trace written for a matched button: "KeyIndex = <n> postmessage record!".
std::u16string KeyIndexTrace(unsigned index);

}  // namespace app
