/*
 * Tests the monitor's dispatch code: the message numbers and names it shares with the other
 * program, the decoding of device reports into actions, and the handlers that act on those
 * actions. Recorder implements every interface the handlers call and logs each call as one text
 * line. Each test can then compare a single ordered log.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/dispatch/reports.h"
#include "app/dispatch/handlers.h"
#include "app/dispatch/messages.h"
#include "app/dispatch/profile_source.h"
#include "fake_platform.h"
#include "profile/data_module.h"
#include "profile/shared_texts.h"

namespace {

using app::ReportAction;
using Bytes = std::vector<std::uint8_t>;

// The other program knows the monitor, and is known, by these numbers and names: they are
// written out here rather than taken from the headers the code uses, so a slip in a header
// cannot pass.
TEST(SharedContract, MessageNumbersAndNamesAreTheOnesTheOtherProgramUses) {
  const std::pair<unsigned, unsigned> messages[] = {
      {app::WM_MONITOR_RELOAD_PROFILES, 7035}, {app::WM_MONITOR_EXITING, 7036},
      {app::WM_MONITOR_RELOAD_ALL, 7037},      {app::WM_CONFIG_PROFILE_SELECTED, 7040},
      {app::WM_CONFIG_DEVICE_EVENT, 7042},     {app::WM_MONITOR_DEVICE_KEY, 7524},
  };
  for (const auto& [used, expected] : messages) EXPECT_EQ(used, expected);

  const std::pair<std::wstring, std::wstring> names[] = {
      {profile::kMonitorWindowClass, L"TZEZURAZMAIN"},
      {profile::kConfigWindowClass, L"DIDAZARUDAZE"},
      {profile::kConfigProgramFile, L"RAZEZUV.EXE"},
      {profile::kMonitorProgramFile, L"ZEZURAZ.EXE"},
  };
  for (const auto& [used, expected] : names) EXPECT_EQ(used, expected);

  const std::pair<std::u16string, std::u16string> values[] = {
      {profile::kProfileSettingGroupName, u"ProfileSettingGroup.pfd"},
      {profile::kAllSettingsName, u"allsettings.pfd"},
      {profile::kRecordMacroName, u"RecordRPROFILE.pfd"},
  };
  for (const auto& [used, expected] : values) EXPECT_EQ(used, expected);
}

TEST(ButtonCodeTable, RowJHoldsReportIdSevenAndOnlyMaskBitJ) {
  for (std::size_t j = 0; j < app::ButtonCodeTable.size(); ++j) {
    const auto& row = app::ButtonCodeTable[j];
    // Bytes 1 to 3 of a row form a 24-bit mask, low byte first, and row j must have only bit j
    // set. For example, row 9 is 0, 0x02, 0, giving 0x200. MatchButtonMask must map those bytes
    // back to j.
    const std::uint32_t mask = row[1] | (row[2] << 8) | (row[3] << 16);
    EXPECT_EQ(row[0], 7) << j;
    EXPECT_EQ(mask, 1u << j) << j;
    EXPECT_EQ(app::MatchButtonMask(row[1], row[2], row[3]), j);
  }
}

struct DecodeCase {
  const char* name;
  std::uint8_t reportId;
  Bytes data;
  ReportAction expected;
};

// `traced` marks a button action that writes a trace line before it posts; event-report actions
// are untraced, as the ReportIntake cases show.
ReportAction Key(std::uint8_t index, std::int32_t param, bool traced) {
  return {ReportAction::Kind::kDeviceKey, index, param, traced};
}
ReportAction Event(std::uint8_t value) {
  return {ReportAction::Kind::kDeviceEvent, value, 0, false};
}
// A default-built action means nothing is done.
const ReportAction kNone{};

// Pads `head` with zeros up to `size` bytes for the length-limit cases.
Bytes Padded(Bytes head, std::size_t size) {
  head.resize(size, 0);
  return head;
}

TEST(DecodeDeviceReport, ActsOnlyOnTheReportsItKnows) {
  // Report 7 with exactly one mask bit in bytes 0 to 2 becomes a traced key with parameter 1,
  // numbered by that bit: 0x04 in byte 2 is bit 18, and 0x20 there is bit 21. Report 8 class 1
  // selects profile n as key 21 + n with parameter 0, and class 2 forwards byte 1. Every acting
  // case has seven bytes; the other sizes, ids, classes, and zero or several bits give nothing.
  const DecodeCase cases[] = {
      {"button 5", 7, {0x20, 0, 0, 0, 0, 0, 0}, Key(5, 1, true)},
      {"button 0, bytes 3-6 not examined", 7, {1, 0, 0, 0xff, 0xff, 0xff, 0xff}, Key(0, 1, true)},
      {"button 18", 7, {0, 0, 0x04, 0, 0, 0, 0}, Key(18, 1, true)},
      {"mask bit 21 is profile 0", 7, {0, 0, 0x20, 0, 0, 0, 0}, Key(21, 1, true)},
      {"mask bit 20 still posts", 7, {0, 0, 0x10, 0, 0, 0, 0}, Key(20, 1, true)},
      {"two bits", 7, {0x03, 0, 0, 0, 0, 0, 0}, kNone},
      {"bits in two bytes", 7, {0x01, 0x01, 0, 0, 0, 0, 0}, kNone},
      {"release", 7, {0, 0, 0, 0, 0, 0, 0}, kNone},
      {"button report of size 8", 7, {0x20, 0, 0, 0, 0, 0, 0, 0}, kNone},
      {"button report of size 6", 7, {0x20, 0, 0, 0, 0, 0}, kNone},
      {"forwarded event", 8, {2, 7, 0, 0, 0, 0, 0}, Event(7)},
      {"forwarded event keeps any byte", 8, {2, 0xff, 9, 9, 9, 9, 9}, Event(0xff)},
      {"profile 0 selected", 8, {1, 0, 0, 0, 0, 0, 0}, Key(21, 0, false)},
      {"profile 4 selected", 8, {1, 4, 0, 0, 0, 0, 0}, Key(25, 0, false)},
      {"profile 5 does not exist", 8, {1, 5, 0, 0, 0, 0, 0}, kNone},
      {"unknown event class", 8, {3, 1, 0, 0, 0, 0, 0}, kNone},
      {"event report of size 8", 8, {2, 7, 0, 0, 0, 0, 0, 0}, kNone},
      {"other report id", 9, {1, 0, 0, 0, 0, 0, 0}, kNone},
      {"report id 0", 0, {1, 0, 0, 0, 0, 0, 0}, kNone},
      {"empty report", 7, {}, kNone},
      {"64 bytes", 8, Padded({2, 7}, 64), kNone},
      {"longer than 64 bytes", 7, Padded({0x20}, 65), kNone},
      {"largest size", 8, Padded({2, 7}, 65535), kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app::DecodeDeviceReport(c.reportId, c.data.data(), c.data.size()), c.expected)
        << c.name;
  }
  // A null buffer with a nonzero size must give nothing rather than be read.
  EXPECT_EQ(app::DecodeDeviceReport(7, nullptr, 7), kNone);
}

TEST(KeyIndexTrace, NamesTheIndexInDecimal) {
  EXPECT_EQ(app::KeyIndexTrace(5), u"KeyIndex = 5 postmessage record!");
  EXPECT_EQ(app::KeyIndexTrace(23), u"KeyIndex = 23 postmessage record!");
}

// Everything the handlers do, in order, as one log.
class Recorder : public app::ProfileSource,
                 public app::HostActions,
                 public app::ProfileIdStore,
                 public app::ConfigProgramPort,
                 public app::MonitorWindowPort,
                 public app::LanguageApplier {
 public:
  std::vector<std::string> log;
  // Function codes for buttons 0 to 18. at() throws std::out_of_range for any other index.
  std::array<std::uint16_t, 19> codes{};

  std::uint16_t FunctionCodeOf(std::size_t button) const override { return codes.at(button); }
  void LoadProfileGroupSettingInfoFromRegistry() override { log.push_back("load group"); }
  void LoadAllProfileInfoFromRegistry() override { log.push_back("load all"); }
  void LoadCurrentProfileInfoFromRegistry() override { log.push_back("load current"); }
  std::u16string ProfileRegFolder() const override { return u"software\\test"; }
  void MicrophoneMute() override { log.push_back("mute"); }
  bool WriteProfileID(std::uint32_t value) override {
    log.push_back("ProfileID " + std::to_string(value));
    return true;
  }
  void PostDeviceEvent(std::uint8_t value) override {
    log.push_back("7042 " + std::to_string(value));
  }
  void SendProfileSelected(std::uint8_t profile) override {
    log.push_back("7040 " + std::to_string(profile));
  }
  void PostDeviceKey(std::uint8_t index, std::int32_t param) override {
    log.push_back("7524 " + std::to_string(index) + " " + std::to_string(param));
  }
  void Trace(std::u16string_view text) override {
    log.push_back("trace " + std::string(text.begin(), text.end()));
  }
  void ApplyLanguage() override { log.push_back("language"); }
};

using Log = std::vector<std::string>;

TEST(ReportIntake, TracesButtonsThenPostsAndForwardsEvents) {
  struct Case {
    std::uint8_t reportId;
    Bytes data;
    Log expected;
  };
  // Button reports trace the key and then post it. Event reports post a key or forward the event
  // without tracing. A report with two bits or 100 bytes logs nothing at all.
  const Case cases[] = {
      {7, {0x20, 0, 0, 0, 0, 0, 0}, {"trace KeyIndex = 5 postmessage record!", "7524 5 1"}},
      {8, {1, 3, 0, 0, 0, 0, 0}, {"7524 24 0"}},
      {8, {2, 7, 0, 0, 0, 0, 0}, {"7042 7"}},
      {7, {0x03, 0, 0, 0, 0, 0, 0}, {}},
      {7, Padded({0x20}, 100), {}},
  };
  for (const auto& c : cases) {
    Recorder r;
    // The one Recorder is passed as both ports, so both kinds of call land in the same log.
    app::ReportIntake intake(r, r);
    intake.OnData(c.reportId, c.data.data(), c.data.size());
    EXPECT_EQ(r.log, c.expected) << int(c.reportId) << " size " << c.data.size();
  }
}

struct HandlerTest : ::testing::Test {
  Recorder r;
  // The same Recorder serves as all five ports, keeping every handler call in one ordered log.
  app::MonitorMessageHandlers handlers{r, r, r, r, r};
};

TEST_F(HandlerTest, OnlyFunctionCode28OnTheButtonTogglesTheMicrophone) {
  // Only function code 28 mutes. Buttons with code 27 or 29, and button 17 left at 0, do nothing.
  r.codes[5] = 28;
  r.codes[18] = 28;
  r.codes[4] = 27;
  r.codes[6] = 29;
  for (std::uintptr_t key : {0u, 4u, 6u, 17u}) handlers.OnDeviceKey(key, 1);
  EXPECT_EQ(r.log, Log{});
  handlers.OnDeviceKey(5, 1);
  handlers.OnDeviceKey(5, 1);
  handlers.OnDeviceKey(18, 1);
  EXPECT_EQ(r.log, (Log{"mute", "mute", "mute"}));
}

TEST_F(HandlerTest, ProfileKeysRecordTheProfileThenTellTheConfigurationProgram) {
  // Keys 21 to 25 select profiles 0 to 4 whatever the parameter. Key 24, for example, records
  // ProfileID 3 and then sends 7040 with 3, in that order.
  handlers.OnDeviceKey(21, 1);  // from a button report
  handlers.OnDeviceKey(24, 0);  // from an event report
  handlers.OnDeviceKey(25, 0);
  EXPECT_EQ(r.log,
            (Log{"ProfileID 0", "7040 0", "ProfileID 3", "7040 3", "ProfileID 4", "7040 4"}));
}

TEST_F(HandlerTest, KeysWithoutMeaningAreRefusedAndLaterKeysStillWork) {
  r.codes[0] = 28;
  // Keys 19 and 20 fall between the buttons 0 to 18 and the profile keys 21 to 25, and 26 lies
  // past them. 255, 256 and the all-ones value probe wide indices.
  for (std::uintptr_t key : {std::uintptr_t{19}, std::uintptr_t{20}, std::uintptr_t{26},
                             std::uintptr_t{255}, std::uintptr_t{256}, ~std::uintptr_t{0}}) {
    EXPECT_THROW(handlers.OnDeviceKey(key, 1), std::out_of_range) << key;
  }
  // The parameter too: the message may come from any program.
  for (std::intptr_t param : {std::intptr_t{-1}, std::intptr_t{256}, std::intptr_t{0x41414141}}) {
    EXPECT_THROW(handlers.OnDeviceKey(0, param), std::out_of_range) << param;
  }
  // An empty log shows that every refusal came before any action. The later key 0 still mutes, so
  // a throw leaves the handlers usable.
  EXPECT_EQ(r.log, Log{});
  handlers.OnDeviceKey(0, 1);
  EXPECT_EQ(r.log, Log{"mute"});
}

TEST_F(HandlerTest, ReloadMessagesLoadInOrderThenRecordOrApplyLanguage) {
  handlers.OnReloadProfiles(2);
  // OnReloadProfiles loads the group, all profiles and the current one, then records the given
  // number. OnReloadAll loads everything, then applies the language and records no profile.
  EXPECT_EQ(r.log, (Log{"load group", "load all", "load current", "ProfileID 2"}));
  r.log.clear();
  handlers.OnReloadAll();
  EXPECT_EQ(r.log, (Log{"load all", "language"}));
  // A profile number outside 0-4 is refused before anything is loaded or recorded.
  r.log.clear();
  for (std::intptr_t profile : {std::intptr_t{-1}, std::intptr_t{5}, std::intptr_t{0x41414141}}) {
    EXPECT_THROW(handlers.OnReloadProfiles(profile), std::out_of_range) << profile;
  }
  EXPECT_EQ(r.log, Log{});
}

TEST(TdmProfileSource, ReadsTheCurrentProfilesButtonsAndRegistryFolder) {
  // The fake platform supplies the options read at creation. The data module is created before the
  // source wraps it and a profile's codes are changed.
  auto platform = std::make_unique<profile::testing::FakePlatform>();
  platform->options.ProfileRegFolder = u"software\\Test";
  auto dm = std::make_unique<profile::TDM>(std::move(platform));
  dm->DataModuleCreate();
  app::TdmProfileSource source(*dm);
  dm->FCurrentProfileInfo.ConfigInfo.ButtonFuncInfo[18].FunctionCode = 28;
  dm->FCurrentProfileInfo.ConfigInfo.ButtonFuncInfo[0].FunctionCode = 3;
  EXPECT_EQ(source.FunctionCodeOf(18), 28);
  EXPECT_EQ(source.FunctionCodeOf(0), 3);
  // There are 19 buttons, so index 19 lies past the end.
  EXPECT_THROW(source.FunctionCodeOf(19), std::out_of_range);
  EXPECT_EQ(source.ProfileRegFolder(), dm->FOptionsFromConfigFile.ProfileRegFolder);
  EXPECT_FALSE(source.ProfileRegFolder().empty());
}

}  // namespace
