/*
 * Tests the routines that fill mouse profiles, all-game settings and profile setting groups with
 * defaults, plus the partial resets and the date encoder. Most tests first fill a heap-allocated
 * struct with a known byte pattern and apply one routine. They then check the fields it sets and
 * confirm that the bytes it should leave alone still hold the pattern. The test-profile check
 * works the other way round: it builds a mask whose allowed fields are all ones and fails on any
 * set bit outside it. The setting-group tests also require that an oversized name or path throws
 * StorageError and leaves the whole struct unchanged.
 */
#include "profile/defaults.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "profile/date_time.h"
#include "profile/errors.h"
#include "profile/function_codes.h"
#include "profile/options.h"
#include "profile/text_field.h"

namespace profile {
namespace {

// The heap keeps the large struct off the stack, and memset fills every byte, including padding,
// so unwritten fields show the repeated byte; for example, 0xA5 reads as 0xA5A5 in a 16-bit field.
std::unique_ptr<TMouseProfileInfo> Filled(std::uint8_t byte) {
  auto p = std::make_unique<TMouseProfileInfo>();
  std::memset(p.get(), byte, sizeof *p);
  return p;
}

TEST(GameDefaults, ButtonsPointerCpiAndLed) {
  // All five games share buttons, pointer, CPI and brightness settings, and differ only in the
  // current CPI slot and LED colour, picked from looks[game - 1].
  for (int game = 1; game <= 5; ++game) {
    SCOPED_TRACE(game);
    auto p = Filled(0xA5);
    ApplyGameDefaults(*p, game, 45000.5);
    const TMOUSECONFIGINFO& c = p->ConfigInfo;
    EXPECT_EQ(p->ProfileHeader.FFileVersion, 259);
    EXPECT_EQ(p->ProfileHeader.FProfileUID.DataTime, 45000.5);
    EXPECT_EQ(c.ButtonCount, 18);
    EXPECT_EQ(c.VWheelSpeed, 3);
    EXPECT_EQ(c.DoubleClickSpeed, 550);
    EXPECT_EQ(c.PointerSpeed, 10);
    EXPECT_EQ(c.PointerAcceleration, 0);
    EXPECT_EQ(c.ReportRate, 500);
    EXPECT_EQ(c.CPILevel, 5);
    const std::uint16_t cpi[5] = {1000, 2000, 4000, 8200, 16400};
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(c.CPIState[k].X, cpi[k]);
      EXPECT_EQ(c.CPIState[k].Y, cpi[k]);
      EXPECT_EQ(c.CPIState[k].Enabled, 1);
      EXPECT_EQ(c.UseDiffentXY[k], 1);
    }
    // Only the first five CPI slots are written, so slot 5 still holds the fill.
    EXPECT_EQ(c.CPIState[5].X, 0xA5A5);  // slots 5..10 untouched
    struct Look {
      int cpiIndex, r, g, b;
    };
    const Look looks[5] = {
        {0, 255, 255, 0}, {1, 0, 255, 0}, {2, 0, 0, 255}, {3, 255, 0, 255}, {4, 255, 0, 0}};
    const Look& look = looks[game - 1];
    EXPECT_EQ(c.CurrentCPIIndex, look.cpiIndex);
    EXPECT_EQ(c.LEDConfig.R, look.r);
    EXPECT_EQ(c.LEDConfig.G, look.g);
    EXPECT_EQ(c.LEDConfig.B, look.b);
    EXPECT_EQ(c.LEDConfig.BRIGHT_LEVEL, 2);
    EXPECT_EQ(c.LEDConfig.BREATH_SPEED, 3);
    // ApplyGameDefaults does not write BREATH_SECOND, so it keeps the 0xA5 fill.
    EXPECT_EQ(c.LEDConfig.BREATH_SECOND, 0xA5);
  }
}

TEST(GameDefaults, ButtonTable) {
  auto p = Filled(0xA5);
  ApplyGameDefaults(*p, 2, 1.0);
  struct Row {
    int type, code, cls, text, key;
  };
  // Each row gives type, code, class, text id (-1 means not written, so the fill remains) and the
  // key code stored in FuncData (-1 means none); entry 18 lies past ButtonCount 18 yet still gets
  // class 13.
  const Row rows[19] = {
      {1, 0, 1, 1, -1},    {1, 1, 2, 2, -1},   {1, 2, 3, 3, -1},   {5, 30, 18, 12, -1},
      {1, 33, 10, 14, -1}, {1, 34, 9, 15, -1}, {8, 5, 16, 6, 49},  {8, 5, 16, 6, 50},
      {8, 5, 16, 6, 51},   {8, 5, 16, 6, 52},  {8, 5, 16, 6, 53},  {8, 5, 16, 6, 54},
      {8, 5, 16, 6, 55},   {8, 5, 16, 6, 56},  {8, 5, 16, 6, 57},  {8, 5, 16, 6, 48},
      {8, 5, 16, 6, 107},  {8, 5, 16, 6, 109}, {0, 0, 13, -1, -1},
  };
  for (int e = 0; e < 19; ++e) {
    SCOPED_TRACE(e);
    const TBUTTONFUNCINFO& b = p->ConfigInfo.ButtonFuncInfo[e];
    const Row& r = rows[e];
    EXPECT_EQ(b.ButtonIndex, e);
    EXPECT_EQ(b.FunctionType, r.type);
    EXPECT_EQ(b.FunctionCode, r.code);
    EXPECT_EQ(b.FunctionClass, r.cls);
    if (r.text >= 0)
      EXPECT_EQ(b.FunctionTextID, r.text);
    else
      EXPECT_EQ(b.FunctionTextID, static_cast<std::int32_t>(0xA5A5A5A5));
    EXPECT_EQ(b.ReportCode[0] | b.ReportCode[1] | b.ReportCode[2], 0);
    // FuncData is cleared apart from the parameters of the assignment.
    TBUTTONFUNCINFO expect{};
    // expect starts as all zeros, so adding only the words the assignment sets lets the memcmp
    // prove that every other FuncData byte was cleared; type 5 rows carry the extra words 3 and 1.
    if (r.key >= 0) SetFuncDataWord(expect, kFuncDataKeyCode, static_cast<std::uint16_t>(r.key));
    if (r.type == 5) {
      SetFuncDataWord(expect, kFuncDataType5First, 3);
      SetFuncDataWord(expect, kFuncDataType5Second, 1);
    }
    EXPECT_EQ(std::memcmp(b.FuncData, expect.FuncData, sizeof b.FuncData), 0);
  }
}

TEST(GameDefaults, KeepWhatTheyDoNotSet) {
  auto p = Filled(0x5A);
  ApplyGameDefaults(*p, 2, 1.0);
  const auto* image = reinterpret_cast<const std::uint8_t*>(p.get());
  struct Region {
    const char* name;
    std::size_t offset, size;
  };
  // Each region is a byte offset and length in the raw profile image that must still read 0x5A
  // after the call; the last spans 140504 - 107676 = 32828 bytes.
  const Region kept[] = {
      {"FunctionList", 72, 800},
      {"wheel entries", 78772, 16400},
      {"wheel types", 95172, 4},
      {"ApplicationList", 95342, 10260},
      {"ProfilePath and MacroPath", 105616, 2052},
      {"HWheelFunctionList to MacroInfoToDevice", 107676, 140504 - 107676},
  };
  for (const Region& r : kept) {
    for (std::size_t i = r.offset; i < r.offset + r.size; ++i) {
      // Stopping at the first changed byte gives one failure per broken region rather than
      // thousands.
      if (image[i] != 0x5A) {
        ADD_FAILURE() << r.name << " changed at " << i;
        break;
      }
    }
  }
}

TEST(TestProfileDefaults, ClearEverythingButTheirOwnFields) {
  auto p = Filled(0xFF);
  ApplyTestProfileDefaults(*p, 2.5);
  const TMOUSECONFIGINFO& c = p->ConfigInfo;
  EXPECT_EQ(c.ButtonCount, 19);
  EXPECT_EQ(c.ReportRate, 125);
  EXPECT_EQ(c.LEDConfig.BREATH_SPEED, 2);
  for (int e = 0; e < 19; ++e) {
    SCOPED_TRACE(e);
    const TBUTTONFUNCINFO& b = c.ButtonFuncInfo[e];
    EXPECT_EQ(b.ButtonIndex, e);
    // The first five entries take function codes 0 to 4, with class from FunctionCodeTable and
    // text id e + 1; the rest become type 11, code 14, class 19.
    if (e < 5) {
      EXPECT_EQ(b.FunctionType, 1);
      EXPECT_EQ(b.FunctionCode, e);
      EXPECT_EQ(b.FunctionClass, FunctionCodeTable[static_cast<std::size_t>(e)].Class);
      EXPECT_EQ(b.FunctionTextID, e + 1);
    } else {
      EXPECT_EQ(b.FunctionType, 11);
      EXPECT_EQ(b.FunctionCode, 14);
      EXPECT_EQ(b.FunctionClass, 19);
      // The three report bytes form a little-endian 24-bit mask with only bit e set; for example,
      // entry 9 gives 0x000200, so ReportCode[1] is 2.
      const std::uint32_t mask = b.ReportCode[0] | (b.ReportCode[1] << 8) | (b.ReportCode[2] << 16);
      EXPECT_EQ(mask, 1u << e);
    }
  }
  // Every non-zero byte belongs to a field the test profile sets.
  TMouseProfileInfo allowed{};
  // allowed starts all zero, and each field the test profile may write is set to all ones, so a
  // result bit outside the mask means a byte kept the 0xFF fill.
  std::memset(&allowed.ProfileHeader.FFileVersion, 0xFF, 4);
  std::memset(&allowed.ProfileHeader.FProfileUID, 0xFF, 8);
  for (TBUTTONFUNCINFO& b : allowed.ConfigInfo.ButtonFuncInfo) {
    std::memset(b.ReportCode, 0xFF, 3);
    std::memset(&b.ButtonIndex, 0xFF, 5);
    std::memset(&b.FunctionClass, 0xFF, 8);
  }
  TMOUSECONFIGINFO& a = allowed.ConfigInfo;
  a.VWheelSpeed = a.DoubleClickSpeed = a.PointerSpeed = a.ReportRate = a.CPILevel = 0xFFFF;
  // ButtonCount is signed, so -1 sets all its bits.
  a.ButtonCount = -1;
  for (int k = 0; k < 5; ++k) {
    a.UseDiffentXY[k] = 0xFFFF;
    a.CPIState[k].X = a.CPIState[k].Y = a.CPIState[k].Enabled = 0xFFFF;
  }
  std::memset(&a.LEDConfig, 0xFF, sizeof a.LEDConfig);
  const auto* got = reinterpret_cast<const std::uint8_t*>(p.get());
  const auto* mask = reinterpret_cast<const std::uint8_t*>(&allowed);
  for (std::size_t i = 0; i < sizeof allowed; ++i) {
    // got & ~mask keeps only the bits outside the allowed fields, so any nonzero result marks an
    // uncleared byte.
    if ((got[i] & ~mask[i]) != 0) {
      ADD_FAILURE() << "byte " << i << " is not cleared";
      break;
    }
  }
}

TEST(AllSettingsDefaults, FileStorageProfileTwoAndLanguageFromTheSystem) {
  struct Case {
    std::uint16_t langId;
    int language;
  };
  // 0x0807 and 0x0007 share the low byte 0x07 with 0x0407 yet give language 0, so the low byte
  // alone does not decide the language.
  for (const Case& k : {Case{0x0407, 1}, Case{0x0409, 0}, Case{0x0807, 0}, Case{0x0007, 0}}) {
    auto s = std::make_unique<TALLGAMESINFO>();
    std::memset(s.get(), 0x33, sizeof *s);
    ApplyAllSettingsDefaults(*s, k.langId);
    EXPECT_EQ(s->CurrentLanguage, k.language) << std::hex << k.langId;
    EXPECT_EQ(s->CurrentGame, 2);
    for (int e = 0; e < 5; ++e) {
      // Only the first game entry gets SettingFlag 1, while all five get StorageKind 1.
      EXPECT_EQ(s->Allgameset[e].SettingFlag, e == 0 ? 1 : 0);
      EXPECT_EQ(s->Allgameset[e].StorageKind, 1);
      EXPECT_EQ(s->Allgameset[e].FilePath[0], 0);
      // The 0x33 fill read as a 16-bit character is 0x3333, which shows that only FilePath[0] is
      // written.
      EXPECT_EQ(s->Allgameset[e].FilePath[1], 0x3333);  // only the terminating zero is written
    }
  }
}

TEST(ProfileSettingGroupDefaults, FileNamesAndFoldersFromTheOptions) {
  auto g = std::make_unique<TProfileSettingGroup>();
  const std::u16string folder = u"C:\\Docs\\VexaProfile\\";
  // The folder ends in a backslash; it is stored as FilePath and prefixed to the macro folder,
  // which is the file name stem plus "_Macros", while file names are the prefix, an index from 1
  // to 5 and ".pfd".
  ApplyProfileSettingGroupDefaults(*g, folder, DefaultOptions());
  EXPECT_EQ(g->CurrentProfileGroup, 0);
  EXPECT_EQ(g->ProfileIndexOfProfileGroup[0], 0);
  EXPECT_EQ(g->ProfileIndexOfProfileGroup[1], 1);
  const TPROFILESETTING& first = g->ProfileSettingList[0];
  EXPECT_EQ(TextOf(first.FileName), u"VexaProfile1.pfd");
  EXPECT_EQ(TextOf(first.FilePath), folder);
  EXPECT_EQ(TextOf(first.KeyPath), u"software\\software\\Dazodidurer");
  EXPECT_EQ(TextOf(first.MacroPath), u"C:\\Docs\\VexaProfile\\VexaProfile1_Macros");
  EXPECT_EQ(first.StorageKind, kStorageFile);
  EXPECT_EQ(TextOf(g->ProfileSettingList[4].FileName), u"VexaProfile5.pfd");
}

TEST(ProfileSettingGroupDefaults, NamesThatDoNotFitAreRefusedWholesale) {
  auto g = std::make_unique<TProfileSettingGroup>();
  g->CurrentProfileGroup = 1;
  TOptionsFromConfigFile options = DefaultOptions();
  options.ProfileNamePrefix = std::u16string(15, u'p');  // 15 + "1.pfd" = 20: fits exactly
  ApplyProfileSettingGroupDefaults(*g, u"C:\\x\\", options);
  // Twenty characters is accepted, and the next case shows that twenty-one is refused.
  EXPECT_EQ(TextOf(g->ProfileSettingList[0].FileName).size(), 20u);

  // A full copy after the successful call lets the two failing calls be compared byte for byte.
  const auto before = std::make_unique<TProfileSettingGroup>(*g);
  options.ProfileNamePrefix = std::u16string(16, u'p');
  EXPECT_THROW(ApplyProfileSettingGroupDefaults(*g, u"C:\\y\\", options), StorageError);
  options = DefaultOptions();
  // A 1020-character folder component makes a path too long for its field, which also raises
  // StorageError.
  EXPECT_THROW(
      ApplyProfileSettingGroupDefaults(*g, u"C:\\" + std::u16string(1020, u'f') + u"\\", options),
      StorageError);
  // Neither failed call changed anything, so the routine checks every name before it writes any.
  EXPECT_EQ(std::memcmp(g.get(), before.get(), sizeof *g), 0);
}

TEST(PartialResets, CpiAndLightAndReport) {
  auto p = Filled(0x77);
  TMOUSECONFIGINFO& c = p->ConfigInfo;
  // Slots 0 and 3 take the game ladder values, slot 4 is zeroed and the current index becomes 1,
  // while slot 5, UseDiffentXY[4] and CPILevel keep the 0x77 fill.
  RestoreToDefaultCPISetting(c);
  EXPECT_EQ(c.CPIState[0].X, 1000);
  EXPECT_EQ(c.CPIState[3].Y, 8200);
  EXPECT_EQ(c.CPIState[4].X | c.CPIState[4].Y | c.CPIState[4].Enabled, 0);
  EXPECT_EQ(c.CPIState[5].X, 0x7777);
  EXPECT_EQ(c.CurrentCPIIndex, 1);
  EXPECT_EQ(c.UseDiffentXY[3], 0);
  EXPECT_EQ(c.UseDiffentXY[4], 0x7777);
  EXPECT_EQ(c.CPILevel, 0x7777);

  // Sets report rate 125 and a red LED with breath speed 3, and leaves BREATH_SECOND at the fill.
  RestoreToDefaultLightAndReportAdvancedSetting(c);
  EXPECT_EQ(c.ReportRate, 125);
  EXPECT_EQ(c.LEDConfig.R, 255);
  EXPECT_EQ(c.LEDConfig.G, 0);
  EXPECT_EQ(c.LEDConfig.BREATH_SPEED, 3);
  EXPECT_EQ(c.LEDConfig.BREATH_SECOND, 0x77);
}

TEST(DateTime, DaysSince18991230) {
  // Day 0 is 1899-12-30 and the fraction is the time of day, so 18:00 adds 0.75, giving 45351.75
  // for 2024-02-29, and 1900-01-01 falls two days after day 0.
  EXPECT_EQ(EncodeDateTime(1899, 12, 30, 0, 0, 0, 0), 0.0);
  EXPECT_EQ(EncodeDateTime(1900, 1, 1, 0, 0, 0, 0), 2.0);
  EXPECT_EQ(EncodeDateTime(2000, 1, 1, 0, 0, 0, 0), 36526.0);
  EXPECT_EQ(EncodeDateTime(2024, 2, 29, 18, 0, 0, 0), 45351.75);
}

}  // namespace
}  // namespace profile
