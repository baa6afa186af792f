/*
 * Carries the line-based text protocol between the emulator and its clients: one-word tokens,
 * interface records as an "iface" line of 13 numbers, a device path and comma-joined hardware ids,
 * reports as lowercase hex, and numbers in decimal or 0x hex. ParseInterface reads the layout
 * FormatInterface writes and runs IsValid on the result. The report builders make the fixed 8-byte
 * input reports the command line sends. None of the functions keeps state.
 */
#include "protocol.h"

#include <cstddef>

namespace mouse_emu {
namespace {

// Printable ASCII without blanks and at least one character, so a value stays a single word of an
// iface line.
bool IsToken(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c <= ' ' || c > '~') return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool IsValid(const InterfaceInfo& info) {
  // Hardware ids may not hold commas, which separate them on the wire.
  if (!IsToken(info.devicePath) || info.hardwareIds.empty()) return false;
  for (const auto& id : info.hardwareIds) {
    if (!IsToken(id) || id.find(',') != std::string::npos) return false;
  }
  if (info.buttonCount == 0) return true;
  // The bitmap must start after the report id byte and end inside the input report: 24 buttons at
  // offset 1 end at 4, which fits a length of 8; 5 buttons at offset 1 end at 2.
  const std::size_t end = std::size_t{info.buttonByteOffset} + (info.buttonCount + 7u) / 8u;
  return info.buttonByteOffset >= 1 && end <= info.inputReportLength;
}

std::string FormatInterface(const InterfaceInfo& i) {
  std::string s = "iface";
  const std::uint32_t numbers[] = {i.index,
                                   i.plugged ? 1u : 0u,
                                   i.usagePage,
                                   i.usage,
                                   i.inputReportLength,
                                   i.outputReportLength,
                                   i.featureReportLength,
                                   i.vendorId,
                                   i.productId,
                                   i.versionNumber,
                                   i.buttonReportId,
                                   i.buttonByteOffset,
                                   i.buttonCount};
  for (std::uint32_t n : numbers) s += ' ' + std::to_string(n);
  s += ' ' + i.devicePath + ' ';
  for (std::size_t k = 0; k < i.hardwareIds.size(); ++k) {
    if (k) s += ',';
    s += i.hardwareIds[k];
  }
  return s;
}

std::optional<InterfaceInfo> ParseInterface(std::string_view line) {
  const auto w = SplitWords(line);
  // Sixteen words: the tag, 13 numbers in FormatInterface's order, the device path and the id
  // list.
  if (w.size() != 16 || w[0] != "iface") return std::nullopt;
  std::uint32_t n[13];
  // Limits per field: plugged is 0 or 1, the report id is one byte, and every other field is 16
  // bits.
  const std::uint32_t max[13] = {0xFFFF, 1,      0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                 0xFFFF, 0xFFFF, 0xFFFF, 0xFF,   0xFFFF, 0xFFFF};
  for (int k = 0; k < 13; ++k) {
    const auto v = ParseNumber(w[1 + k], max[k]);
    if (!v) return std::nullopt;
    n[k] = *v;
  }
  InterfaceInfo i;
  i.index = n[0];
  i.plugged = n[1] != 0;
  i.usagePage = static_cast<std::uint16_t>(n[2]);
  i.usage = static_cast<std::uint16_t>(n[3]);
  i.inputReportLength = static_cast<std::uint16_t>(n[4]);
  i.outputReportLength = static_cast<std::uint16_t>(n[5]);
  i.featureReportLength = static_cast<std::uint16_t>(n[6]);
  i.vendorId = static_cast<std::uint16_t>(n[7]);
  i.productId = static_cast<std::uint16_t>(n[8]);
  i.versionNumber = static_cast<std::uint16_t>(n[9]);
  i.buttonReportId = static_cast<std::uint8_t>(n[10]);
  i.buttonByteOffset = static_cast<std::uint16_t>(n[11]);
  i.buttonCount = static_cast<std::uint16_t>(n[12]);
  i.devicePath = std::string(w[14]);
  std::string_view ids = w[15];
  // An empty piece, as in "a,,b" or after a trailing comma, becomes an empty id that IsValid
  // rejects.
  for (;;) {
    const auto comma = ids.find(',');
    i.hardwareIds.emplace_back(ids.substr(0, comma));
    if (comma == std::string_view::npos) break;
    ids.remove_prefix(comma + 1);
  }
  if (!IsValid(i)) return std::nullopt;
  return i;
}

std::string ToHex(const Bytes& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  s.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

// Blanks may stand only between whole bytes: "07 01" gives two bytes, while "0 701" and an odd
// digit count fail; empty text gives an empty vector.
std::optional<Bytes> FromHex(std::string_view text) {
  Bytes out;
  int high = -1;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (high >= 0) return std::nullopt;  // a blank inside a byte
      continue;
    }
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    if (high < 0) {
      high = d;
    } else {
      out.push_back(static_cast<std::uint8_t>(high * 16 + d));
      high = -1;
    }
  }
  if (high >= 0) return std::nullopt;
  return out;
}

std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  // Blanks are space, tab, CR and LF; runs of them never produce empty words.
  while (i < text.size()) {
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) {
      ++i;
    }
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' &&
           text[i] != '\n') {
      ++i;
    }
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A trailing CR is dropped and empty lines are skipped, so "ok\r\n\r\nx" gives "ok" and "x".
    if (!line.empty()) lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

std::optional<std::uint32_t> ParseNumber(std::string_view text, std::uint32_t max) {
  unsigned base = 10;
  // The 0x prefix needs a digit after it; a bare "0x" stays decimal and fails on the x. No sign or
  // blanks are accepted.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : text) {
    const int d = HexDigit(c);
    // A digit past the base fails, so decimal text rejects a to f.
    if (d < 0 || static_cast<unsigned>(d) >= base) return std::nullopt;
    v = v * base + static_cast<unsigned>(d);
    // Checking the limit after each digit keeps v at most max before the next multiply, so the
    // 64-bit value cannot overflow.
    if (v > max) return std::nullopt;
  }
  return static_cast<std::uint32_t>(v);
}

// Folds ASCII letters only; other bytes must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

Bytes ButtonReport(unsigned index) {
  Bytes r(8, 0);
  r[0] = 7;
  // Index i sets bit i%8 of byte 1+i/8; an index of 24 or more leaves every button up, which is
  // how ButtonReleaseReport works.
  if (index < 24) r[1 + index / 8] = static_cast<std::uint8_t>(1u << (index % 8));
  return r;
}

Bytes ButtonReleaseReport() {
  return ButtonReport(24);
}

Bytes ProfileReport(std::uint8_t profile) {
  return Bytes{8, 1, profile, 0, 0, 0, 0, 0};
}

Bytes EventReport(std::uint8_t value) {
  return Bytes{8, 2, value, 0, 0, 0, 0, 0};
}

Bytes TimestampReport(std::uint8_t reportId, std::uint64_t timestamp, std::size_t length) {
  // At least 8 bytes, zero-padded after byte 7.
  Bytes r(length < 8 ? 8 : length, 0);
  r[0] = reportId;
  // Little-endian low 56 bits: 0x0102 gives 0x02 in byte 1 and 0x01 in byte 2. Bits above 56 are
  // dropped, and ReportTimestamp reads the same seven bytes back.
  for (int k = 0; k < 7; ++k) r[1 + k] = static_cast<std::uint8_t>(timestamp >> (8 * k));
  return r;
}

std::optional<std::uint64_t> ReportTimestamp(const Bytes& report) {
  if (report.size() < 8) return std::nullopt;
  std::uint64_t t = 0;
  for (int k = 0; k < 7; ++k) t |= std::uint64_t{report[1 + k]} << (8 * k);
  return t;
}

}  // namespace mouse_emu
