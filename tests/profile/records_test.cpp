/*
 * Pins the stored byte layout of the profile and settings records. Marker values are written into
 * chosen fields, and single bytes are then read back at fixed offsets of the raw object image. It
 * also checks the bounded text helpers and the bounds of the FuncData word accessors.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "profile/records.h"
#include "profile/text_field.h"

namespace profile {
namespace {

// The stored image puts each field where the configuration program reads it.
TEST(Records, FieldsLandAtTheirStoredOffsets) {
  // The record spans more than 140000 bytes, so it lives on the heap rather than the stack.
  auto p = std::make_unique<TMouseProfileInfo>();
  TMOUSECONFIGINFO& c = p->ConfigInfo;
  p->ProfileHeader.FFileVersion = 0x0103;
  p->ProfileHeader.FProfileUID.DataTime = 1.0;  // 3F F0 00 .. little-endian: F0 at byte 6
  c.VWheelType = 0x1234;
  c.ReportRate = 0x2345;
  c.CurrentCPIIndex = 0x01020304;
  c.CPIState[3].Enabled = 0x5566;
  c.CPILevel = 0x0605;
  c.LEDConfig.G = 0x77;
  c.ButtonCount = 0x0A0B0C0D;
  c.ProfilePath.FilePath[0] = u'P';
  c.MacroPath.FilePath[0] = u'M';
  c.FireKeyCount = 0x11223344;
  for (int i = 0; i < kButtonCount; ++i) {
    c.ButtonFuncInfo[i].FunctionCode = static_cast<std::uint16_t>(0x100 + i);
  }
  c.VWheelButtonFuncInfo[1].FunctionType = 0x99;
  p->MacroKeyInfoList.MacroInfos[29].nMacroIndex = 0x4321;
  p->MacroKeyInfoList.nMacroInfoCount = 0x0302;
  p->MacroInfoToDevice.nMacroInfoCount = 0x0504;

  struct Expect {
    const char* field;
    std::size_t offset;
    std::uint8_t lowByte;
  };
  // Each entry checks only the byte at the field's first address, which on little-endian x86 is
  // the marker's low byte. For example, CurrentCPIIndex = 0x01020304 must put 0x04 at byte 95192.
  const Expect table[] = {
      {"FFileVersion", 0, 0x03},
      {"FProfileUID.DataTime", 64 + 6, 0xF0},
      {"VWheelType", 95172, 0x34},
      {"ReportRate", 95188, 0x45},
      {"CurrentCPIIndex", 95192, 0x04},
      {"CPIState[3].Enabled", 95228 + 30 + 4, 0x66},
      {"CPILevel", 95338, 0x05},
      {"LEDConfig.G", 105603, 0x77},
      {"ButtonCount", 105612, 0x0D},
      {"ProfilePath", 105616, 'P'},
      {"MacroPath", 106642, 'M'},
      {"FireKeyCount", 107672, 0x44},
      {"VWheelButtonFuncInfo[1].FunctionType", 78772 + 4100 + 4084, 0x99},
      {"MacroInfos[29].nMacroIndex", 109276 + 892 * 29 + 776, 0x21},
      {"MacroKeyInfoList.nMacroInfoCount", 109276 + 26760, 0x02},
      {"MacroInfoToDevice.nMacroInfoCount", 136040 + 4460, 0x04},
  };
  const auto* image = reinterpret_cast<const std::uint8_t*>(p.get());
  for (const Expect& e : table) EXPECT_EQ(image[e.offset], e.lowByte) << e.field;
  for (int i = 0; i < kButtonCount; ++i) {
    // Button entries are 4100 bytes apart. FunctionCode 0x100 + i lies there as byte i followed by
    // 0x01.
    const std::size_t at = 872 + 4100 * static_cast<std::size_t>(i) + 4082;
    EXPECT_EQ(image[at], i) << "FunctionCode of button " << i;
    EXPECT_EQ(image[at + 1], 0x01) << "FunctionCode of button " << i;
  }
}

TEST(Records, SettingsFieldsLandAtTheirStoredOffsets) {
  auto g = std::make_unique<TProfileSettingGroup>();
  g->CurrentProfileGroup = 1;
  g->ProfileIndexOfProfileGroup[1] = 4;
  g->ProfileSettingList[2].StorageKind = 1;
  g->ProfileSettingList[4].FileName[0] = u'F';
  const auto* image = reinterpret_cast<const std::uint8_t*>(g.get());
  EXPECT_EQ(image[0], 1);
  EXPECT_EQ(image[8], 4);
  // Settings entries start at byte 12 and are 6190 bytes apart.
  EXPECT_EQ(image[12 + 6190 * 2 + 6188], 1);
  EXPECT_EQ(image[12 + 6190 * 4 + 4098], 'F');

  auto s = std::make_unique<TALLGAMESINFO>();
  s->CurrentGame = 3;
  s->CurrentLanguage = 7;
  s->Allgameset[1].KeyPath[0] = u'K';
  const auto* all = reinterpret_cast<const std::uint8_t*>(s.get());
  EXPECT_EQ(all[30950], 3);
  EXPECT_EQ(all[30952], 7);
  EXPECT_EQ(all[6190 + 2050], 'K');
}

TEST(TextField, ReadStopsAtTheArrayEndWithoutATerminatingZero) {
  TPROFILESETTING s;
  // All bytes are set to 0xFF first, so nothing after the field can supply a stray zero.
  std::memset(&s, 0xFF, sizeof s);
  for (char16_t& c : s.FileName) c = u'x';  // no zero anywhere in the field
  // With no terminator, reading stops at the array end, so 21 units are returned, which is the
  // full length of FileName.
  EXPECT_EQ(TextOf(s.FileName), std::u16string(21, u'x'));
  s.FileName[3] = 0;
  EXPECT_EQ(TextOf(s.FileName), u"xxx");
}

TEST(TextField, WriteRefusesWhatDoesNotFitAndKeepsTheTail) {
  char16_t field[6];
  for (char16_t& c : field) c = u'#';
  // A field of 6 units holds at most 5 characters plus the zero. A refused write leaves every unit
  // untouched.
  EXPECT_FALSE(SetText(field, u"123456"));  // needs 7 units with the zero
  EXPECT_EQ(std::u16string(field, 6), u"######");
  EXPECT_TRUE(SetText(field, u"12345"));
  EXPECT_EQ(TextOf(field), u"12345");
  // After "12345" the field holds 1 2 3 4 5 0. Writing "ab" changes only the first three units,
  // giving a b 0 4 5 0.
  EXPECT_TRUE(SetText(field, u"ab"));
  // Units after the terminating zero keep what they held.
  EXPECT_EQ(std::u16string(field, 6), std::u16string(u"ab\0"
                                                     u"45\0",
                                                     6));
}

TEST(FuncData, WordAccessStaysInsideTheEntry) {
  // The entry is zero-initialized, so any byte the accessors wrongly touched would show as
  // non-zero.
  TBUTTONFUNCINFO b{};
  SetFuncDataWord(b, kFuncDataMacroIndex, 0xBEEF);
  EXPECT_EQ(FuncDataWord(b, kFuncDataMacroIndex), 0xBEEF);
  // A word at the last FuncData byte would need one byte past the array. The write leaves
  // ReportCode alone, and the read at that offset gives 0.
  SetFuncDataWord(b, sizeof b.FuncData - 1, 0x1111);  // would cross into ReportCode
  EXPECT_EQ(b.ReportCode[0], 0);
  EXPECT_EQ(FuncDataWord(b, sizeof b.FuncData - 1), 0);
}

}  // namespace
}  // namespace profile
