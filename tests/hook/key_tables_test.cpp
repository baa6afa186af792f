/*
 * Checks the hook's key and mouse-button naming. GetKeyDescription names a virtual-key code from
 * one of two tables, chosen by its flag argument. BuildKeyTables returns those two 300-row tables,
 * plain and extended, whose rows carry their own code, constant name, scan code, extended marker
 * and HID code. kSpecialKeyCodes must agree with the plain table, and the mouse and combination
 * texts come from fixed strings. Each test runs a table of inputs against expected outputs in a
 * loop, so a failure names its case.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "hook/key_tables.h"

namespace {

using hook::GetKeyDescription;
using hook::TMouseButtons;

// One GetKeyDescription case: the code, the flag passed as the second argument and the exact name
// expected.
struct NameCase {
  std::uint32_t code;
  std::int32_t flag;
  const char* name;
};

TEST(KeyTables, NamesKeysWithAndWithoutTheExtendedFlag) {
  // Flags 0 and 224 read the plain table. Flag 1 reads the extended one, except for keys such as R
  // CTRL that only ever come extended, which it names by their plain row. Other flags such as 7
  // read the extended table with no such exception. Codes of 300 and above give an empty string,
  // as does code 0.
  const NameCase cases[] = {
      {0x0D, 0, "ENTER"},              // main Enter, plain table
      {0x0D, 1, "ENTER"},              // keypad Enter, extended table
      {0x25, 0, "LEFT ARROW"},         // keypad 4 with Num Lock off
      {0x25, 225, "LEFT ARROW"},       // the arrow key itself, table encoding
      {0x2E, 0, "Keypad DEL"},         //
      {0x2E, 1, "DEL"},                //
      {0x2D, 224, "Keypad 0 Insert"},  //
      {0x2D, 1, "INS"},                //
      {0xA3, 1, "R CTRL"},             // only ever extended: named by its plain row
      {0x5B, 1, "L WIN"},              //
      {0x6F, 1, "/"},                  // keypad divide
      {0xB3, 1, "MEDIA_PLAY_PAUSE"},   //
      {0x41, 1, "UNDEFINED_041"},      // no fallback from the extended table to the plain one
      {0x41, 7, "UNDEFINED_041"},      // any other flag names from the extended table
      {0xA3, 7, "UNDEFINED_0A3"},      // ... even for keys that are only ever extended
      {0x41, 0, "A"},                  //
      {0x30, 0, "0"},                  //
      {0x87, 0, "F24"},                //
      {0x00, 0, ""},                   //
      {0x05, 0, "Undefined"},          // an unassigned code of the constant rows
      {0xE0, 0, "Undefined"},          //
      {0xB8, 0, "UNDEFINED_0B8"},      // no constant row at all
      {0xDC, 0, "\\|"},                //
      {0xDE, 0, "'\""},                //
      {0xFF, 0, "UNDEFINED_0FF"},      //
      {0xFF, 1, "POWER"},              //
      {299, 0, "UNDEFINED_12B"},       // last row
      {299, 1, "UNDEFINED_12B"},       //
      {300, 0, ""},                    // past the tables
      {0xFFFFFFFFu, 1, ""},            //
  };
  // std::hex stays set on the message stream, so the code and the flag of a failing case both
  // print in hex.
  for (const auto& c : cases) {
    EXPECT_EQ(GetKeyDescription(c.code, c.flag), c.name) << std::hex << c.code << " " << c.flag;
  }
}

// Both tables hold codes 0 to 299 (0x12B is the last), and each row's VKCode equals its index, so
// a lookup by code is a plain index.
TEST(KeyTables, RowsHoldTheirCodeAndTheColumnsOfTheirKey) {
  const auto t = hook::BuildKeyTables();
  ASSERT_EQ(t.plain.size(), 300u);
  ASSERT_EQ(t.extended.size(), 300u);
  std::set<std::string> plainNames;
  for (std::size_t i = 0; i < 300; ++i) {
    EXPECT_EQ(t.plain[i].VKCode, static_cast<int>(i));
    EXPECT_EQ(t.extended[i].VKCode, static_cast<int>(i));
    plainNames.insert(t.plain[i].VKName);
  }
  // The set size catches any constant name used by two plain rows.
  EXPECT_EQ(plainNames.size(), 300u) << "every plain row has its own constant name";

  // Expected columns of one row. Plain rows mostly carry 224 and extended rows 225, but
  // VK_SNAPSHOT, VK_APP, VK_NUMLOCK, VK_RMENU and VK_LAUNCH_MAIL carry 225 in the plain table. An
  // HID code of -1 marks a key without one.
  struct Row {
    std::size_t code;
    bool extendedTable;
    const char* vkName;
    int scan;
    int extended;
    int hid;
  };
  const Row rows[] = {
      {0x00, false, "VK_NULL", 0, 224, -1},
      {0x01, false, "VK_LBUTTON", 0, 224, -1},
      {0x07, false, "VK_UNDEFINED_07", 0, 224, -1},
      {0x0C, false, "VK_CLEAR", 0, 224, 0x9C},
      {0x0D, false, "VK_RETURN", 0, 224, 0x28},
      {0x2C, false, "VK_SNAPSHOT", 0, 225, 0x46},
      {0x2D, false, "VK_NUMPAD0_INSERT", 0, 224, 0x62},
      {0x21, false, "VK_PRIOR", 0, 224, 0x61},
      {0x30, false, "VK_0", 0, 224, 0x27},
      {0x31, false, "VK_1", 0, 224, 0x1E},
      {0x5A, false, "VK_Z", 0, 224, 0x1D},
      {0x5D, false, "VK_APP", 0, 225, 0x65},
      {0x60, false, "VK_NUMPAD0", 0, 224, 0x62},
      {0x61, false, "VK_NUMPAD1", 0, 224, 0x59},
      {0x6C, false, "VK_SEPARATOR", 0, 224, 0x97},
      {0x7B, false, "VK_F12", 0, 224, 0x45},
      {0x7C, false, "VK_F13", 0, 224, 0x68},
      {0x90, false, "VK_NUMLOCK", 0, 225, 0x53},
      {0xA0, false, "VK_LSHIFT", 0, 224, 0xE1},
      {0xA5, false, "VK_RMENU", 0, 225, 0xE6},
      {0xB4, false, "VK_LAUNCH_MAIL", 0, 225, 0x18A},
      {0xB8, false, "VK_UNDEFINED_0B8", 0, 224, -1},
      {0xBA, false, "VK_OEM_1", 0x27, 224, 0x33},
      {0xE2, false, "VK_OEM_102", 0x56, 224, 0x64},
      {0xDF, false, "VK_OEM_8", 0, 224, -1},
      {0x12B, false, "VK_UNDEFINED_12B", 0, 224, -1},
      {0x0D, true, "VK_RETURN", 0, 225, 0x58},
      {0x2E, true, "VK_DELETE", 0, 225, 0x4C},
      {0x28, true, "VK_DOWN", 0, 225, 0x51},
      {0xFF, true, "VK_POWER", 0x5E, 225, 0x66},
      {0x41, true, "VK_UNDEFINED_041", 0, 225, -1},
  };
  for (const auto& r : rows) {
    // The table is picked by the row's flag and then indexed by code; SCOPED_TRACE labels any
    // failure with the expected constant name.
    const auto& row = (r.extendedTable ? t.extended : t.plain)[r.code];
    SCOPED_TRACE(r.vkName);
    EXPECT_EQ(row.VKName, r.vkName);
    EXPECT_EQ(row.ScanCode, r.scan);
    EXPECT_EQ(row.Extended, r.extended);
    EXPECT_EQ(row.HIDCode, r.hid);
  }
}

// Each special key's scan code must equal the plain row's ScanCode, and its text must be KEYCODE
// with four upper-case hex digits: ScanKeyCode 0x27 gives "KEYCODE(0027)", 13 characters, within
// the 16-byte buffer.
TEST(KeyTables, LayoutDependentKeysAgreeWithThePlainTable) {
  const auto t = hook::BuildKeyTables();
  for (const auto& k : hook::kSpecialKeyCodes) {
    EXPECT_EQ(static_cast<std::uint32_t>(t.plain.at(k.KeyCode).ScanCode), k.ScanKeyCode);
    char text[16];
    std::snprintf(text, sizeof text, "KEYCODE(%04X)", k.ScanKeyCode);
    EXPECT_STREQ(k.KeyText, text);
  }
}

TEST(KeyTables, MouseButtonNames) {
  // The XCLICK4 name ends in a space, and BUTTON_NONE, BUTTONX1 and BUTTONX3 have empty names.
  const std::pair<TMouseButtons, const char*> cases[] = {
      {TMouseButtons::BUTTON_NONE, ""},
      {TMouseButtons::LCLICK, "Mouse Click"},
      {TMouseButtons::RCLICK, "Mouse Right Click"},
      {TMouseButtons::MCLICK, "Mouse Middle Click"},
      {TMouseButtons::XCLICK4, "Backward(Mouse) "},
      {TMouseButtons::XCLICK5, "Forward(Mouse)"},
      {TMouseButtons::WHEELUP, "Wheel up(Mouse)"},
      {TMouseButtons::WHEELDOWN, "Wheel Down(Mouse)"},
      {TMouseButtons::BUTTONX1, ""},
      {TMouseButtons::BUTTONX3, ""},
  };
  for (const auto& [button, name] : cases) {
    EXPECT_EQ(hook::GetMouseButtonDescription(button), name);
  }
}

// Modifiers print as Ctrl, Alt, Win, Shift whatever order their bits are given in. A second key of
// 0 is left out, and each key is named with its own extended flag (0x2E with 1 gives DEL).
TEST(KeyTables, CombinationTextPutsModifiersInTheirFixedOrder) {
  using namespace hook;
  EXPECT_EQ(ComboKeyText(kModifierCtrl | kModifierShift, 'A', 0, 'B', 0), "Ctrl+Shift+A+B");
  EXPECT_EQ(
      ComboKeyText(kModifierShift | kModifierWin | kModifierAlt | kModifierCtrl, 0x2E, 1, 0, 0),
      "Ctrl+Alt+Win+Shift+DEL");
  EXPECT_EQ(ComboKeyText(0, 0x0D, 1, 0x25, 0), "ENTER+LEFT ARROW");
  EXPECT_EQ(ModifierText(kModifierAlt), "Alt+");
}

}  // namespace
