// Key codes and their display names: the virtual-key tables with and without the extended-key
// flag, the mouse button names, the modifier mask and the text of a key combination.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hook {

// One row of a key table; the row's index is its virtual-key code.
struct TKeyboardInfoTable {
  std::string VKName;
  std::int32_t VKCode = 0;
  std::int32_t ScanCode = 0;
  // kNotExtended: the key as reported without the extended-key flag; kExtended: a key that is
  // reported with it.
  std::int32_t Extended = 0;
  std::int32_t HIDCode = -1;  // usage in the HID usage tables, -1 where the key has none
  std::string KeyDescription;
};

inline constexpr std::int32_t kNotExtended = 224;  // 0xE0
inline constexpr std::int32_t kExtended = 225;     // 0xE1
// Both tables cover the codes 0..299; codes above 0xFF only ever hold default rows.
inline constexpr std::size_t kKeyTableRows = 300;

struct KeyTables {
  std::vector<TKeyboardInfoTable> plain;     // keys reported without the extended-key flag
  std::vector<TKeyboardInfoTable> extended;  // keys reported with it
};

// Builds both tables afresh from their constant rows.
KeyTables BuildKeyTables();
// The process-wide tables, built on first use (thread-safe) and never changed afterwards.
const KeyTables& ProcessKeyTables();

// The display name of key `code`. `extended` is either the extended-key bit of a hook event
// (0/1) or the table encoding (224/225); any other value names the key from the extended table.
// Empty for codes above 299.
std::string GetKeyDescription(std::uint32_t code, std::int32_t extended);

// The buttons the hook component reports, one byte.
enum class TMouseButtons : std::uint8_t {
  BUTTON_NONE = 0,
  LCLICK = 1,
  RCLICK = 2,
  MCLICK = 3,
  XCLICK4 = 4,  // first side button
  XCLICK5 = 5,  // second side button
  WHEELUP = 6,
  WHEELDOWN = 7,
  BUTTONX1 = 8,
  BUTTONX2 = 9,
  BUTTONX3 = 10,
};

struct TMouseButtonString {
  TMouseButtons MouseButton;
  const char* ButtonDescription;
};
extern const std::array<TMouseButtonString, 7> kMouseButtonStrings;

// The display name of a mouse button; empty for buttons without one (BUTTON_NONE, BUTTONX1..3).
std::string GetMouseButtonDescription(TMouseButtons button);

// Modifier mask of a key combination.
inline constexpr std::uint16_t kModifierAlt = 1;
inline constexpr std::uint16_t kModifierCtrl = 2;
inline constexpr std::uint16_t kModifierShift = 4;
inline constexpr std::uint16_t kModifierWin = 8;

// The words of the held modifiers in their fixed order: "Ctrl+", "Alt+", "Win+", "Shift+".
std::string ModifierText(std::uint16_t modifier);
// The text of a combination: the modifier words, the first key's name and, when `key2` is not
// 0, "+" and the second key's name ("Ctrl+Shift+A+B"). The extended flags are those of
// GetKeyDescription.
std::string ComboKeyText(std::uint16_t modifier, std::uint32_t key1, std::int32_t key1Extended,
                         std::uint32_t key2, std::int32_t key2Extended);

// A key combination in compact form, part of the shared profile vocabulary.
struct THID_CODE_INFO {
  std::uint16_t nKeyValue1;  // first key code
  std::uint16_t nKeyValue2;  // second key code or 0
  std::uint16_t nModifier;   // modifier mask
};
static_assert(sizeof(THID_CODE_INFO) == 6);

// A key whose legend depends on the keyboard layout, named by its scan code.
struct TSpecialKeyCode {
  std::uint32_t KeyCode;
  std::uint32_t ScanKeyCode;
  const char* KeyText;  // "KEYCODE(" + four hexadecimal digits of the scan code + ")"
};
extern const std::array<TSpecialKeyCode, 12> kSpecialKeyCodes;

}  // namespace hook
