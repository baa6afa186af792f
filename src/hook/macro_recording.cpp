// The recorders of the hook component: a single key, a key combination, the keyboard macro in
// two variants and the mouse macro. Each works on the events the library hands its slot and
// raises its events from inside that callback.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "hook/component.h"
#include "hook/mouse_buttons.h"

namespace hook {

namespace {

// The combination window: a key pressed within this many milliseconds of the previous one joins
// its combination.
constexpr std::uint32_t kComboWindowMs = 100;
// Pauses between keys that the plain keyboard recorder writes down as delays: more than the
// first, less than the second.
constexpr std::uint32_t kMacroMinDelayMs = 10;
constexpr std::uint32_t kMacroMaxDelayMs = 2000;
// The largest delay a keyboard entry holds.
constexpr std::uint32_t kMaxEntryDelayMs = 0xFFFF;

// Virtual-key codes of the side-specific modifiers.
constexpr std::uint8_t kLShift = 0xA0, kRShift = 0xA1, kLCtrl = 0xA2, kRCtrl = 0xA3, kLAlt = 0xA4,
                       kRAlt = 0xA5, kLWin = 0x5B, kRWin = 0x5C;

bool IsSideModifier(std::uint32_t vk) {
  return (vk >= kLShift && vk <= kRAlt) || vk == kLWin || vk == kRWin;
}

// Milliseconds between two tick counts, whichever is later; the tick count wraps after about
// 49.7 days and the distance stays right across the wrap.
std::uint32_t TickDistance(std::uint32_t a, std::uint32_t b) {
  return std::min<std::uint32_t>(a - b, b - a);
}

const char* StateText(int state) {
  return state ? "Down" : "Up";
}

std::unique_ptr<TMacroKeyObject> KeyEntry(std::uint16_t type, std::uint16_t state,
                                          std::uint16_t value, std::uint16_t extended) {
  auto entry = std::make_unique<TMacroKeyObject>();
  entry->FMacroKey.nKeyType = type;
  entry->FMacroKey.nKeyState = state;
  entry->FMacroKey.nKeyValue = value;
  entry->FMacroKey.nKeyValueExtended = extended;
  return entry;
}

// Entries are filed under the list's count before the append, so that names follow the order.
template <class List, class Object>
void Append(List& list, std::unique_ptr<Object> entry) {
  list.Add(std::to_string(list.Count()), std::move(entry));
}

}  // namespace

// --- Operations ---------------------------------------------------------------------------

void TuiHook::InstallKeyboard(uihook::Callback callback) {
  if (!FDLLLoaded) return;
  host_->DisableKeyboardHook();
  host_->EnableKeyboardHook(callback, this);
}

void TuiHook::InstallMouse(uihook::Callback callback) {
  if (!FDLLLoaded) return;
  host_->DisableMouseHook();
  host_->EnableMouseHook(callback, this);
}

void TuiHook::RecordKeyboardSingleKey() {
  InstallKeyboard(&TuiHook::SingleKeyCallback);
}

void TuiHook::StopRecordKeyboardSingleKey() {
  if (FDLLLoaded) host_->DisableKeyboardHook();
}

void TuiHook::RecordKeyboardComboKey() {
  InstallKeyboard(&TuiHook::ComboKeyCallback);
  FLastTimeKeyboardCombo = 0;
}

void TuiHook::StopRecordKeyboardComboKey() {
  if (FDLLLoaded) host_->DisableKeyboardHook();
  FLastTimeKeyboardCombo = 0;
}

void TuiHook::RecordKeyboardMacroKey() {
  FMacroKeyList.Clear();
  FLastTimeKeyboardMacro = 0;
  InstallKeyboard(&TuiHook::MacroKeyCallback);
}

void TuiHook::RecordKeyboardMacroKeyEx() {
  FLastMacroKey = {};
  FTotalMacroTime = 0;
  std::memset(FAllKeyState, 0, sizeof FAllKeyState);
  FMacroKeyList.Clear();
  InstallKeyboard(&TuiHook::MacroKeyExCallback);
}

void TuiHook::StopRecordKeyboardMacroKey() {
  if (FDLLLoaded) host_->DisableKeyboardHook();
  // The list owns its entries until the stop event has returned; a handler keeps them by taking
  // them out of the list. What is left goes now, even when the handler throws.
  struct ClearAfter {
    TKeyboardRecordList& list;
    ~ClearAfter() { list.Clear(); }
  } clear{FMacroKeyList};
  if (OnStopRecordKeyboardMacroKey) OnStopRecordKeyboardMacroKey(FMacroKeyList);
}

void TuiHook::RecordMouseMacro() {
  FMouseMacroKeyList.Clear();
  InstallMouse(&TuiHook::MouseMacroCallback);
  FLastTimeMouseMacro = 0;
}

void TuiHook::StopRecordMouseMacro() {
  if (FDLLLoaded) host_->DisableMouseHook();
  if (OnStopRecordMouseMacroKey) OnStopRecordMouseMacroKey(FMouseMacroKeyList);
}

// --- Callbacks ----------------------------------------------------------------------------

template <void (TuiHook::*Recorder)(const TKBDLLHOOKSTRUCT&, bool&)>
void TuiHook::RunKeyboardRecorder(void* data, void* record, std::int32_t* blocked) {
  auto* self = static_cast<TuiHook*>(data);
  if (!self || !record || !blocked) return;
  bool block = *blocked != 0;
  try {
    (self->*Recorder)(*static_cast<const TKBDLLHOOKSTRUCT*>(record), block);
  } catch (...) {
    // Never into the library: the key goes on as decided so far, and recording goes on.
    self->ReportHandlerError();
  }
  *blocked = block ? 1 : 0;
}

void UIHOOK_CALL TuiHook::SingleKeyCallback(void* data, std::int32_t, std::uintptr_t, void* record,
                                            std::int32_t* blocked) {
  RunKeyboardRecorder<&TuiHook::RecordSingleKey>(data, record, blocked);
}

void UIHOOK_CALL TuiHook::ComboKeyCallback(void* data, std::int32_t, std::uintptr_t, void* record,
                                           std::int32_t* blocked) {
  RunKeyboardRecorder<&TuiHook::RecordComboKey>(data, record, blocked);
}

void UIHOOK_CALL TuiHook::MacroKeyCallback(void* data, std::int32_t, std::uintptr_t, void* record,
                                           std::int32_t* blocked) {
  RunKeyboardRecorder<&TuiHook::RecordMacroKey>(data, record, blocked);
}

void UIHOOK_CALL TuiHook::MacroKeyExCallback(void* data, std::int32_t, std::uintptr_t, void* record,
                                             std::int32_t* blocked) {
  RunKeyboardRecorder<&TuiHook::RecordMacroKeyEx>(data, record, blocked);
}

void UIHOOK_CALL TuiHook::MouseMacroCallback(void* data, std::int32_t, std::uintptr_t message,
                                             void* record, std::int32_t* blocked) {
  auto* self = static_cast<TuiHook*>(data);
  if (!self || !record || !blocked) return;
  try {
    self->RecordMouseMacroEvent(static_cast<std::uint32_t>(message),
                                *static_cast<const TMSLLHOOKSTRUCT*>(record));
  } catch (...) {
    self->ReportHandlerError();
  }
  // The mouse recorder swallows nothing.
}

// --- Recorders ----------------------------------------------------------------------------

void TuiHook::RecordSingleKey(const TKBDLLHOOKSTRUCT& record, bool& blocked) {
  if (!OnRecordKeyboardSingleKey) return;
  const int state = (record.flags & kKeyFlagUp) ? 0 : 1;
  const int extended = (record.flags & kKeyFlagExtended) ? 1 : 0;
  OnRecordKeyboardSingleKey(static_cast<int>(record.vkCode), record.scanCode, state, extended,
                            GetKeyDescription(record.vkCode, extended), blocked);
}

void TuiHook::RecordComboKey(const TKBDLLHOOKSTRUCT& record, bool& blocked) {
  const bool firstForm = static_cast<bool>(OnRecordKeyboardComboKey);
  if (!firstForm && !OnRecordKeyboardComboKey2) return;
  // Modifiers are read from the keyboard state when a key comes, never recorded themselves.
  if ((record.flags & kKeyFlagUp) || IsSideModifier(record.vkCode)) return;

  TCOMBOKEY& c = FComboKeyInfo;
  FComboKeyString.clear();
  c.nModifier = 0;
  if (c.nKeyValue1 != 0 && c.nKeyValue2 != 0) {
    c.nKeyValue1 = c.nKeyValue2 = 0;
    c.nKeyValue1Extended = c.nKeyValue2Extended = 0;
    if (!firstForm) c.nScanKey1 = c.nScanKey2 = 0;
  }
  const auto held = [this](std::uint8_t left, std::uint8_t right) {
    return host_->KeyHeld(left) || host_->KeyHeld(right);
  };
  if (held(kLCtrl, kRCtrl)) c.nModifier |= kModifierCtrl;
  if (held(kLAlt, kRAlt)) c.nModifier |= kModifierAlt;
  if (held(kLWin, kRWin)) c.nModifier |= kModifierWin;
  if (held(kLShift, kRShift)) c.nModifier |= kModifierShift;
  FComboKeyString = ModifierText(c.nModifier);

  const auto key = static_cast<std::uint16_t>(record.vkCode);
  const std::uint16_t extended = (record.flags & kKeyFlagExtended) ? 1 : 0;
  const bool fresh = FLastTimeKeyboardCombo == 0 ||
                     TickDistance(record.time, FLastTimeKeyboardCombo) > kComboWindowMs;
  const auto setFirst = [&] {
    c.nKeyValue1 = key;
    c.nKeyValue1Extended = extended;
    if (!firstForm) c.nScanKey1 = record.scanCode;
  };
  if (fresh) {
    setFirst();
    c.nKeyValue2 = 0;
    c.nKeyValue2Extended = 0;
    if (!firstForm) c.nScanKey2 = 0;
  } else if (c.nKeyValue1 == 0) {
    setFirst();
  } else if (c.nKeyValue2 == 0) {
    if (key == c.nKeyValue1) {
      // The first key again within the window: its auto-repeat, not a second key.
      setFirst();
      if (!firstForm) c.nScanKey2 = 0;
    } else {
      c.nKeyValue2 = key;
      c.nKeyValue2Extended = extended;
      if (!firstForm) c.nScanKey2 = record.scanCode;
    }
  }
  FLastTimeKeyboardCombo = record.time;

  std::string keyText = GetKeyDescription(c.nKeyValue1, c.nKeyValue1Extended);
  if (c.nKeyValue2 != 0) keyText += "+" + GetKeyDescription(c.nKeyValue2, c.nKeyValue2Extended);
  if (!keyText.empty()) {
    FComboKeyString += keyText;
    if (firstForm) {
      OnRecordKeyboardComboKey(c.nKeyValue1, c.nKeyValue1Extended, c.nKeyValue2,
                               c.nKeyValue2Extended, c.nModifier, FComboKeyString);
    } else {
      OnRecordKeyboardComboKey2(c.nKeyValue1, static_cast<int>(c.nScanKey1), c.nKeyValue1Extended,
                                c.nKeyValue2, static_cast<int>(c.nScanKey2), c.nKeyValue2Extended,
                                c.nModifier, FComboKeyString);
    }
  }
  blocked = true;
}

void TuiHook::RecordMacroKey(const TKBDLLHOOKSTRUCT& record, bool& blocked) {
  if (!OnRecordKeyboardMacroKey) return;
  const double time = record.time;
  if (FLastTimeKeyboardMacro != 0) {
    // Unsigned: a time before the previous one gives a huge gap, and no delay.
    const std::uint32_t gap = record.time - FLastTimeKeyboardMacro;
    if (gap > kMacroMinDelayMs && gap < kMacroMaxDelayMs) {
      Append(FMacroKeyList, KeyEntry(0, 0, static_cast<std::uint16_t>(gap), 0));
      if (OnRecordKeyboardMacroKey) {
        OnRecordKeyboardMacroKey(0, static_cast<int>(gap), 0, 0, time, std::to_string(gap), "ms",
                                 FMacroKeyList);
      }
    }
  }
  FLastTimeKeyboardMacro = record.time;

  const int state = (record.flags & kKeyFlagUp) ? 0 : 1;
  const int extended = (record.flags & kKeyFlagExtended) ? 1 : 0;
  Append(FMacroKeyList,
         KeyEntry(1, static_cast<std::uint16_t>(state), static_cast<std::uint16_t>(record.vkCode),
                  static_cast<std::uint16_t>(extended)));
  if (OnRecordKeyboardMacroKey) {
    OnRecordKeyboardMacroKey(1, static_cast<int>(record.vkCode), state, extended, time,
                             GetKeyDescription(record.vkCode, extended), StateText(state),
                             FMacroKeyList);
  }
  blocked = true;
}

void TuiHook::RecordMacroKeyEx(const TKBDLLHOOKSTRUCT& record, bool& blocked) {
  if (!OnRecordKeyboardMacroKeyEx || FMacroKeyList.Count() > kMacroKeyExLimit) return;
  // Virtual-key codes are below 256; anything else is not a key this recorder can mark.
  if (record.vkCode >= sizeof FAllKeyState) return;
  const bool release = (record.flags & kKeyFlagUp) != 0;
  const std::uint32_t sameBits = kKeyFlagExtended | kKeyFlagUp;
  bool transition = false;
  if (FLastMacroKey.vkCode == 0) {
    FLastMacroKey = record;
    FTotalMacroTime = 0;
  } else if (!release && record.vkCode == FLastMacroKey.vkCode &&
             (record.flags & sameBits) == (FLastMacroKey.flags & sameBits)) {
    // Auto-repeat: the delay keeps growing from the first press.
    FTotalMacroTime = record.time - FLastMacroKey.time;
  } else {
    FTotalMacroTime = record.time - FLastMacroKey.time;
    FLastMacroKey = record;
    transition = true;
    if (release) FAllKeyState[record.vkCode] = 0;
  }
  if (transition && FTotalMacroTime > 0) {
    FTotalMacroTime = std::min(FTotalMacroTime, kMaxEntryDelayMs);
    Append(FMacroKeyList, KeyEntry(0, 0, static_cast<std::uint16_t>(FTotalMacroTime), 0));
  }
  if (FAllKeyState[record.vkCode] == 0) {
    if (!release) FAllKeyState[record.vkCode] = 1;
    const int state = release ? 0 : 1;
    const int extended = (record.flags & kKeyFlagExtended) ? 1 : 0;
    Append(FMacroKeyList,
           KeyEntry(1, static_cast<std::uint16_t>(state), static_cast<std::uint16_t>(record.vkCode),
                    static_cast<std::uint16_t>(extended)));
    if (OnRecordKeyboardMacroKeyEx) {
      OnRecordKeyboardMacroKeyEx(1, static_cast<int>(record.vkCode), state, extended, record.time,
                                 FTotalMacroTime, GetKeyDescription(record.vkCode, extended),
                                 StateText(state), FMacroKeyList);
    }
  }
  blocked = true;
}

void TuiHook::RecordMouseMacroEvent(std::uint32_t message, const TMSLLHOOKSTRUCT& record) {
  if (!OnRecordMouseMacroKey || (record.flags & kMouseFlagInjected)) return;
  const int state = IsMouseRelease(message) ? 0 : 1;
  const TMouseButtons button = MouseButtonOf(message, record.mouseData).button;
  const auto x = static_cast<std::uint16_t>(record.x);
  const auto y = static_cast<std::uint16_t>(record.y);
  const double time = record.time;
  std::uint16_t timeValue = 0;
  if (FLastTimeMouseMacro == 0) {
    // The first event: nothing before it to measure from.
    FLastTimeMouseMacro = record.time;
  } else if (static_cast<std::int32_t>(record.time - FLastTimeMouseMacro) < 0) {
    // Earlier than the previous event: start measuring afresh and record nothing.
    FLastTimeMouseMacro = record.time;
    return;
  } else {
    const std::uint32_t gap = record.time - FLastTimeMouseMacro;
    FLastTimeMouseMacro = record.time;
    timeValue = static_cast<std::uint16_t>(gap);
    auto entry = std::make_unique<TMOUSEMacroKeyObject>();
    entry->FMOUSEMacroKey.X = x;
    entry->FMOUSEMacroKey.Y = y;
    entry->FMOUSEMacroKey.TimeValue = timeValue;
    Append(FMouseMacroKeyList, std::move(entry));
    if (OnRecordMouseMacroKey) {
      OnRecordMouseMacroKey(0, TMouseButtons::BUTTON_NONE, 0, x, y, time, std::to_string(gap), "ms",
                            FMouseMacroKeyList);
    }
  }
  if (button == TMouseButtons::BUTTON_NONE) return;
  auto entry = std::make_unique<TMOUSEMacroKeyObject>();
  entry->FMOUSEMacroKey.nKeyType = 1;
  entry->FMOUSEMacroKey.nKeyState = static_cast<std::uint16_t>(state);
  entry->FMOUSEMacroKey.MouseButton = button;
  entry->FMOUSEMacroKey.X = x;
  entry->FMOUSEMacroKey.Y = y;
  entry->FMOUSEMacroKey.TimeValue = timeValue;
  Append(FMouseMacroKeyList, std::move(entry));
  if (OnRecordMouseMacroKey) {
    OnRecordMouseMacroKey(1, button, state, x, y, time, GetMouseButtonDescription(button),
                          StateText(state), FMouseMacroKeyList);
  }
}

}  // namespace hook
