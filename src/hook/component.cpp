#include "hook/component.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "base/exception_text.h"
#include "hook/mouse_buttons.h"

namespace hook {

TuiHook::TuiHook(std::unique_ptr<HookHost> host, void* owner)
    : host_(std::move(host)), FOwner(owner) {
  if (!host_) throw std::invalid_argument("hook component without a host");
  FDLLLoaded = host_->LoadHookLibrary();
  // Without the library every operation only does its bookkeeping; the worker runs anyway.
  host_->StartWorker([this] { ProcessDataEvent(); });
}

TuiHook::~TuiHook() {
  // The host takes care that no hook of the library outlives this component; the worker is
  // told to stop and joined, never cut off.
  FDLLLoaded = false;
  host_->ReleaseHookLibrary();
  host_->StopWorker();
}

void TuiHook::StartHookKeyboard() {
  if (!FDLLLoaded) return;
  host_->DisableKeyboardHook();
  host_->EnableKeyboardHook(&TuiHook::KeyboardHookCallback, this);
}

void TuiHook::StopHookKeyboard() {
  if (FDLLLoaded) host_->DisableKeyboardHook();
}

void TuiHook::StartHookMouse() {
  if (!FDLLLoaded) return;
  host_->DisableMouseHook();
  host_->EnableMouseHook(&TuiHook::MouseHookCallback, this);
}

void TuiHook::StopHookMouse() {
  if (FDLLLoaded) host_->DisableMouseHook();
}

void TuiHook::AddKeyboardHookObject(std::unique_ptr<TKeyBoardHookDetailObject> object) {
  if (!object) return;
  std::string name = std::to_string(object->FKeyBoardHookDetail.KeyboardVKKey);
  FKeyboardHookObjectList.Add(std::move(name), std::move(object));
}

void TuiHook::RemoveAllKeyboardHookObject() {
  FKeyboardHookObjectList.Clear();
}

void TuiHook::AddMouseHookObject(std::unique_ptr<TMouseHookDetailObject> object) {
  if (!object) return;
  std::string name = std::to_string(static_cast<int>(object->FMouseHookDetail.MouseButton));
  FMouseHookObjectList.Add(std::move(name), std::move(object));
}

void TuiHook::RemoveAllMouseHookObject() {
  FMouseHookObjectList.Clear();
}

void TuiHook::QueueRecordData(const TRecordDataItem& item) {
  {
    std::lock_guard<std::mutex> lock(recordDataLock_);
    FRecordDataToProcessList.push_back(item);
  }
  host_->SignalData();
}

void TuiHook::ProcessDataEvent() {
  std::vector<TRecordDataItem> items;
  {
    std::lock_guard<std::mutex> lock(recordDataLock_);
    items.swap(FRecordDataToProcessList);
  }
  // The lock is released: a handler may queue again.
  for (const TRecordDataItem& item : items) {
    if (item.kind == kRecordKeyboard && item.keyboard && OnRecordKeyboardMacroKey) {
      const TMACROKEYHOOK& e = item.keyboard->FMacroKey;
      OnRecordKeyboardMacroKey(e.nKeyType, e.nKeyValue, e.nKeyState, e.nKeyValueExtended, e.Time,
                               e.MacroKeyString, e.MacroKeyStateString, FMacroKeyList);
    } else if (item.kind == kRecordMouse && item.mouse && OnRecordMouseMacroKey) {
      const TMOUSEMACROKEY& e = item.mouse->FMOUSEMacroKey;
      OnRecordMouseMacroKey(e.nKeyType, e.MouseButton, e.nKeyState, e.X, e.Y, e.Time,
                            e.MacroKeyString, e.MacroKeyStateString, FMouseMacroKeyList);
    }
  }
}

void UIHOOK_CALL TuiHook::KeyboardHookCallback(void* data, std::int32_t code, std::uintptr_t,
                                               void* record, std::int32_t* blocked) {
  auto* self = static_cast<TuiHook*>(data);
  if (!self || !record || !blocked) return;
  bool block = *blocked != 0;
  try {
    self->HookKeyboard(code, *static_cast<const TKBDLLHOOKSTRUCT*>(record), block);
  } catch (...) {
    // Never into the library: the key goes on as decided so far, and the hook stays.
    self->ReportHandlerError();
  }
  *blocked = block ? 1 : 0;
}

void UIHOOK_CALL TuiHook::MouseHookCallback(void* data, std::int32_t, std::uintptr_t message,
                                            void* record, std::int32_t* blocked) {
  auto* self = static_cast<TuiHook*>(data);
  if (!self || !record || !blocked) return;
  bool block = *blocked != 0;
  try {
    self->HookMouse(static_cast<std::uint32_t>(message),
                    *static_cast<const TMSLLHOOKSTRUCT*>(record), block);
  } catch (...) {
    self->ReportHandlerError();
  }
  *blocked = block ? 1 : 0;
}

void TuiHook::HookKeyboard(std::int32_t code, const TKBDLLHOOKSTRUCT& record, bool& blocked) {
  if (code != 0) return;
  const int extended = (record.flags & kKeyFlagExtended) ? 1 : 0;
  const int state = (record.flags & kKeyFlagUp) ? 0 : 1;
  const int key = static_cast<int>(record.vkCode);
  const std::uint32_t scan = record.scanCode;
  if (OnHookKeyboardAllKey) OnHookKeyboardAllKey(key, state, extended, blocked, scan);
  if (!OnHookKeyboardKey) return;
  for (std::size_t i = 0; i < FKeyboardHookObjectList.Count(); ++i) {
    const TKeyBoardHookDetail& d = FKeyboardHookObjectList.Object(i).FKeyBoardHookDetail;
    if (d.KeyboardVKKey == -1) return;  // end marker
    const bool byKey = d.KeyboardVKKey != 0 && d.KeyboardVKKey == key;
    const bool byScan =
        d.KeyboardSCANKey != 0 && static_cast<std::uint32_t>(d.KeyboardSCANKey) == scan;
    if ((byKey || byScan) && d.KeyExtended == extended) {
      if (d.block == 1) blocked = true;
      OnHookKeyboardKey(key, state, extended, blocked, scan);
      return;
    }
  }
}

void TuiHook::HookMouse(std::uint32_t message, const TMSLLHOOKSTRUCT& record, bool& blocked) {
  const bool injected = (record.flags & kMouseFlagInjected) != 0;
  if (message == kMouseMove) {
    if (OnHookMouseMove && !injected) {
      OnHookMouseMove(record.x, record.y, static_cast<double>(record.time));
      blocked = false;
    }
    return;
  }
  if (injected) return;
  const int state = IsMouseRelease(message) ? 0 : 1;
  const auto [button, extra] = MouseButtonOf(message, record.mouseData);
  if (OnHookMouseAllButton) OnHookMouseAllButton(button, state, extra, blocked);
  if (!OnHookMouseButton) return;
  const std::uint32_t ordinal = message - kMouseMove;
  if (message < kMouseMove ||
      ordinal > static_cast<std::uint32_t>(TMouseButtonStates::OTHERFUNCTION))
    return;
  for (std::size_t i = 0; i < FMouseHookObjectList.Count(); ++i) {
    const TMouseHookDetail& d = FMouseHookObjectList.Object(i).FMouseHookDetail;
    // A subscriber takes the messages in its set for its own button only, as a keyboard
    // subscriber takes only its own key.
    if (!(d.MouseStateSet & (1u << ordinal)) || d.MouseButton != button) continue;
    if (d.ModifiedFunction != button) OnHookMouseButton(button, state, blocked);
    return;
  }
}

void TuiHook::ReportHandlerError() noexcept {
  host_->ReportError("Error in a hook event handler: " + base::CurrentExceptionText());
}

}  // namespace hook
