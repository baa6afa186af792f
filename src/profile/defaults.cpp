/*
 * Fills profile, summary and group records with factory values. The game defaults edit an existing
 * record in place, overwriting the header stamp, the button table, the pointer and CPI settings
 * and the light. The test defaults clear the whole record first. The group defaults are built on a
 * copy, so a name that does not fit throws and leaves the record unchanged. The two partial resets
 * change only a subset of the configuration fields.
 */
#include "profile/defaults.h"

#include <cstring>
#include <memory>

#include "profile/errors.h"
#include "profile/function_codes.h"
#include "profile/text_field.h"

namespace profile {
namespace {

// Written into the header of every profile these defaults build.
constexpr std::uint16_t kProfileVersion = 259;

struct CpiSlot {
  std::uint16_t x, y, enabled;
};
constexpr CpiSlot kDefaultCpi[5] = {
    {1000, 1000, 1}, {2000, 2000, 1}, {4000, 4000, 1}, {8200, 8200, 1}, {16400, 16400, 1}};

void ClearCpiSlot(TCPISTATE& s) {
  s.X = s.Y = s.Enabled = 0;
}

// All five slots are cleared before the first `count` are filled. Example: count 4 fills slots
// 0..3 with 1000..8200 and leaves slot 4 at zero.
void SetCpiSlots(TMOUSECONFIGINFO& c, int count) {
  for (int k = 0; k < 5; ++k) ClearCpiSlot(c.CPIState[k]);
  for (int k = 0; k < count; ++k) {
    c.CPIState[k].X = kDefaultCpi[k].x;
    c.CPIState[k].Y = kDefaultCpi[k].y;
    c.CPIState[k].Enabled = kDefaultCpi[k].enabled;
  }
}

void SetButton(TBUTTONFUNCINFO& b, int index, std::uint8_t type, std::uint16_t code,
               std::int32_t functionClass) {
  b.ButtonIndex = static_cast<std::uint16_t>(index);
  b.FunctionType = type;
  b.FunctionCode = code;
  b.FunctionClass = functionClass;
}

struct GameButton {
  std::uint8_t type;
  std::uint16_t code;
  std::int32_t functionClass;
  std::int32_t textId;
  std::uint16_t key;  // virtual-key code for keyboard entries
};
// Entries 0..17; entry 18 is "no function" and keeps its text id.
constexpr GameButton kGameButtons[18] = {
    {kFunctionStandard, 0, 1, 1, 0},
    {kFunctionStandard, 1, 2, 2, 0},
    {kFunctionStandard, 2, 3, 3, 0},
    // Code 30 with class 18 and text id 12, as the configuration program expects.
    {kFunctionType5, 30, 18, 12, 0},
    {kFunctionStandard, 33, 10, 14, 0},
    {kFunctionStandard, 34, 9, 15, 0},
    {kFunctionKey, 5, 16, 6, '1'},
    {kFunctionKey, 5, 16, 6, '2'},
    {kFunctionKey, 5, 16, 6, '3'},
    {kFunctionKey, 5, 16, 6, '4'},
    {kFunctionKey, 5, 16, 6, '5'},
    {kFunctionKey, 5, 16, 6, '6'},
    {kFunctionKey, 5, 16, 6, '7'},
    {kFunctionKey, 5, 16, 6, '8'},
    {kFunctionKey, 5, 16, 6, '9'},
    {kFunctionKey, 5, 16, 6, '0'},
    {kFunctionKey, 5, 16, 6, 107},  // numeric-pad plus
    {kFunctionKey, 5, 16, 6, 109},  // numeric-pad minus
};

struct GameLook {
  std::int32_t cpiIndex;
  std::uint8_t r, g, b;
};
constexpr GameLook kGameLooks[5] = {
    {0, 255, 255, 0}, {1, 0, 255, 0}, {2, 0, 0, 255}, {3, 255, 0, 255}, {4, 255, 0, 0}};

// Wheel, pointer and report rate, and five CPI slots in use: alike in game and test profiles.
void SetPointerAndCpiDefaults(TMOUSECONFIGINFO& c, std::uint16_t reportRate) {
  c.VWheelSpeed = 3;
  c.DoubleClickSpeed = 550;
  c.PointerSpeed = 10;
  c.PointerAcceleration = 0;
  c.ReportRate = reportRate;
  for (int k = 0; k < 5; ++k) c.UseDiffentXY[k] = 1;
  SetCpiSlots(c, 5);
  c.CPILevel = 5;
}

}  // namespace

void ApplyGameDefaults(TMouseProfileInfo& p, int game, double now) {
  // A game outside 1..5 throws before any field is written, so the record stays unchanged.
  if (game < 1 || game > 5) throw RangeError("game " + std::to_string(game) + " is not 1..5");
  p.ProfileHeader.FFileVersion = kProfileVersion;
  p.ProfileHeader.FProfileUID.DataTime = now;
  TMOUSECONFIGINFO& c = p.ConfigInfo;
  // The count is 18 while all 19 entries are filled; entry 18 is set up as the "no function"
  // button.
  c.ButtonCount = 18;
  for (int e = 0; e < kButtonCount; ++e) {
    TBUTTONFUNCINFO& b = c.ButtonFuncInfo[e];
    // FuncData, ReportCode and the byte after it.
    std::memset(&b, 0, offsetof(TBUTTONFUNCINFO, ButtonIndex));
    if (e == 18) {
      SetButton(b, e, kFunctionNone, 0, 13);
      continue;
    }
    // Entries 0..17 read from the table by position. FuncData words are set only for keyboard and
    // type-5 entries; the others keep the zeros written above.
    const GameButton& d = kGameButtons[e];
    SetButton(b, e, d.type, d.code, d.functionClass);
    b.FunctionTextID = d.textId;
    if (d.type == kFunctionType5) {
      SetFuncDataWord(b, kFuncDataType5First, 3);
      SetFuncDataWord(b, kFuncDataType5Second, 1);
    } else if (d.type == kFunctionKey) {
      SetFuncDataWord(b, kFuncDataKeyCode, d.key);
      SetFuncDataWord(b, kFuncDataKeyExtra, 0);
    }
  }
  SetPointerAndCpiDefaults(c, 500);
  // Example: game 3 takes kGameLooks[2], which gives CPI index 2 with colour (0, 0, 255).
  const GameLook& look = kGameLooks[game - 1];
  c.CurrentCPIIndex = look.cpiIndex;
  c.LEDConfig.R = look.r;
  c.LEDConfig.G = look.g;
  c.LEDConfig.B = look.b;
  c.LEDConfig.BRIGHT_LEVEL = 2;
  c.LEDConfig.BREATH_SPEED = 3;
}

void ApplyTestProfileDefaults(TMouseProfileInfo& p, double now) {
  // Unlike the game defaults, the whole record is cleared, so macros and every field not set below
  // are zero.
  std::memset(&p, 0, sizeof p);
  p.ProfileHeader.FFileVersion = kProfileVersion;
  p.ProfileHeader.FProfileUID.DataTime = now;
  TMOUSECONFIGINFO& c = p.ConfigInfo;
  c.ButtonCount = 19;
  for (int e = 0; e < kButtonCount; ++e) {
    TBUTTONFUNCINFO& b = c.ButtonFuncInfo[e];
    if (e < 5) {
      // Buttons 0..4 take code e and the class of entry e in FunctionCodeTable.
      SetButton(b, e, kFunctionStandard, static_cast<std::uint16_t>(e),
                FunctionCodeTable[static_cast<std::size_t>(e)].Class);
      b.FunctionTextID = e + 1;
    } else {
      SetButton(b, e, kFunctionHost, 14, 19);
      // One report bit per button. Example: e=5 sets bit 5 of byte 0 (0x20), and e=10 sets bit 2
      // of byte 1.
      b.ReportCode[e / 8] = static_cast<std::uint8_t>(1u << (e % 8));
      b.FunctionTextID = 0;
    }
  }
  SetPointerAndCpiDefaults(c, 125);
  c.CurrentCPIIndex = 0;
  c.LEDConfig.R = 255;
  c.LEDConfig.G = 0;
  c.LEDConfig.B = 0;
  c.LEDConfig.BRIGHT_LEVEL = 2;
  c.LEDConfig.BREATH_SPEED = 2;
  c.LEDConfig.BREATH_SECOND = 0;
  p.MacroKeyInfoList.nMacroInfoCount = 0;
}

void ApplyAllSettingsDefaults(TALLGAMESINFO& s, std::uint16_t systemLangId) {
  for (TPROFILESETTING& e : s.Allgameset) {
    e.SettingFlag = 0;
    e.StorageKind = kStorageFile;
    (void)SetText(e.FilePath, u"");
  }
  // The summary's active profile index is 2. The first entry alone carries a setting flag of 1.
  s.CurrentGame = 2;
  s.Allgameset[0].SettingFlag = 1;
  // Language 1 only for that one system language id; any other id gives 0.
  s.CurrentLanguage = systemLangId == 0x0407 ? 1 : 0;
}

void ApplyProfileSettingGroupDefaults(TProfileSettingGroup& g, const std::u16string& profileFolder,
                                      const TOptionsFromConfigFile& options) {
  // Built on a copy so that a name that does not fit leaves the record as it was.
  auto fresh = std::make_unique<TProfileSettingGroup>(g);
  for (int e = 0; e < kProfileCount; ++e) {
    TPROFILESETTING& s = fresh->ProfileSettingList[e];
    const std::u16string n(1, static_cast<char16_t>(u'1' + e));
    // Example: prefix "P" with entry 0 gives "P1.pfd" and a macro path of profileFolder followed
    // by "P1_Macros".
    const std::u16string fileName = options.ProfileNamePrefix + n + u".pfd";
    const std::u16string macroPath = profileFolder + options.ProfileNamePrefix + n + u"_Macros";
    s.SettingFlag = 0;
    s.StorageKind = kStorageFile;
    // SetText reports false when the text does not fit. The throw leaves `g` untouched because
    // only the copy has been changed.
    if (!SetText(s.FileName, fileName)) {
      throw StorageError("The profile name prefix \"" + ToUtf8(options.ProfileNamePrefix) +
                         "\" is too long: a profile file name holds at most " +
                         std::to_string(TextCapacity(s.FileName)) + " characters");
    }
    if (!SetText(s.KeyPath, options.ProfileRegFolder) || !SetText(s.FilePath, profileFolder) ||
        !SetText(s.MacroPath, macroPath)) {
      throw StorageError(
          "The profile folder or registry folder is too long: a path holds at most " +
          std::to_string(TextCapacity(s.FilePath)) + " characters");
    }
  }
  fresh->CurrentProfileGroup = 0;
  // Group 0 starts on profile 0 and group 1 on profile 1.
  fresh->ProfileIndexOfProfileGroup[0] = 0;
  fresh->ProfileIndexOfProfileGroup[1] = 1;
  g = *fresh;
}

void RestoreToDefaultCPISetting(TMOUSECONFIGINFO& c) {
  // Only four CPI slots remain in use, and slot 4 is cleared. UseDiffentXY[4] keeps its value.
  SetCpiSlots(c, 4);
  c.CurrentCPIIndex = 1;
  for (int k = 0; k < 4; ++k) c.UseDiffentXY[k] = 0;
}

void RestoreToDefaultLightAndReportAdvancedSetting(TMOUSECONFIGINFO& c) {
  // Only the report rate and the LED colour, brightness and breath speed change; the rest of the
  // light settings stay.
  c.ReportRate = 125;
  c.LEDConfig.R = 255;
  c.LEDConfig.G = 0;
  c.LEDConfig.B = 0;
  c.LEDConfig.BRIGHT_LEVEL = 2;
  c.LEDConfig.BREATH_SPEED = 3;
}

}  // namespace profile
