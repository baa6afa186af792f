// The emulated mouse's report model and control texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "default_mouse.h"
#include "hid_model.h"
#include "protocol.h"

namespace mouse_emu {
namespace {

// ButtonReport(n) writes id 7, then sets bit n % 8 of byte 1 + n / 8, so button 23 lands in byte 3
// as 0x80. TimestampReport stores the value lowest byte first after the id, and ReportTimestamp
// reads it back.
TEST(MouseEmuProtocolTest, VendorReports) {
  EXPECT_EQ(ButtonReport(0), (Bytes{7, 0x01, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ButtonReport(5), (Bytes{7, 0x20, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ButtonReport(8), (Bytes{7, 0, 0x01, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ButtonReport(23), (Bytes{7, 0, 0, 0x80, 0, 0, 0, 0}));
  EXPECT_EQ(ButtonReleaseReport(), (Bytes{7, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ProfileReport(3), (Bytes{8, 1, 3, 0, 0, 0, 0, 0}));
  EXPECT_EQ(EventReport(7), (Bytes{8, 2, 7, 0, 0, 0, 0, 0}));
  const Bytes stamped = TimestampReport(9, 0x00AABBCCDDEEFF11ull, 8);
  EXPECT_EQ(stamped, (Bytes{9, 0x11, 0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA}));
  EXPECT_EQ(ReportTimestamp(stamped), 0x00AABBCCDDEEFF11ull);
}

TEST(MouseEmuProtocolTest, HexAndNumbers) {
  EXPECT_EQ(ToHex({0x07, 0xA0, 0xff}), "07a0ff");
  EXPECT_EQ(FromHex("07A0ff"), (Bytes{0x07, 0xA0, 0xFF}));
  EXPECT_EQ(FromHex("07 a0 ff"), (Bytes{0x07, 0xA0, 0xFF}));
  // Empty text is a valid, empty byte string, while each bad text below gives no result at all.
  EXPECT_EQ(FromHex(""), Bytes{});
  // Each of these is rejected: an odd digit count, a blank inside a byte pair, a non-hex digit,
  // and any separator other than blanks between pairs.
  for (const char* bad : {"7", "0 7", "0g", "07-a0"}) EXPECT_FALSE(FromHex(bad)) << bad;

  EXPECT_EQ(ParseNumber("65535", 0xFFFF), 65535u);
  EXPECT_EQ(ParseNumber("0xFFA0", 0xFFFF), 0xFFA0u);
  // The second argument is the largest value accepted. 65536 and 0x1FFFF exceed 0xFFFF, and the
  // twenty-digit text overflows 64 bits, so it must fail rather than wrap. A bare prefix, a sign
  // or trailing letters also fail.
  for (const char* bad : {"", "65536", "0x", "-1", "12a", "0x1FFFF", "99999999999999999999"}) {
    EXPECT_FALSE(ParseNumber(bad, 0xFFFF)) << bad;
  }
}

TEST(MouseEmuProtocolTest, InterfaceDescriptionsSurviveTheControlText) {
  for (InterfaceInfo info : DefaultMouse()) {
    // A path with backslashes and '#' checks that these characters survive the text form.
    info.devicePath = "\\\\.\\pipe\\mouse-emu#x#1";
    info.plugged = false;
    const auto back = ParseInterface(FormatInterface(info));
    ASSERT_TRUE(back);
    EXPECT_EQ(FormatInterface(*back), FormatInterface(info));
    EXPECT_EQ(back->hardwareIds, info.hardwareIds);
    EXPECT_FALSE(back->plugged);
  }
  InterfaceInfo info = VendorInterface();
  info.devicePath = "p";
  const std::string line = FormatInterface(info);
  // Dropping the last character and appending another field must make the line unparsable, as must
  // a line with too few fields.
  EXPECT_FALSE(ParseInterface(line.substr(0, line.size() - 1) + " extra"));
  EXPECT_FALSE(ParseInterface("iface 1 2 3"));
  info.hardwareIds = {"HID\\with blank"};
  EXPECT_FALSE(IsValid(info));
  info = VendorInterface();
  info.devicePath = "p";
  info.buttonCount = 57;  // 8 bytes of buttons from byte 1 do not fit an 8-byte report
  EXPECT_FALSE(IsValid(info));
}

class HidModelTest : public ::testing::Test {
 protected:
  // Fills capacity + 1 slots with 0xEEEE, so a write past the returned count is seen. On success
  // it gives the button usages; on kHidpBufferTooSmall it puts the needed count as the only
  // element.
  std::uint32_t Usages(const Bytes& report, std::vector<std::uint16_t>* usages,
                       std::uint32_t capacity = 24, int type = kInput) {
    std::vector<UsagePair> list(capacity + 1, UsagePair{0xEEEE, 0xEEEE});
    std::uint32_t n = capacity;
    const auto status = GetUsages(model, type, 0, list.data(), &n, report.data(),
                                  static_cast<std::uint32_t>(report.size()));
    usages->clear();
    if (status == kHidpSuccess) {
      for (std::uint32_t i = 0; i < n; ++i) {
        EXPECT_EQ(list[i].usagePage, kButtonPage);
        usages->push_back(list[i].usage);
      }
      EXPECT_EQ(list[n].usage, 0xEEEE);  // nothing written behind the count
    } else if (status == kHidpBufferTooSmall) {
      usages->assign(1, static_cast<std::uint16_t>(n));  // the needed count
    }
    return status;
  }
  PreparsedModel model = MakeModel(VendorInterface());
};

TEST_F(HidModelTest, CapsOfTheVendorInterface) {
  const CapsRecord caps = Caps(model);
  EXPECT_EQ(caps.field[0], 0x0001);  // Usage
  EXPECT_EQ(caps.field[1], 0xFFA0);  // UsagePage
  EXPECT_EQ(caps.field[2], 8);
  EXPECT_EQ(caps.field[3], 8);
  EXPECT_EQ(caps.field[4], 8);
  EXPECT_EQ(caps.field[25], 24);  // NumberInputDataIndices
  // Page 0 gives the same 24 usages as the button page, page 0x01 has none, and feature reports
  // carry no usages.
  EXPECT_EQ(MaxUsageListLength(model, kInput, 0), 24u);
  EXPECT_EQ(MaxUsageListLength(model, kInput, kButtonPage), 24u);
  EXPECT_EQ(MaxUsageListLength(model, kInput, 0x01), 0u);
  EXPECT_EQ(MaxUsageListLength(model, kFeature, 0), 0u);
  EXPECT_TRUE(HasTag(model));
}

TEST_F(HidModelTest, ButtonUsagesOfInputReports) {
  std::vector<std::uint16_t> u;
  EXPECT_EQ(Usages(ButtonReport(2), &u), kHidpSuccess);
  EXPECT_EQ(u, (std::vector<std::uint16_t>{3}));
  // Byte 1 = 0x81 gives buttons 1 and 8, byte 2 gives none, and byte 3 = 0x80 gives button 24. The
  // 0xFF bytes 4 to 7 lie past the 24-bit field.
  EXPECT_EQ(Usages({7, 0x81, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}, &u), kHidpSuccess);
  EXPECT_EQ(u, (std::vector<std::uint16_t>{1, 8, 24}));  // bytes behind the field are not buttons
  EXPECT_EQ(Usages(ButtonReleaseReport(), &u), kHidpSuccess);
  EXPECT_TRUE(u.empty());

  // 0x07 holds three buttons but the capacity is 2, so the call fails and reports 3 as the needed
  // count.
  EXPECT_EQ(Usages({7, 0x07, 0, 0, 0, 0, 0, 0}, &u, 2), kHidpBufferTooSmall);
  EXPECT_EQ(u, (std::vector<std::uint16_t>{3}));
  // Report id 8 is refused, a 7-byte report has the wrong length, output reports hold no buttons,
  // and 3 is no known report type.
  EXPECT_EQ(Usages(ProfileReport(1), &u), kHidpIncompatibleReportId);
  EXPECT_EQ(Usages({7, 1, 0, 0, 0, 0, 0}, &u), kHidpInvalidReportLength);
  EXPECT_EQ(Usages(ButtonReport(1), &u, 24, kOutput), kHidpUsageNotFound);
  EXPECT_EQ(Usages(ButtonReport(1), &u, 24, 3), kHidpInvalidReportType);
}

TEST(HidUsageListDifferenceTest, BreaksAndMakes) {
  using List = std::vector<std::uint16_t>;
  // Each list holds up to three usages and ends at its first 0. Breaks are usages only in previous
  // and makes are usages only in current, both packed to the front and zero-padded.
  const struct {
    List previous, current, breaks, makes;
  } cases[] = {
      {{0, 0, 0}, {3, 0, 0}, {0, 0, 0}, {3, 0, 0}},  // press 3
      {{3, 0, 0}, {0, 0, 0}, {3, 0, 0}, {0, 0, 0}},  // release 3
      {{3, 0, 0}, {5, 0, 0}, {3, 0, 0}, {5, 0, 0}},  // release 3, press 5
      {{3, 5, 0}, {5, 3, 0}, {0, 0, 0}, {0, 0, 0}},  // order does not matter
      {{3, 0, 5}, {0, 5, 0}, {3, 0, 0}, {0, 0, 0}},  // a list ends at its first 0
      {{1, 2, 3}, {2, 3, 4}, {1, 0, 0}, {4, 0, 0}},  // full lists
  };
  for (const auto& c : cases) {
    // Prefilled with 0xEEEE, so the expected zeros prove every slot was written.
    List breaks(3, 0xEEEE), makes(3, 0xEEEE);
    EXPECT_EQ(
        UsageListDifference(c.previous.data(), c.current.data(), breaks.data(), makes.data(), 3),
        kHidpSuccess);
    EXPECT_EQ(breaks, c.breaks);
    EXPECT_EQ(makes, c.makes);
  }
}

}  // namespace
}  // namespace mouse_emu
