// The stored records shared with the configuration program. Every record is kept as its exact
// little-endian image (registry value or ".pfd" file, no framing), so each layout below is a
// file format: sizes, offsets and padding are fixed, and checked at compile time in both builds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "The stored records are little-endian images of these structures"
#endif

namespace profile {

inline constexpr int kButtonCount = 19;     // programmable buttons 0..18
inline constexpr int kWheelEntryCount = 2;  // two directions per wheel
inline constexpr int kCpiSlotCount = 11;
inline constexpr int kMacroCount = 30;       // macros kept with a profile
inline constexpr int kDeviceMacroCount = 5;  // macros held by the device
inline constexpr int kProfileCount = 5;
inline constexpr int kProfileGroupCount = 2;

// Eight bytes with three views: raw, a date-time (days since 1899-12-30, fraction = time of day)
// and a plain double. The defaults stamp the local time of creation here.
union TProfileUIDData {
  std::uint8_t RawData[8];
  double DataTime;
  double DoubleData;
};

struct TProfileHeader {
  std::int32_t FFileVersion;
  std::uint8_t FFileType[8];
  std::uint8_t FFileName[44];
  std::uint32_t FProfileSize;
  std::uint8_t pad60[4];
  TProfileUIDData FProfileUID;
};

// Function list whose inner layout belongs to the configuration program; carried unchanged.
struct TFUNCTIONLIST {
  std::uint8_t FunctionInfo[800];
};

// What one button (or one wheel direction) does.
struct TBUTTONFUNCINFO {
  std::uint8_t FuncData[4076];
  std::uint8_t ReportCode[3];  // 24-bit one-hot code, least significant byte first
  std::uint8_t reserved4079;
  std::uint16_t ButtonIndex;
  std::uint16_t FunctionCode;  // row of the function code table
  std::uint8_t FunctionType;
  std::uint8_t reserved4085[3];
  std::int32_t FunctionClass;
  std::int32_t FunctionTextID;
  std::uint8_t reserved4096[4];
};

// Offsets inside TBUTTONFUNCINFO::FuncData of the parameters this program writes or reads.
inline constexpr std::size_t kFuncDataKeyCode = 4;         // FunctionType 8: virtual-key code
inline constexpr std::size_t kFuncDataKeyExtra = 12;       // FunctionType 8: written 0
inline constexpr std::size_t kFuncDataMacroIndex = 1128;   // FunctionType 4: macro index
inline constexpr std::size_t kFuncDataType5First = 1244;   // FunctionType 5
inline constexpr std::size_t kFuncDataType5Second = 1246;  // FunctionType 5

// FunctionType values.
inline constexpr std::uint8_t kFunctionNone = 0;
inline constexpr std::uint8_t kFunctionStandard = 1;
inline constexpr std::uint8_t kFunctionMacro = 4;
inline constexpr std::uint8_t kFunctionType5 = 5;
inline constexpr std::uint8_t kFunctionKey = 8;
inline constexpr std::uint8_t kFunctionHost = 11;

// The Word stored at `offset` inside FuncData (unaligned, so read by copy).
inline std::uint16_t FuncDataWord(const TBUTTONFUNCINFO& b, std::size_t offset) {
  std::uint16_t w = 0;
  if (offset + sizeof w <= sizeof b.FuncData) std::memcpy(&w, b.FuncData + offset, sizeof w);
  return w;
}
inline void SetFuncDataWord(TBUTTONFUNCINFO& b, std::size_t offset, std::uint16_t w) {
  if (offset + sizeof w <= sizeof b.FuncData) std::memcpy(b.FuncData + offset, &w, sizeof w);
}

struct TCPISTATE {
  std::uint16_t X;
  std::uint16_t Y;
  std::uint16_t Enabled;
  std::uint8_t reserved6[4];
};

struct TLEDCONFIG {
  std::uint8_t R;
  std::uint8_t G;
  std::uint8_t B;
  std::uint8_t BRIGHT_LEVEL;
  std::uint8_t BREATH_SPEED;
  std::uint8_t BREATH_SECOND;
};

struct TSENSORLIFT {
  std::uint8_t SensorLift;
};

struct TPROFILE_MACRO_PATH {
  char16_t FilePath[513];
};

struct TMOUSECONFIGINFO {
  TBUTTONFUNCINFO ButtonFuncInfo[kButtonCount];
  TBUTTONFUNCINFO VWheelButtonFuncInfo[kWheelEntryCount];
  TBUTTONFUNCINFO HWheelButtonFuncInfo[kWheelEntryCount];
  std::uint16_t VWheelType;
  std::uint16_t HWheelType;
  std::uint16_t VWheelSpeed;
  std::uint16_t HWheelSpeed;
  std::uint16_t DoubleClickSpeed;
  std::uint16_t PointerSpeed;
  std::uint16_t PointerAcceleration;
  std::uint16_t UseSystemPointerSpeedSetting;
  std::uint16_t ReportRate;
  std::uint8_t pad94318[2];
  std::int32_t CurrentCPIIndex;
  std::uint16_t CurrentCPIX;
  std::uint16_t CurrentCPIY;
  std::uint16_t MinCPI;
  std::uint16_t MaxCPI;
  std::uint16_t UseDiffentXY[kCpiSlotCount];
  std::uint16_t UseCPIOnScreenFlyShow;
  TCPISTATE CPIState[kCpiSlotCount];
  std::uint16_t CPILevel;
  std::uint16_t AutoSwitchProfileWhenAppRun;
  std::uint8_t ApplicationList[10260];  // inner layout belongs to the configuration program
  TLEDCONFIG LEDConfig;
  TSENSORLIFT Sensorlift;
  std::uint8_t pad104737[3];
  std::int32_t ButtonCount;  // entries of ButtonFuncInfo in use; trusted only up to 19
  TPROFILE_MACRO_PATH ProfilePath;
  TPROFILE_MACRO_PATH MacroPath;
  std::int32_t FireKeySpeed;
  std::int32_t FireKeyCount;
};

// One macro. Only its stored form matters here; nothing in this program plays macros.
struct TMACROKEYINFO {
  std::uint8_t MacroList[768];  // inner layout belongs to the configuration program
  std::int32_t MacroListCount;
  std::uint16_t nAutoAddDelay;
  std::uint16_t nLoopCount;
  std::uint16_t nMacroIndex;
  std::uint8_t MacroUse;
  std::uint8_t pad779;
  char16_t szMacroName[50];
  std::uint32_t Version;
  std::int32_t HaveErrors;
  std::int32_t ErrorCount;
};

struct TMACROKEYINFOLIST {
  TMACROKEYINFO MacroInfos[kMacroCount];
  std::uint16_t nMacroInfoCount;
  std::uint8_t pad26762[2];
};

struct TMACROINFOLIST_TO_DEVICE {
  TMACROKEYINFO MacroInfos[kDeviceMacroCount];
  std::uint16_t nMacroInfoCount;
  std::uint8_t pad4462[2];
};

// One complete profile. The 32 bytes from OtherConfig on carry nothing in stored form; they are
// kept as opaque bytes so that a stored image can be copied over a record at any time.
struct TMouseProfileInfo {
  TProfileHeader ProfileHeader;
  TFUNCTIONLIST FunctionList;
  TMOUSECONFIGINFO ConfigInfo;
  TFUNCTIONLIST HWheelFunctionList;
  TFUNCTIONLIST VWheelFunctionList;
  TMACROKEYINFOLIST MacroKeyInfoList;
  TMACROINFOLIST_TO_DEVICE MacroInfoToDevice;
  std::uint8_t OtherConfig[28];
  std::uint8_t pad140532[4];
};

// A key combination.
struct TCOMBOKEYINFO {
  std::uint16_t nKeyValue1;
  std::uint8_t pad2[2];
  std::uint32_t nKeyScan1;
  std::uint16_t nKey1Extended;
  std::uint16_t nKeyValue2;
  std::uint32_t nKeyScan2;
  std::uint16_t nKey2Extended;
  std::uint16_t nModifier;
  char16_t ComboKeyText[32];
};

// StorageKind values: where a profile blob is kept.
inline constexpr std::uint8_t kStorageRegistry = 0;
inline constexpr std::uint8_t kStorageFile = 1;

// Where one of the five profiles is kept.
struct TPROFILESETTING {
  std::uint16_t SettingFlag;
  char16_t FilePath[1024];  // folder of the profile file
  char16_t KeyPath[1024];   // registry key of the profile blob
  char16_t FileName[21];    // file name, also the registry value name
  char16_t MacroPath[1024];
  std::uint8_t StorageKind;
  std::uint8_t reserved6189;
};

// "allsettings.pfd": where the profiles live, the active profile and the language.
struct TALLGAMESINFO {
  TPROFILESETTING Allgameset[kProfileCount];
  std::uint16_t CurrentGame;
  std::uint8_t CurrentLanguage;
  std::uint8_t pad30953;
};

// "ProfileSettingGroup.pfd": the active group, each group's profile, and where profiles load from.
struct TProfileSettingGroup {
  std::int32_t CurrentProfileGroup;
  std::int32_t ProfileIndexOfProfileGroup[kProfileGroupCount];
  TPROFILESETTING ProfileSettingList[kProfileCount];
  std::uint8_t pad30962[2];
};

// Run-time records, filled from "config.ini"; never stored.
struct TOtherConfig {
  std::int32_t ShowNumLock = 0;
  std::int32_t ShowCapsLock = 0;
  std::int32_t ShowScrollLock = 0;
  std::int32_t ShowLockStatePop = 0;
  // name=value pairs in file order; names compare without regard to ASCII case.
  std::vector<std::pair<std::u16string, std::u16string>> HelpFile;
  std::int32_t Nologo = 0;
  std::u16string OfficialWebsite;
};

struct TOptionsFromConfigFile {
  std::u16string ProfileRegFolder;
  std::u16string ProfileFolder;
  std::u16string ProfileNamePrefix;
  std::u16string ProfileMacroFolder;
};

}  // namespace profile
