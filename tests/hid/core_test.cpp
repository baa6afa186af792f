/*
 * Tests the HID helpers as plain functions on in-memory data, with no device. The ID rules decide
 * from a configured ID list, the IDs an interface carries and an explicit ID whether an interface
 * is read and whether it takes transfers. ParseMultiString splits a raw UTF-16 byte block of
 * zero-ended strings, and ReadConfiguredIds pulls numbered keys through a caller-supplied lookup.
 * UsageListDifference and ButtonTracker turn successive lists of held usages into releases and
 * presses.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "hid/button_tracker.h"
#include "hid/device_id_list.h"
#include "hid/id_rules.h"
#include "hid/multi_string.h"

namespace hid {
namespace {

// IDs one interface carries, as the rules receive them: the form with revision, the form without,
// and a usage-page form. The test cases match against the second entry.
const IdList kVendorIds = {u"HID\\VID_1D57&PID_FA60&REV_0100&MI_01&COL02",
                           u"HID\\VID_1D57&PID_FA60&MI_01&COL02", u"HID_DEVICE_UP:FFA0_U:0001"};

TEST(IdRules, ReadAndTransferRules) {
  const IdList none;
  const IdList lowerCase = {u"hid\\vid_1d57&pid_fa60&mi_01&col02"};
  const IdList prefixOnly = {u"HID\\VID_1D57&PID_FA60"};
  const IdList other = {u"HID\\VID_0001&PID_0002"};
  const std::u16string exact = u"HID\\VID_1D57&PID_FA60&MI_01&COL02";
  struct Case {
    const char* name;
    const IdList& configured;
    std::u16string id;
    bool read;
    bool transfer;
  };
  const Case cases[] = {
      // An empty list lets every interface through, except that an explicit transfer ID must
      // still be carried by the interface.
      {"empty list, star", none, u"*", true, true},
      {"empty list, empty id", none, u"", true, true},
      {"empty list, own id", none, exact, true, true},
      {"empty list, foreign id", none, u"HID\\VID_0001&PID_0002", true, false},
      // The configured list compares whole IDs without regard to case.
      {"lower-case entry, star", lowerCase, u"*", true, true},
      {"lower-case entry, empty id", lowerCase, u"", false, true},
      {"prefix entry, star", prefixOnly, u"*", false, false},
      {"foreign entry, star", other, u"*", false, false},
      // An explicit ID decides alone for both rules once a list exists.
      {"foreign entry, own id in other case", other, u"hid\\VID_1d57&pid_FA60&mi_01&COL02", true,
       true},
      {"lower-case entry, foreign id", lowerCase, u"HID\\VID_0001&PID_0002", false, false},
      {"lower-case entry, prefix id", lowerCase, u"HID\\VID_1D57", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadRuleMatches(c.configured, kVendorIds, c.id), c.read);
    EXPECT_EQ(TransferRuleMatches(c.configured, kVendorIds, c.id), c.transfer);
  }
}

TEST(IdRules, InterfaceWithoutIdsMatchesOnlyWithoutAList) {
  const IdList configured = {u"HID\\VID_1D57&PID_FA60&MI_01&COL02"};
  // With no IDs on the interface, the read rule passes only for an empty list, and an explicit
  // transfer ID can never be carried.
  EXPECT_TRUE(ReadRuleMatches({}, {}, u"*"));
  EXPECT_FALSE(ReadRuleMatches(configured, {}, u"*"));
  EXPECT_FALSE(TransferRuleMatches(configured, {}, u""));
  EXPECT_FALSE(TransferRuleMatches({}, {}, u"HID\\X"));
}

// Little-endian, low byte first: u'A' (0x0041) becomes 0x41, 0x00.
std::vector<std::uint8_t> Utf16Bytes(const std::u16string& s) {
  std::vector<std::uint8_t> out;
  for (char16_t c : s) {
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return out;
}

TEST(MultiString, SplitsWithinTheReturnedBytes) {
  using S = std::u16string;
  struct Case {
    const char* name;
    std::u16string text;  // code units as returned
    std::size_t dropBytes;
    IdList expected;
  };
  const Case cases[] = {
      {"two IDs", S(u"AB\0cd\0\0", 7), 0, {u"AB", u"cd"}},
      {"data after the empty string is ignored", S(u"A\0\0B\0\0", 6), 0, {u"A"}},
      {"empty property", S(), 0, {}},
      {"only the terminator", S(u"\0", 1), 0, {}},
      {"no final empty string", S(u"AB\0CD\0", 6), 0, {u"AB", u"CD"}},
      {"last string cut off at the end of the data", S(u"AB\0CD", 5), 0, {u"AB", u"CD"}},
      {"odd trailing byte", S(u"AB\0C", 4), 1, {u"AB"}},
      {"non-ASCII units survive", S(u"\u00e9\u4e2d\0\0", 4), 0, {u"\u00e9\u4e2d"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = Utf16Bytes(c.text);
    // Dropping one byte of the 8 in "odd trailing byte" leaves 7 bytes, so the unit for C is
    // incomplete and is not returned.
    bytes.resize(bytes.size() - c.dropBytes);
    // Copy into an exactly sized heap block so the sanitizers see any read past its end.
    std::vector<std::uint8_t> exact(bytes);
    EXPECT_EQ(ParseMultiString(exact.data(), exact.size()), c.expected);
  }
  // A null block yields no strings, whatever size is given.
  EXPECT_TRUE(ParseMultiString(nullptr, 10).empty());
}

TEST(ConfiguredIds, ReadsInKeyOrderUntilTheFirstGap) {
  using Keys = std::map<std::u16string, std::u16string>;
  // The lookup records every key asked for, so the test can see exactly where reading stops; a
  // missing key answers with an empty string.
  auto read = [](const Keys& keys) {
    std::vector<std::u16string> asked;
    auto ids = ReadConfiguredIds([&](std::u16string_view key) {
      asked.emplace_back(key);
      auto it = keys.find(std::u16string(key));
      return it == keys.end() ? std::u16string() : it->second;
    });
    return std::make_pair(ids, asked);
  };

  auto [ids, asked] = read({{u"id1", u"A"}, {u"id2", u" b "}, {u"id4", u"D"}});
  EXPECT_EQ(ids, (IdList{u"A", u" b "}));  // values unchanged; id3 missing ends the list
  EXPECT_EQ(asked, (IdList{u"id1", u"id2", u"id3"}));

  EXPECT_TRUE(read({}).first.empty());
  // id1 is missing, so the list ends at once even though id2 exists.
  EXPECT_TRUE(read({{u"id2", u"B"}}).first.empty());

  Keys full;
  for (int n = 1; n <= 150; ++n) {
    const std::string s = std::to_string(n);
    full[u"id" + std::u16string(s.begin(), s.end())] = u"X";
  }
  auto [many, askedMany] = read(full);
  // The 150 keys are read only up to id101, so at most 101 IDs are taken and id102 is never asked
  // for.
  EXPECT_EQ(many.size(), 101u);
  EXPECT_EQ(askedMany.back(), u"id101");
}

TEST(UsageListDifference, FollowsTheZeroEndedLists) {
  // Breaks are usages in previous but not in current, makes the reverse, each list ending at its
  // first zero. Here previous is {1, 2} and current is {2, 3, 9}, giving break 1 and makes 3, 9.
  // The unused slots are overwritten with zero, replacing the 5s.
  const std::uint16_t previous[5] = {1, 2, 0, 9, 0};  // 9 lies after the end of the list
  const std::uint16_t current[5] = {2, 3, 9, 0, 7};
  std::uint16_t breaks[5] = {5, 5, 5, 5, 5};
  std::uint16_t makes[5] = {5, 5, 5, 5, 5};
  UsageListDifference(previous, current, breaks, makes, 5);
  EXPECT_EQ(std::vector<std::uint16_t>(breaks, breaks + 5),
            (std::vector<std::uint16_t>{1, 0, 0, 0, 0}));
  EXPECT_EQ(std::vector<std::uint16_t>(makes, makes + 5),
            (std::vector<std::uint16_t>{3, 9, 0, 0, 0}));
}

// Update returns a released usage in the low 16 bits, or a pressed one shifted into the high 16
// bits, or 0 when nothing changed. Step {6, 7, 8, 9} after {6, 7} has presses 8 and 9, so 8 << 16
// = 524288. The empty list then releases 6 first.
TEST(ButtonTracker, ReportsTheFirstReleaseElseTheFirstPress) {
  struct Step {
    std::vector<std::uint16_t> down;
    std::uint32_t expected;
  };
  const Step steps[] = {
      {{3}, 3u << 16},     // pressed while nothing was down: 196608
      {{}, 3},             // released
      {{}, 0},             // nothing changed
      {{5, 6}, 5u << 16},  // two presses: only the first is reported
      {{5, 6}, 0},         // held
      {{6, 7}, 5},         // one released and one pressed: the release wins
      {{6, 7, 8, 9}, 8u << 16},
      {{}, 6},
  };
  // The size of 4 is enough for the four usages held in the largest step.
  ButtonTracker tracker(4);
  int n = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(n++);
    EXPECT_EQ(tracker.Update(s.down.data(), s.down.size()), s.expected);
  }
}

TEST(ButtonTracker, ConsidersNoMoreUsagesThanItsSize) {
  ButtonTracker tracker(2);
  const std::uint16_t many[] = {1, 2, 3};
  // With size 2 only usages 1 and 2 are kept, and the first press, 1, is reported.
  EXPECT_EQ(tracker.Update(many, 3), 1u << 16);
  const std::uint16_t third[] = {3};
  EXPECT_EQ(tracker.Update(third, 1), 1u);  // 1 and 2 released; 3 is new now

  // A tracker of size zero keeps no usages, so it never reports anything.
  ButtonTracker none(0);
  EXPECT_EQ(none.Update(third, 1), 0u);
}

}  // namespace
}  // namespace hid
