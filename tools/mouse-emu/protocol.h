// Texts exchanged between the emulator server, its replacement libraries and its command
// line: interface descriptions, hex-encoded reports and the vendor reports a person sends.
// Free of the Windows API so that it is tested and fuzzed natively.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mouse_emu {

using Bytes = std::vector<std::uint8_t>;

// One HID interface (top-level collection) as the server describes it to its clients.
struct InterfaceInfo {
  std::uint32_t index = 0;
  bool plugged = true;
  std::uint16_t usagePage = 0;
  std::uint16_t usage = 0;
  std::uint16_t inputReportLength = 0;  // report id byte included
  std::uint16_t outputReportLength = 0;
  std::uint16_t featureReportLength = 0;
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::uint16_t versionNumber = 0;
  // Button usages 1..buttonCount on page 9: bit i from byte buttonByteOffset of an input
  // report whose byte 0 is buttonReportId is usage i + 1.
  std::uint8_t buttonReportId = 0;
  std::uint16_t buttonByteOffset = 1;
  std::uint16_t buttonCount = 0;
  std::string devicePath;                // printable ASCII, as CreateFileW takes it
  std::vector<std::string> hardwareIds;  // printable ASCII, most specific first
};

// True when the button field lies inside the input report and every text is printable ASCII
// without blanks, so the description survives FormatInterface/ParseInterface.
bool IsValid(const InterfaceInfo& info);

// One line of blank-separated fields; ParseInterface gives nothing for a malformed line.
std::string FormatInterface(const InterfaceInfo& info);
std::optional<InterfaceInfo> ParseInterface(std::string_view line);

// "0701000000000000"; FromHex also takes blanks between byte pairs and gives nothing for an
// odd digit count or another character.
std::string ToHex(const Bytes& bytes);
std::optional<Bytes> FromHex(std::string_view text);

// Words separated by blanks, tabs or line breaks.
std::vector<std::string_view> SplitWords(std::string_view text);
// Lines separated by "\n" (a trailing "\r" is dropped), empty lines skipped.
std::vector<std::string_view> SplitLines(std::string_view text);
// A decimal or 0x-prefixed hexadecimal number not above `max`.
std::optional<std::uint32_t> ParseNumber(std::string_view text, std::uint32_t max);

// Case-insensitive comparison of ASCII texts.
bool EqualsNoCase(std::string_view a, std::string_view b);

// The mouse's vendor input reports (8 bytes, report id first).
Bytes ButtonReport(unsigned index);  // index 0..23: 07, one-hot 24-bit mask, 00 00 00 00
Bytes ButtonReleaseReport();
Bytes ProfileReport(std::uint8_t profile);  // 08 01 p 00 00 00 00 00
Bytes EventReport(std::uint8_t value);      // 08 02 v 00 00 00 00 00

// A report of `length` bytes for latency measurements: byte 0 is `reportId`, bytes 1..7 hold
// the low 56 bits of `timestamp` (a performance-counter reading), little-endian.
Bytes TimestampReport(std::uint8_t reportId, std::uint64_t timestamp, std::size_t length);
// The timestamp of such a report; nothing when it is shorter than 8 bytes.
std::optional<std::uint64_t> ReportTimestamp(const Bytes& report);

}  // namespace mouse_emu
