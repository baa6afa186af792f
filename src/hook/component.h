// The hook component: system-wide keyboard and mouse events through the hook library. It hands
// the library one callback per slot (keyboard, mouse), turns what the library reports into its
// events, and owns a worker thread that hands queued recorded entries to its own thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hook/records.h"
#include "hook/uihook_abi.h"

namespace hook {

// What the component needs from the system: the hook library, the worker thread and the
// general error report. The Windows implementation is made by CreateWin32Hook.
class HookHost {
 public:
  virtual ~HookHost() = default;

  // Loads the hook library unless it is loaded already; true when the library and its four
  // entry points are there.
  virtual bool LoadHookLibrary() = 0;
  // Gives up this component's hold on the library; no hook of it stays installed.
  virtual void ReleaseHookLibrary() = 0;
  // The four exports; called only while the library is loaded.
  virtual void EnableKeyboardHook(uihook::Callback callback, void* data) = 0;
  virtual void DisableKeyboardHook() = 0;
  virtual void EnableMouseHook(uihook::Callback callback, void* data) = 0;
  virtual void DisableMouseHook() = 0;

  // Starts the worker: each time the data signal is raised it runs `process` on the thread that
  // created the component, and waits for it.
  virtual void StartWorker(std::function<void()> process) = 0;
  // Raises the data signal.
  virtual void SignalData() = 0;
  // Tells the worker to end and returns once it has.
  virtual void StopWorker() = 0;

  // Whether key `vk` is held down at this moment, as the system's keyboard state has it. The
  // combination recorder reads the modifiers from here.
  virtual bool KeyHeld(std::uint8_t vk) = 0;

  // Hands an error to the application's general error report. Called from inside a hook
  // callback: it must return promptly, so the report may be shown later.
  virtual void ReportError(const std::string& text) noexcept = 0;
};

// Events. None has a sender argument; `ABlocked` set to true swallows the input.
using TOnHookKeyboardKey = std::function<void(int Key, int AState, int AKeyExtended, bool& ABlocked,
                                              std::uint32_t AScanKey)>;
using TOnHookMouseButton = std::function<void(TMouseButtons AuiButton, int AState, bool& ABlocked)>;
using TOnHookAllMouseButton =
    std::function<void(TMouseButtons AuiButton, int AState, std::int16_t AExValue, bool& ABlocked)>;
// `Time` is the event's system tick count in milliseconds.
using TOnHookMouseMove = std::function<void(int X, int Y, double Time)>;

// Events of the recorders.
using TKeyboardRecordList = TObjectList<TMacroKeyObject>;
using TMouseRecordList = TObjectList<TMOUSEMacroKeyObject>;
using TOnRecordKeyboardSingleKey =
    std::function<void(int Key, std::uint32_t ScanKey, int AState, int AKeyExtended,
                       const std::string& SingleKeyString, bool& ABlocked)>;
using TOnRecordKeyboardComboKey =
    std::function<void(int Key1, int Key1Extended, int Key2, int Key2Extended, int Modifier,
                       const std::string& ComboKeyString)>;
using TOnRecordKeyboardComboKey2 =
    std::function<void(int Key1, int ScanKey1, int Key1Extended, int Key2, int ScanKey2,
                       int Key2Extended, int Modifier, const std::string& ComboKeyString)>;
using TOnRecordKeyboardMacroKey =
    std::function<void(int MacroType, int Key1, int AState, int Extended, double Time,
                       const std::string& MacroKeyString, const std::string& MacroKeyStateString,
                       const TKeyboardRecordList& KeyList)>;
using TOnRecordKeyboardMacroKeyEx =
    std::function<void(int MacroType, int Key1, int AState, int Extended, double Time,
                       std::uint32_t TotalTime, const std::string& MacroKeyString,
                       const std::string& MacroKeyStateString, const TKeyboardRecordList& KeyList)>;
using TOnRecordMouseMacroKey = std::function<void(
    int MacroType, TMouseButtons AButton, int AState, std::uint16_t X, std::uint16_t Y, double Time,
    const std::string& MacroKeyString, const std::string& MacroKeyStateString,
    const TMouseRecordList& MouseRecordList)>;
using TOnStopRecordKeyboardMacroKey = std::function<void(TKeyboardRecordList& KeyoboardRecordList)>;
using TOnStopRecordMouseMacroKey = std::function<void(TMouseRecordList& MouseRecordList)>;

// An item of the queue of recorded entries waiting for delivery: kind 1 names a keyboard entry,
// kind 0 a mouse entry; other kinds are skipped. The entry must live until it is delivered.
struct TRecordDataItem {
  std::uint8_t kind = 0;
  const TMacroKeyObject* keyboard = nullptr;
  const TMOUSEMacroKeyObject* mouse = nullptr;
};
inline constexpr std::uint8_t kRecordKeyboard = 1;
inline constexpr std::uint8_t kRecordMouse = 0;

// Create, use and destroy it on one thread, which must run a message loop: the library calls
// back there, and the worker hands its deliveries to it. Events are raised on that thread; a
// handler must not destroy the component.
class TuiHook {
 public:
  // Loads the library (a missing one is reported by the host) and starts the worker. `owner` is
  // kept for the owner's use.
  explicit TuiHook(std::unique_ptr<HookHost> host, void* owner = nullptr);
  ~TuiHook();
  TuiHook(const TuiHook&) = delete;
  TuiHook& operator=(const TuiHook&) = delete;

  // True when the hook library and all four entry points were obtained.
  bool DLLLoaded() const { return FDLLLoaded; }
  void* Owner() const { return FOwner; }

  TOnRecordKeyboardSingleKey OnRecordKeyboardSingleKey;
  TOnRecordKeyboardComboKey OnRecordKeyboardComboKey;
  TOnRecordKeyboardComboKey2 OnRecordKeyboardComboKey2;
  TOnRecordKeyboardMacroKey OnRecordKeyboardMacroKey;
  TOnRecordKeyboardMacroKeyEx OnRecordKeyboardMacroKeyEx;
  TOnRecordMouseMacroKey OnRecordMouseMacroKey;
  TOnStopRecordKeyboardMacroKey OnStopRecordKeyboardMacroKey;
  TOnStopRecordMouseMacroKey OnStopRecordMouseMacroKey;
  // Every key; then, for the first keyboard subscriber that matches, OnHookKeyboardKey.
  TOnHookKeyboardKey OnHookKeyboardKey;
  TOnHookKeyboardKey OnHookKeyboardAllKey;
  // Every button, wheel and side-button event that is not injected; then, for the first mouse
  // subscriber that takes it, OnHookMouseButton.
  TOnHookMouseButton OnHookMouseButton;
  TOnHookAllMouseButton OnHookMouseAllButton;
  // Pointer moves that are not injected; the button events never see a move.
  TOnHookMouseMove OnHookMouseMove;

  // The hook mode: each start replaces what the slot held; without the library they do nothing.
  void StartHookKeyboard();
  void StopHookKeyboard();
  void StartHookMouse();
  void StopHookMouse();

  // Subscribers; the component owns them. A keyboard subscriber is filed under the decimal text
  // of its KeyboardVKKey, a mouse subscriber under that of its MouseButton.
  void AddKeyboardHookObject(std::unique_ptr<TKeyBoardHookDetailObject> object);
  void RemoveAllKeyboardHookObject();
  void AddMouseHookObject(std::unique_ptr<TMouseHookDetailObject> object);
  void RemoveAllMouseHookObject();
  const TObjectList<TKeyBoardHookDetailObject>& KeyboardHookObjects() const {
    return FKeyboardHookObjectList;
  }
  const TObjectList<TMouseHookDetailObject>& MouseHookObjects() const {
    return FMouseHookObjectList;
  }

  // Recording. Each record operation installs its recorder in the keyboard or mouse slot,
  // replacing whatever the slot held; without the library they only clear their state. The
  // recorders raise their events from inside the library's callback.
  void RecordKeyboardSingleKey();
  void StopRecordKeyboardSingleKey();
  void RecordKeyboardComboKey();
  void StopRecordKeyboardComboKey();
  void RecordKeyboardMacroKey();
  void RecordKeyboardMacroKeyEx();
  // Raises OnStopRecordKeyboardMacroKey with the recorded list; the handler may take entries
  // out of it (ReleaseAll). Whatever the list still holds afterwards is destroyed, and the list
  // is left empty.
  void StopRecordKeyboardMacroKey();
  void StopRecordKeyboardMacroKeyEx() { StopRecordKeyboardMacroKey(); }
  // The mouse list keeps its entries after the stop event, until the next RecordMouseMacro.
  void RecordMouseMacro();
  void StopRecordMouseMacro();
  const TKeyboardRecordList& MacroKeyList() const { return FMacroKeyList; }
  const TMouseRecordList& MouseMacroKeyList() const { return FMouseMacroKeyList; }

  // The extended keyboard recorder records while its list holds at most this many entries.
  static constexpr std::size_t kMacroKeyExLimit = 500;

  // Queues a recorded entry and wakes the worker, which has ProcessDataEvent run on the
  // component's thread. May be called from any thread.
  void QueueRecordData(const TRecordDataItem& item);
  // Delivers every queued entry through OnRecordKeyboardMacroKey / OnRecordMouseMacroKey.
  void ProcessDataEvent();

  // The callbacks the component gives the library in hook mode.
  static void UIHOOK_CALL KeyboardHookCallback(void* data, std::int32_t code,
                                               std::uintptr_t message, void* record,
                                               std::int32_t* blocked);
  static void UIHOOK_CALL MouseHookCallback(void* data, std::int32_t code, std::uintptr_t message,
                                            void* record, std::int32_t* blocked);
  // The callbacks of the recorders.
  static void UIHOOK_CALL SingleKeyCallback(void* data, std::int32_t code, std::uintptr_t message,
                                            void* record, std::int32_t* blocked);
  static void UIHOOK_CALL ComboKeyCallback(void* data, std::int32_t code, std::uintptr_t message,
                                           void* record, std::int32_t* blocked);
  static void UIHOOK_CALL MacroKeyCallback(void* data, std::int32_t code, std::uintptr_t message,
                                           void* record, std::int32_t* blocked);
  static void UIHOOK_CALL MacroKeyExCallback(void* data, std::int32_t code, std::uintptr_t message,
                                             void* record, std::int32_t* blocked);
  static void UIHOOK_CALL MouseMacroCallback(void* data, std::int32_t code, std::uintptr_t message,
                                             void* record, std::int32_t* blocked);

 private:
  void HookKeyboard(std::int32_t code, const TKBDLLHOOKSTRUCT& record, bool& blocked);
  void HookMouse(std::uint32_t message, const TMSLLHOOKSTRUCT& record, bool& blocked);
  // Reports the exception being handled; inside a catch block only.
  void ReportHandlerError() noexcept;
  // Runs one keyboard recorder for the library: the blocked flag in and out, and no exception
  // into the library.
  template <void (TuiHook::*Recorder)(const TKBDLLHOOKSTRUCT&, bool&)>
  static void RunKeyboardRecorder(void* data, void* record, std::int32_t* blocked);
  void InstallKeyboard(uihook::Callback callback);
  void InstallMouse(uihook::Callback callback);
  // The recorders, one event each.
  void RecordSingleKey(const TKBDLLHOOKSTRUCT& record, bool& blocked);
  void RecordComboKey(const TKBDLLHOOKSTRUCT& record, bool& blocked);
  void RecordMacroKey(const TKBDLLHOOKSTRUCT& record, bool& blocked);
  void RecordMacroKeyEx(const TKBDLLHOOKSTRUCT& record, bool& blocked);
  void RecordMouseMacroEvent(std::uint32_t message, const TMSLLHOOKSTRUCT& record);

  std::unique_ptr<HookHost> host_;
  void* FOwner = nullptr;
  bool FDLLLoaded = false;
  // State of the recorders, which share the component's slots and lists.
  TCOMBOKEY FComboKeyInfo;
  std::string FComboKeyString;
  TKeyboardRecordList FMacroKeyList;
  TMouseRecordList FMouseMacroKeyList;
  TObjectList<TKeyBoardHookDetailObject> FKeyboardHookObjectList;
  TObjectList<TMouseHookDetailObject> FMouseHookObjectList;
  std::mutex recordDataLock_;
  std::vector<TRecordDataItem> FRecordDataToProcessList;
  std::uint32_t FLastTimeKeyboardMacro = 0;
  std::uint32_t FLastTimeKeyboardCombo = 0;
  std::uint32_t FLastTimeMouseMacro = 0;
  std::uint32_t FTotalMacroTime = 0;
  TKBDLLHOOKSTRUCT FLastMacroKey{};
  std::uint8_t FAllKeyState[256] = {};
};

}  // namespace hook
