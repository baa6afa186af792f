// The records the hook component works with: the low-level input records the hook library
// passes, the subscriber objects of the hook mode, and the entries of the recorders.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hook/key_tables.h"

namespace hook {

// The system's low-level keyboard record, field for field.
struct TKBDLLHOOKSTRUCT {
  std::uint32_t vkCode;
  std::uint32_t scanCode;
  std::uint32_t flags;
  std::uint32_t time;  // system tick count, ms
  std::uintptr_t dwExtraInfo;
};
inline constexpr std::uint32_t kKeyFlagExtended = 0x01;
inline constexpr std::uint32_t kKeyFlagInjected = 0x10;
inline constexpr std::uint32_t kKeyFlagUp = 0x80;

// The system's low-level mouse record, field for field.
struct TMSLLHOOKSTRUCT {
  std::int32_t x;  // screen position
  std::int32_t y;
  std::uint32_t mouseData;  // high word: X-button number or signed wheel delta
  std::uint32_t flags;
  std::uint32_t time;  // system tick count, ms
  std::uintptr_t dwExtraInfo;
};
inline constexpr std::uint32_t kMouseFlagInjected = 0x01;

// Mouse messages of the hook.
inline constexpr std::uint32_t kMouseMove = 0x200;
inline constexpr std::uint32_t kLButtonDown = 0x201;
inline constexpr std::uint32_t kLButtonUp = 0x202;
inline constexpr std::uint32_t kRButtonDown = 0x204;
inline constexpr std::uint32_t kRButtonUp = 0x205;
inline constexpr std::uint32_t kMButtonDown = 0x207;
inline constexpr std::uint32_t kMButtonUp = 0x208;
inline constexpr std::uint32_t kMouseWheel = 0x20A;
inline constexpr std::uint32_t kXButtonDown = 0x20B;
inline constexpr std::uint32_t kXButtonUp = 0x20C;
inline constexpr std::uint32_t kMouseHWheel = 0x20E;

// A keyboard subscriber of the hook mode.
struct TKeyBoardHookDetail {
  std::int32_t KeyboardVKKey;    // 0: not used for matching; -1: ends the subscriber list
  std::int32_t KeyboardSCANKey;  // 0: not used for matching
  std::int32_t KeyExtended;      // 0/1
  std::int32_t block;            // 1: swallow the matched key
};
struct TKeyBoardHookDetailObject {
  TKeyBoardHookDetail FKeyBoardHookDetail{};
};

// The mouse messages in message order: an ordinal is the message minus 0x200.
enum class TMouseButtonStates : std::uint8_t {
  MOUSEMOVE,
  LBUTTONDOWN,
  LBUTTONUP,
  LBUTTONDBLCLK,
  RBUTTONDOWN,
  RBUTTONUP,
  RBUTTONDBLCLK,
  MBUTTONDOWN,
  MBUTTONUP,
  MBUTTONDBLCLK,
  MOUSEWHEEL,
  XBUTTONDOWN,
  XBUTTONUP,
  XBUTTONDBLCLK,
  MOUSEHWHEEL,
  OTHERFUNCTION,
};
// A set of TMouseButtonStates: bit n stands for ordinal n.
using TMouseButtonStateSet = std::uint16_t;
constexpr TMouseButtonStateSet StateBit(TMouseButtonStates s) {
  return static_cast<TMouseButtonStateSet>(1u << static_cast<unsigned>(s));
}

enum class TMouseStatesToHook : std::uint8_t { HOOK_DOWN, HOOK_UP };

// A mouse subscriber of the hook mode.
struct TMouseHookDetail {
  TMouseButtons MouseButton;
  TMouseButtonStateSet MouseStateSet;
  TMouseButtons ModifiedFunction;       // the event's own button here means: no event
  TMouseStatesToHook MouseStateToHook;  // carried for the subscriber's owner, not consulted
};
struct TMouseHookDetailObject {
  TMouseHookDetail FMouseHookDetail{};
};

// A recorded keyboard entry: a key (type 1) or a delay (type 0).
struct TMACROKEYHOOK {
  std::uint16_t nKeyType = 0;
  std::uint16_t nKeyState = 0;
  std::uint16_t nKeyValue = 0;  // key: virtual-key code; delay: milliseconds
  std::uint16_t nKeyValueExtended = 0;
  double Time = 0;
  std::string MacroKeyString;
  std::string MacroKeyStateString;
};
struct TMacroKeyObject {
  TMACROKEYHOOK FMacroKey;
};

// A recorded mouse entry: a button (type 1) or a position with the time since the last event
// (type 0).
struct TMOUSEMACROKEY {
  std::uint16_t nKeyType = 0;
  std::uint16_t nKeyState = 0;
  TMouseButtons MouseButton = TMouseButtons::BUTTON_NONE;
  std::uint16_t X = 0;
  std::uint16_t Y = 0;
  std::uint16_t TimeValue = 0;
  double Time = 0;
  std::string MacroKeyString;
  std::string MacroKeyStateString;
};
struct TMOUSEMacroKeyObject {
  TMOUSEMACROKEY FMOUSEMacroKey;
};

// A key combination being recorded.
struct TCOMBOKEY {
  std::uint16_t nKeyValue1 = 0;
  std::uint16_t nKeyValue1Extended = 0;
  std::uint16_t nKeyValue2 = 0;
  std::uint16_t nKeyValue2Extended = 0;
  std::uint16_t nModifier = 0;
  std::uint32_t nScanKey1 = 0;
  std::uint32_t nScanKey2 = 0;
};

// A list of named objects that owns them, in insertion order.
template <class T>
class TObjectList {
 public:
  void Add(std::string name, std::unique_ptr<T> object) {
    items_.emplace_back(std::move(name), std::move(object));
  }
  // Destroys every object and empties the list.
  void Clear() { items_.clear(); }
  // Empties the list and hands its objects to the caller.
  std::vector<std::unique_ptr<T>> ReleaseAll() {
    std::vector<std::unique_ptr<T>> objects;
    objects.reserve(items_.size());
    for (auto& item : items_) objects.push_back(std::move(item.second));
    items_.clear();
    return objects;
  }
  std::size_t Count() const { return items_.size(); }
  const std::string& Name(std::size_t i) const { return items_.at(i).first; }
  T& Object(std::size_t i) const { return *items_.at(i).second; }

 private:
  std::vector<std::pair<std::string, std::unique_ptr<T>>> items_;
};

}  // namespace hook
