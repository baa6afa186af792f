/*
 * Turns vendor input reports into ReportActions. Button reports are matched against a table of
 * single-bit masks to give a key index. Event reports either forward their code or become a
 * profile key. KeyIndexTrace formats the trace for a matched button.
 */
#include "app/dispatch/reports.h"

namespace app {

namespace {

constexpr std::array<ButtonCode, kButtonCodeCount> MakeButtonCodeTable() {
  std::array<ButtonCode, kButtonCodeCount> table{};
  for (std::size_t j = 0; j < kButtonCodeCount; ++j) {
    table[j][0] = kButtonReportId;
    // Row j gets bit j%8 in mask byte 1+j/8: j=10 sets 4 in byte 2, so that row reads 7,0,4,0.
    table[j][1 + j / 8] = static_cast<std::uint8_t>(1u << (j % 8));
  }
  return table;
}

}  // namespace

const std::array<ButtonCode, kButtonCodeCount> ButtonCodeTable = MakeButtonCodeTable();

std::optional<std::uint8_t> MatchButtonMask(std::uint8_t low, std::uint8_t middle,
                                            std::uint8_t high) {
  for (std::size_t j = 0; j < ButtonCodeTable.size(); ++j) {
    const ButtonCode& row = ButtonCodeTable[j];
    if (row[1] == low && row[2] == middle && row[3] == high) return static_cast<std::uint8_t>(j);
  }
  return std::nullopt;
}

ReportAction DecodeDeviceReport(std::uint8_t reportId, const std::uint8_t* data, std::size_t size) {
  ReportAction action;
  // The size decides first: nothing of a report with another size is read or copied.
  if (size != kDeviceReportSize || data == nullptr) return action;

  if (reportId == kButtonReportId) {
    if (const auto index = MatchButtonMask(data[0], data[1], data[2])) {
      action.kind = ReportAction::Kind::kDeviceKey;
      action.value = *index;
      action.param = 1;
      action.traced = true;
    }
  } else if (reportId == kDeviceEventReportId) {
    if (data[0] == kEventForwarded) {
      action.kind = ReportAction::Kind::kDeviceEvent;
      action.value = data[1];
    } else if (data[0] == kEventProfileSelected && data[1] < kProfileCount) {
      action.kind = ReportAction::Kind::kDeviceKey;
      // Profile 3 gives key index 21+3=24; a data[1] of 5 or more falls through with no action.
      action.value = static_cast<std::uint8_t>(kFirstProfileKey + data[1]);
    }
  }
  return action;
}

std::u16string KeyIndexTrace(unsigned index) {
  std::u16string text = u"KeyIndex = ";
  const std::string digits = std::to_string(index);
  // The digits are ASCII, so each char widens unchanged to char16_t.
  text.append(digits.begin(), digits.end());
  text += u" postmessage record!";
  return text;
}

}  // namespace app
