/*
 * Builds two 300-row lookup tables that map a virtual-key code to its names: one for keys reported
 * without the extended-key flag and one for keys reported with it. Each table is first filled with
 * generated default rows, and then the known codes are overwritten from the constant row arrays
 * below. ProcessKeyTables builds the pair once and every name lookup reads that one instance.
 * GetKeyDescription turns an event's extended value into a choice of table, and ComboKeyText joins
 * the modifier words with one or two key names. The mouse button names and the layout-dependent
 * special keys are fixed arrays that are read directly.
 */
#include "hook/key_tables.h"

#include <cstdio>

namespace hook {

namespace {

// Constant form of TKeyboardInfoTable, using const char* in place of std::string so that the row
// arrays can be constexpr; CopyRows converts each row into a table entry.
struct KeyRow {
  const char* VKName;
  std::int32_t VKCode;
  std::int32_t ScanCode;
  // Holds the table encoding kNotExtended/kExtended (224/225), not the 0/1 bit of a hook event. A
  // plain-table row marked kExtended makes GetKeyDescription answer flagged events from the plain
  // row.
  std::int32_t Extended;
  // Some usages exceed one byte (for example 0x224 for BROWSER_BACK), so a byte-sized field would
  // not hold them.
  std::int32_t HIDCode;
  const char* KeyDescription;
};

// Keys reported without the extended-key flag, codes 0x00..0xB7. Rows marked kExtended are keys
// that only ever come with the flag; their names serve extended events too.
constexpr KeyRow kPlainMain[] = {
    {"VK_NULL", 0x00, 0x00, kNotExtended, -1, ""},
    {"VK_LBUTTON", 0x01, 0x00, kNotExtended, -1, "Mouse Left Click"},
    {"VK_RBUTTON", 0x02, 0x00, kNotExtended, -1, "Mouse Right Click"},
    {"VK_CANCEL", 0x03, 0x00, kNotExtended, -1, "Control Break"},
    {"VK_MBUTTON", 0x04, 0x00, kNotExtended, -1, "Mouse Middle Click"},
    {"VK_UNDEFINED_05", 0x05, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_06", 0x06, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_07", 0x07, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_BACK", 0x08, 0x00, kNotExtended, 0x2A, "BACKSPACE"},
    {"VK_TAB", 0x09, 0x00, kNotExtended, 0x2B, "TAB"},
    {"VK_UNDEFINED_0A", 0x0A, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_0B", 0x0B, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_CLEAR", 0x0C, 0x00, kNotExtended, 0x9C, "CLEAR"},
    {"VK_RETURN", 0x0D, 0x00, kNotExtended, 0x28, "ENTER"},
    {"VK_UNDEFINED_0E", 0x0E, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_0F", 0x0F, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_SHIFT", 0x10, 0x00, kNotExtended, -1, "SHIFT"},
    {"VK_CONTROL", 0x11, 0x00, kNotExtended, -1, "CTRL"},
    {"VK_MENU", 0x12, 0x00, kNotExtended, -1, "ALT"},
    {"VK_PAUSE", 0x13, 0x00, kNotExtended, 0x48, "PAUSE"},
    {"VK_CAPITAL", 0x14, 0x00, kNotExtended, 0x39, "CAPS LOCK"},
    {"VK_UNDEFINED_15", 0x15, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_16", 0x16, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_17", 0x17, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_18", 0x18, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_19", 0x19, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_1A", 0x1A, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_ESCAPE", 0x1B, 0x00, kNotExtended, 0x29, "ESC"},
    {"VK_UNDEFINED_1C", 0x1C, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_1D", 0x1D, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_1E", 0x1E, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_1F", 0x1F, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_SPACE", 0x20, 0x00, kNotExtended, 0x2C, "SPACEBAR"},
    {"VK_PRIOR", 0x21, 0x00, kNotExtended, 0x61, "PAGE UP"},
    {"VK_NEXT", 0x22, 0x00, kNotExtended, 0x5B, "PAGE DOWN"},
    {"VK_END", 0x23, 0x00, kNotExtended, 0x59, "END"},
    {"VK_HOME", 0x24, 0x00, kNotExtended, 0x5F, "HOME"},
    {"VK_LEFT", 0x25, 0x00, kNotExtended, 0x5C, "LEFT ARROW"},
    {"VK_UP", 0x26, 0x00, kNotExtended, 0x60, "UP ARROW"},
    {"VK_RIGHT", 0x27, 0x00, kNotExtended, 0x5E, "RIGHT ARROW"},
    {"VK_DOWN", 0x28, 0x00, kNotExtended, 0x5A, "DOWN ARROW"},
    {"VK_SELECT", 0x29, 0x00, kNotExtended, -1, "SELECT"},
    {"VK_PRINT", 0x2A, 0x00, kNotExtended, -1, "PRINT"},
    {"VK_EXECUTE", 0x2B, 0x00, kNotExtended, -1, "EXECUTE"},
    {"VK_SNAPSHOT", 0x2C, 0x00, kExtended, 0x46, "PRINT SCREEN"},
    {"VK_NUMPAD0_INSERT", 0x2D, 0x00, kNotExtended, 0x62, "Keypad 0 Insert"},
    {"VK_DELETE", 0x2E, 0x00, kNotExtended, 0x63, "Keypad DEL"},
    {"VK_HELP", 0x2F, 0x00, kNotExtended, -1, "HELP"},
    {"VK_0", 0x30, 0x00, kNotExtended, 0x27, "0"},
    {"VK_1", 0x31, 0x00, kNotExtended, 0x1E, "1"},
    {"VK_2", 0x32, 0x00, kNotExtended, 0x1F, "2"},
    {"VK_3", 0x33, 0x00, kNotExtended, 0x20, "3"},
    {"VK_4", 0x34, 0x00, kNotExtended, 0x21, "4"},
    {"VK_5", 0x35, 0x00, kNotExtended, 0x22, "5"},
    {"VK_6", 0x36, 0x00, kNotExtended, 0x23, "6"},
    {"VK_7", 0x37, 0x00, kNotExtended, 0x24, "7"},
    {"VK_8", 0x38, 0x00, kNotExtended, 0x25, "8"},
    {"VK_9", 0x39, 0x00, kNotExtended, 0x26, "9"},
    {"VK_UNDEFINED_3A", 0x3A, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_3B", 0x3B, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_3C", 0x3C, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_3D", 0x3D, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_3E", 0x3E, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_3F", 0x3F, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_40", 0x40, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_A", 0x41, 0x00, kNotExtended, 0x04, "A"},
    {"VK_B", 0x42, 0x00, kNotExtended, 0x05, "B"},
    {"VK_C", 0x43, 0x00, kNotExtended, 0x06, "C"},
    {"VK_D", 0x44, 0x00, kNotExtended, 0x07, "D"},
    {"VK_E", 0x45, 0x00, kNotExtended, 0x08, "E"},
    {"VK_F", 0x46, 0x00, kNotExtended, 0x09, "F"},
    {"VK_G", 0x47, 0x00, kNotExtended, 0x0A, "G"},
    {"VK_H", 0x48, 0x00, kNotExtended, 0x0B, "H"},
    {"VK_I", 0x49, 0x00, kNotExtended, 0x0C, "I"},
    {"VK_J", 0x4A, 0x00, kNotExtended, 0x0D, "J"},
    {"VK_K", 0x4B, 0x00, kNotExtended, 0x0E, "K"},
    {"VK_L", 0x4C, 0x00, kNotExtended, 0x0F, "L"},
    {"VK_M", 0x4D, 0x00, kNotExtended, 0x10, "M"},
    {"VK_N", 0x4E, 0x00, kNotExtended, 0x11, "N"},
    {"VK_O", 0x4F, 0x00, kNotExtended, 0x12, "O"},
    {"VK_P", 0x50, 0x00, kNotExtended, 0x13, "P"},
    {"VK_Q", 0x51, 0x00, kNotExtended, 0x14, "Q"},
    {"VK_R", 0x52, 0x00, kNotExtended, 0x15, "R"},
    {"VK_S", 0x53, 0x00, kNotExtended, 0x16, "S"},
    {"VK_T", 0x54, 0x00, kNotExtended, 0x17, "T"},
    {"VK_U", 0x55, 0x00, kNotExtended, 0x18, "U"},
    {"VK_V", 0x56, 0x00, kNotExtended, 0x19, "V"},
    {"VK_W", 0x57, 0x00, kNotExtended, 0x1A, "W"},
    {"VK_X", 0x58, 0x00, kNotExtended, 0x1B, "X"},
    {"VK_Y", 0x59, 0x00, kNotExtended, 0x1C, "Y"},
    {"VK_Z", 0x5A, 0x00, kNotExtended, 0x1D, "Z"},
    {"VK_LWIN", 0x5B, 0x00, kExtended, 0xE3, "L WIN"},
    {"VK_RWIN", 0x5C, 0x00, kExtended, 0xE7, "R WIN"},
    {"VK_APP", 0x5D, 0x00, kExtended, 0x65, "APP"},
    {"VK_UNDEFINED_5E", 0x5E, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_5F", 0x5F, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_NUMPAD0", 0x60, 0x00, kNotExtended, 0x62, "NUMPAD 0"},
    {"VK_NUMPAD1", 0x61, 0x00, kNotExtended, 0x59, "NUMPAD 1"},
    {"VK_NUMPAD2", 0x62, 0x00, kNotExtended, 0x5A, "NUMPAD 2"},
    {"VK_NUMPAD3", 0x63, 0x00, kNotExtended, 0x5B, "NUMPAD 3"},
    {"VK_NUMPAD4", 0x64, 0x00, kNotExtended, 0x5C, "NUMPAD 4"},
    {"VK_NUMPAD5", 0x65, 0x00, kNotExtended, 0x5D, "NUMPAD 5"},
    {"VK_NUMPAD6", 0x66, 0x00, kNotExtended, 0x5E, "NUMPAD 6"},
    {"VK_NUMPAD7", 0x67, 0x00, kNotExtended, 0x5F, "NUMPAD 7"},
    {"VK_NUMPAD8", 0x68, 0x00, kNotExtended, 0x60, "NUMPAD 8"},
    {"VK_NUMPAD9", 0x69, 0x00, kNotExtended, 0x61, "NUMPAD 9"},
    {"VK_MULTIPLY", 0x6A, 0x00, kNotExtended, 0x55, "*"},
    {"VK_ADD", 0x6B, 0x00, kNotExtended, 0x57, "+"},
    {"VK_SEPARATOR", 0x6C, 0x00, kNotExtended, 0x97, "Separator"},
    {"VK_SUBTRACT", 0x6D, 0x00, kNotExtended, 0x56, "-"},
    {"VK_DECIMAL", 0x6E, 0x00, kNotExtended, 0x63, "Decimal"},
    {"VK_DIVIDE", 0x6F, 0x00, kExtended, 0x54, "/"},
    {"VK_F1", 0x70, 0x00, kNotExtended, 0x3A, "F1"},
    {"VK_F2", 0x71, 0x00, kNotExtended, 0x3B, "F2"},
    {"VK_F3", 0x72, 0x00, kNotExtended, 0x3C, "F3"},
    {"VK_F4", 0x73, 0x00, kNotExtended, 0x3D, "F4"},
    {"VK_F5", 0x74, 0x00, kNotExtended, 0x3E, "F5"},
    {"VK_F6", 0x75, 0x00, kNotExtended, 0x3F, "F6"},
    {"VK_F7", 0x76, 0x00, kNotExtended, 0x40, "F7"},
    {"VK_F8", 0x77, 0x00, kNotExtended, 0x41, "F8"},
    {"VK_F9", 0x78, 0x00, kNotExtended, 0x42, "F9"},
    {"VK_F10", 0x79, 0x00, kNotExtended, 0x43, "F10"},
    {"VK_F11", 0x7A, 0x00, kNotExtended, 0x44, "F11"},
    {"VK_F12", 0x7B, 0x00, kNotExtended, 0x45, "F12"},
    {"VK_F13", 0x7C, 0x00, kNotExtended, 0x68, "F13"},
    {"VK_F14", 0x7D, 0x00, kNotExtended, 0x69, "F14"},
    {"VK_F15", 0x7E, 0x00, kNotExtended, 0x6A, "F15"},
    {"VK_F16", 0x7F, 0x00, kNotExtended, 0x6B, "F16"},
    {"VK_F17", 0x80, 0x00, kNotExtended, 0x6C, "F17"},
    {"VK_F18", 0x81, 0x00, kNotExtended, 0x6D, "F18"},
    {"VK_F19", 0x82, 0x00, kNotExtended, 0x6E, "F19"},
    {"VK_F20", 0x83, 0x00, kNotExtended, 0x6F, "F20"},
    {"VK_F21", 0x84, 0x00, kNotExtended, 0x70, "F21"},
    {"VK_F22", 0x85, 0x00, kNotExtended, 0x71, "F22"},
    {"VK_F23", 0x86, 0x00, kNotExtended, 0x72, "F23"},
    {"VK_F24", 0x87, 0x00, kNotExtended, 0x73, "F24"},
    {"VK_UNDEFINED_88", 0x88, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_89", 0x89, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_8A", 0x8A, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_8B", 0x8B, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_8C", 0x8C, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_8D", 0x8D, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_8E", 0x8E, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_8F", 0x8F, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_NUMLOCK", 0x90, 0x00, kExtended, 0x53, "NUM LOCK"},
    {"VK_SCROLL", 0x91, 0x00, kNotExtended, 0x47, "Scroll Lock"},
    {"VK_UNDEFINED_92", 0x92, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_93", 0x93, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_94", 0x94, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_95", 0x95, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_96", 0x96, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_97", 0x97, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_98", 0x98, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_99", 0x99, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_9A", 0x9A, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_9B", 0x9B, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_9C", 0x9C, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_9D", 0x9D, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_9E", 0x9E, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_UNDEFINED_9F", 0x9F, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_LSHIFT", 0xA0, 0x00, kNotExtended, 0xE1, "L SHIFT"},
    {"VK_RSHIFT", 0xA1, 0x00, kExtended, 0xE5, "R SHIFT"},
    {"VK_LCONTROL", 0xA2, 0x00, kNotExtended, 0xE0, "L CTRL"},
    {"VK_RCONTROL", 0xA3, 0x00, kExtended, 0xE4, "R CTRL"},
    {"VK_LMENU", 0xA4, 0x00, kNotExtended, 0xE2, "L ALT"},
    {"VK_RMENU", 0xA5, 0x00, kExtended, 0xE6, "R ALT"},
    {"VK_BROWSER_BACK", 0xA6, 0x00, kExtended, 0x224, "BROWSER_BACK"},
    {"VK_BROWSER_FORWARD", 0xA7, 0x00, kExtended, 0x225, "BROWSER_FORWARD"},
    {"VK_BROWSER_REFRESH", 0xA8, 0x00, kExtended, 0x227, "BROWSER_REFRESH"},
    {"VK_BROWSER_STOP", 0xA9, 0x00, kExtended, 0x226, "BROWSER_STOP"},
    {"VK_BROWSER_SEARCH", 0xAA, 0x00, kExtended, 0x221, "BROWSER_SEARCH"},
    {"VK_BROWSER_FAVORITES", 0xAB, 0x00, kExtended, 0x22A, "BROWSER_FAVORITES"},
    {"VK_BROWSER_HOME", 0xAC, 0x00, kExtended, 0x223, "BROWSER_HOME"},
    {"VK_VOLUME_MUTE", 0xAD, 0x00, kExtended, 0xE2, "VOLUME_MUTE"},
    {"VK_VOLUME_DOWN", 0xAE, 0x00, kExtended, 0xEA, "VOLUME_DOWN"},
    {"VK_VOLUME_UP", 0xAF, 0x00, kExtended, 0xE9, "VOLUME_UP"},
    {"VK_MEDIA_NEXT_TRACK", 0xB0, 0x00, kExtended, 0xB5, "MEDIA_NEXT_TRACK"},
    {"VK_MEDIA_PREV_TRACK", 0xB1, 0x00, kExtended, 0xB6, "MEDIA_PREV_TRACK"},
    {"VK_MEDIA_STOP", 0xB2, 0x00, kExtended, 0xB7, "MEDIA_STOP"},
    {"VK_MEDIA_PLAY_PAUSE", 0xB3, 0x00, kExtended, 0xCD, "MEDIA_PLAY_PAUSE"},
    {"VK_LAUNCH_MAIL", 0xB4, 0x00, kExtended, 0x18A, "LAUNCH_MAIL"},
    {"VK_LAUNCH_MEDIA_SELECT", 0xB5, 0x00, kExtended, 0x183, "LAUNCH_MEDIA_SELECT"},
    {"VK_LAUNCH_APP1", 0xB6, 0x00, kExtended, 0x194, "LAUNCH_APP1"},
    {"VK_LAUNCH_APP2", 0xB7, 0x00, kExtended, 0x192, "LAUNCH_APP2"},
};
// The keys whose legend depends on the keyboard layout carry their scan code.
constexpr KeyRow kPlainOem1[] = {
    {"VK_OEM_1", 0xBA, 0x27, kNotExtended, 0x33, ";:"},
    {"VK_OEM_PLUS", 0xBB, 0x0D, kNotExtended, 0x2E, "="},
    {"VK_OEM_COMMA", 0xBC, 0x33, kNotExtended, 0x36, ",<"},
    {"VK_OEM_MINUS", 0xBD, 0x0C, kNotExtended, 0x2D, "-_"},
    {"VK_OEM_PERIOD", 0xBE, 0x34, kNotExtended, 0x37, "."},
    {"VK_OEM_2", 0xBF, 0x35, kNotExtended, 0x38, "/?"},
    {"VK_OEM_3", 0xC0, 0x29, kNotExtended, 0x35, "~`"},
};
// Codes 0xDB..0xE2. Codes that appear in none of the plain arrays (0xB8, 0xB9, 0xC1..0xDA, 0xE3
// and up) keep the generated default rows.
constexpr KeyRow kPlainOem2[] = {
    {"VK_OEM_4", 0xDB, 0x1A, kNotExtended, 0x2F, "[{"},
    {"VK_OEM_5", 0xDC, 0x2B, kNotExtended, 0x31, "\\|"},
    {"VK_OEM_6", 0xDD, 0x1B, kNotExtended, 0x30, "]}"},
    {"VK_OEM_7", 0xDE, 0x28, kNotExtended, 0x34, "'\""},
    {"VK_OEM_8", 0xDF, 0x00, kNotExtended, -1, "None"},
    {"VK_UNDEFINED_E0", 0xE0, 0x00, kNotExtended, -1, "Undefined"},
    {"VK_OEM_AX", 0xE1, 0x00, kNotExtended, -1, "AX"},
    {"VK_OEM_102", 0xE2, 0x56, kNotExtended, 0x64, "Europe 2 (Note 2)"},
};
// Keys reported with the extended-key flag that share their code with a key reported without
// it. Code 0xFF with scan code 0x5E is the power key of keyboards with system keys.
constexpr KeyRow kExtendedKeys[] = {
    {"VK_RETURN", 0x0D, 0x00, kExtended, 0x58, "ENTER"},
    {"VK_INSERT", 0x2D, 0x00, kExtended, 0x49, "INS"},
    {"VK_DELETE", 0x2E, 0x00, kExtended, 0x4C, "DEL"},
    {"VK_POWER", 0xFF, 0x5E, kExtended, 0x66, "POWER"},
};
// Same codes and descriptions as the navigation rows of kPlainMain, but with different HID codes.
// A flagged code that appears in neither extended array gets the generated default name
// "UNDEFINED_xxx", unless its plain row is marked kExtended.
constexpr KeyRow kExtendedNavigation[] = {
    {"VK_PRIOR", 0x21, 0x00, kExtended, 0x4B, "PAGE UP"},
    {"VK_NEXT", 0x22, 0x00, kExtended, 0x4E, "PAGE DOWN"},
    {"VK_END", 0x23, 0x00, kExtended, 0x4D, "END"},
    {"VK_HOME", 0x24, 0x00, kExtended, 0x4A, "HOME"},
    {"VK_LEFT", 0x25, 0x00, kExtended, 0x50, "LEFT ARROW"},
    {"VK_UP", 0x26, 0x00, kExtended, 0x52, "UP ARROW"},
    {"VK_RIGHT", 0x27, 0x00, kExtended, 0x4F, "RIGHT ARROW"},
    {"VK_DOWN", 0x28, 0x00, kExtended, 0x51, "DOWN ARROW"},
};

// Writes three uppercase hexadecimal digits with zero padding, for example 10 gives "00A" and 299
// gives "12B". The 0xFFF mask limits the output to three digits, so the 8-byte buffer always has
// room for the terminator.
std::string Hex3(std::int32_t code) {
  char text[8];
  std::snprintf(text, sizeof text, "%03X", static_cast<unsigned>(code) & 0xFFFu);
  return text;
}

// Slot i gets VKCode i, the name "VK_UNDEFINED_" + Hex3(i), the description "UNDEFINED_" + Hex3(i)
// and the given extended marker. ScanCode and HIDCode keep their struct defaults of 0 and -1. For
// example, slot 0xB8 becomes "VK_UNDEFINED_0B8" / "UNDEFINED_0B8". These defaults differ from the
// "Undefined" text of the constant rows.
std::vector<TKeyboardInfoTable> DefaultTable(std::int32_t extended) {
  // kKeyTableRows default-constructed rows, so every code from 0 to 299 has an entry before any
  // constant row is copied in.
  std::vector<TKeyboardInfoTable> table(kKeyTableRows);
  for (std::size_t i = 0; i < table.size(); ++i) {
    auto& row = table[i];
    const auto code = static_cast<std::int32_t>(i);
    row.VKName = "VK_UNDEFINED_" + Hex3(code);
    row.VKCode = code;
    row.Extended = extended;
    row.KeyDescription = "UNDEFINED_" + Hex3(code);
  }
  return table;
}

// Each constant row overwrites the slot at its own VKCode, which keeps the rule that a row's index
// equals its code.
template <std::size_t N>
void CopyRows(std::vector<TKeyboardInfoTable>& table, const KeyRow (&rows)[N]) {
  for (const KeyRow& r : rows) {
    // at() throws std::out_of_range for a code at or above the table size; the highest code in
    // these arrays is 0xFF. The const char* fields are copied into std::string members. When two
    // arrays name the same code, the array copied later wins.
    table.at(static_cast<std::size_t>(r.VKCode)) = {r.VKName,   r.VKCode,  r.ScanCode,
                                                    r.Extended, r.HIDCode, r.KeyDescription};
  }
}

}  // namespace

// Defaults must be laid down first because CopyRows only overwrites. The three plain arrays share
// no codes, and neither do the two extended arrays, so their copy order does not change the
// result.
KeyTables BuildKeyTables() {
  KeyTables t;
  t.plain = DefaultTable(kNotExtended);
  CopyRows(t.plain, kPlainMain);
  CopyRows(t.plain, kPlainOem1);
  CopyRows(t.plain, kPlainOem2);
  t.extended = DefaultTable(kExtended);
  CopyRows(t.extended, kExtendedKeys);
  CopyRows(t.extended, kExtendedNavigation);
  return t;
}

const KeyTables& ProcessKeyTables() {
  // Built once on first use; the initialisation of a local static is thread-safe, so a hook
  // callback on any thread may be the first to ask.
  static const KeyTables tables = BuildKeyTables();
  // The reference stays valid for the life of the process; the tables are const, so readers need
  // no lock.
  return tables;
}

// Example: VK_UP (0x26) with extended 1 falls through to the extended table and gives "UP ARROW".
// VK_RCONTROL (0xA3) with extended 1 finds its plain row marked kExtended and gives "R CTRL". VK_A
// (0x41) with extended 1 gives the extended default "UNDEFINED_041".
std::string GetKeyDescription(std::uint32_t code, std::int32_t extended) {
  // Normalises both encodings: 0 and 224 select 0, and 1 and 225 select 1. Any other value stays
  // as it is, fails both checks below and reads the extended table.
  std::int32_t selector = extended;
  if (extended == kNotExtended) selector = 0;
  if (extended == kExtended) selector = 1;
  const KeyTables& t = ProcessKeyTables();
  // code is unsigned, so one comparison rejects everything from 300 upward; the result is then an
  // empty string.
  if (code >= t.plain.size()) return {};
  const TKeyboardInfoTable& plain = t.plain[code];
  if (selector == 0) return plain.KeyDescription;
  // A key that only ever comes with the flag (right Ctrl, the Windows keys, media keys) is
  // named by its plain row.
  if (selector == 1 && plain.Extended == kExtended) return plain.KeyDescription;
  // The extended table also has 300 rows, so the bound checked against the plain table covers this
  // index as well.
  return t.extended[code].KeyDescription;
}

// Seven of the buttons have names. BUTTON_NONE and BUTTONX1..BUTTONX3 are absent, so their lookup
// yields an empty string.
const std::array<TMouseButtonString, 7> kMouseButtonStrings = {{
    {TMouseButtons::LCLICK, "Mouse Click"},
    {TMouseButtons::RCLICK, "Mouse Right Click"},
    {TMouseButtons::MCLICK, "Mouse Middle Click"},
    {TMouseButtons::XCLICK4, "Backward(Mouse) "},
    {TMouseButtons::XCLICK5, "Forward(Mouse)"},
    {TMouseButtons::WHEELUP, "Wheel up(Mouse)"},
    {TMouseButtons::WHEELDOWN, "Wheel Down(Mouse)"},
}};

// Linear scan that returns the first row with a matching button; a button that is not listed gives
// an empty string.
std::string GetMouseButtonDescription(TMouseButtons button) {
  for (const auto& row : kMouseButtonStrings) {
    if (row.MouseButton == button) return row.ButtonDescription;
  }
  return {};
}

// The words always follow this order, whatever the bit values are: Ctrl (2), Alt (1), Win (8),
// Shift (4). Example: modifier 6 (Ctrl|Shift) gives "Ctrl+Shift+". A mask of 0 gives an empty
// string, and bits above 8 are ignored.
std::string ModifierText(std::uint16_t modifier) {
  std::string text;
  if (modifier & kModifierCtrl) text += "Ctrl+";
  if (modifier & kModifierAlt) text += "Alt+";
  if (modifier & kModifierWin) text += "Win+";
  if (modifier & kModifierShift) text += "Shift+";
  return text;
}

// Example: modifier 2, key1 0x41 with flag 0, and key2 0x42 give "Ctrl+A+B". When key2 is 0 the
// result is only "Ctrl+A". When key1 is 300 or above, its name is empty and the text ends with the
// modifier words.
std::string ComboKeyText(std::uint16_t modifier, std::uint32_t key1, std::int32_t key1Extended,
                         std::uint32_t key2, std::int32_t key2Extended) {
  std::string text = ModifierText(modifier) + GetKeyDescription(key1, key1Extended);
  if (key2 != 0) text += "+" + GetKeyDescription(key2, key2Extended);
  return text;
}

// One entry for each plain-table row that carries a nonzero scan code: the seven rows of
// kPlainOem1, plus 0xDB..0xDE and 0xE2 from kPlainOem2. Each KeyText shows its ScanKeyCode as four
// hexadecimal digits.
const std::array<TSpecialKeyCode, 12> kSpecialKeyCodes = {{
    {0xBA, 0x27, "KEYCODE(0027)"},
    {0xBB, 0x0D, "KEYCODE(000D)"},
    {0xBC, 0x33, "KEYCODE(0033)"},
    {0xBD, 0x0C, "KEYCODE(000C)"},
    {0xBE, 0x34, "KEYCODE(0034)"},
    {0xBF, 0x35, "KEYCODE(0035)"},
    {0xC0, 0x29, "KEYCODE(0029)"},
    {0xDB, 0x1A, "KEYCODE(001A)"},
    {0xDC, 0x2B, "KEYCODE(002B)"},
    {0xDD, 0x1B, "KEYCODE(001B)"},
    {0xDE, 0x28, "KEYCODE(0028)"},
    {0xE2, 0x56, "KEYCODE(0056)"},
}};

}  // namespace hook
