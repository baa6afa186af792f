// The component's logic driven through a stand-in for the hook library and the worker.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "hook/component.h"

namespace {

using hook::TMouseButtons;
using hook::TMouseButtonStates;

// Plays the hook library: holds what the component installed in each slot and calls it as the
// library would. Also plays the worker and the error report.
struct FakeLibrary {
  // Drives hook::TuiHook through FakeHost, which stores the callback and data pointer the
  // component installs in FakeLibrary's keyboard and mouse slots. FakeLibrary::Key and Mouse build
  // a hook record, call the installed callback as the library would, and return the blocked flag
  // it set. HookComponent::Make builds the component with recording handlers, and each test then
  // starts hooks, feeds events and compares the recorded tuples. The worker is only simulated:
  // StartWorker stores its function, and tests run it by hand to deliver queued record data.
  // Exceptions from handlers end up in FakeLibrary::errors through ReportError.
  bool present = true;
  struct Slot {
    // Null means no hook is enabled; Key and Mouse then call nothing and report not blocked.
    uihook::Callback callback = nullptr;
    void* data = nullptr;
  } keyboard, mouse;
  int enables = 0;
  int disables = 0;
  bool released = false;
  // Empty until StartWorker; a call stands for one run of the worker.
  std::function<void()> process;
  // Counts SignalData calls, one per queued entry in the tests.
  int signals = 0;
  bool workerStopped = false;
  std::vector<std::string> errors;

  // Returns the blocked flag the callback left.
  bool Key(std::uint32_t vk, std::uint32_t scan, std::uint32_t flags, std::int32_t code = 0) {
    // The struct carries vk, scan and flags followed by fixed values; the message passed is always
    // the same.
    hook::TKBDLLHOOKSTRUCT r{vk, scan, flags, 1000, 0};
    std::int32_t blocked = 0;
    // Any code other than the default 0 stands for an event the component does not handle.
    if (keyboard.callback) keyboard.callback(keyboard.data, code, 0x100, &r, &blocked);
    return blocked != 0;
  }
  bool Mouse(std::uint32_t message, std::int16_t high = 0, std::uint32_t flags = 0) {
    // The point is always 10,20; high goes through uint16_t before the shift, so -120 gives 0xFF88
    // in the upper word, not a sign-extended value.
    hook::TMSLLHOOKSTRUCT r{
        10, 20, static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16, flags, 2000, 0};
    std::int32_t blocked = 0;
    if (mouse.callback) mouse.callback(mouse.data, 0, message, &r, &blocked);
    return blocked != 0;
  }
};

class FakeHost : public hook::HookHost {
 public:
  explicit FakeHost(FakeLibrary& lib) : lib_(lib) {}
  bool LoadHookLibrary() override { return lib_.present; }
  void ReleaseHookLibrary() override {
    lib_.released = true;
    lib_.keyboard = {};
    lib_.mouse = {};
  }
  void EnableKeyboardHook(uihook::Callback cb, void* data) override {
    // Fails the test if the component enables into a slot it has not emptied first.
    ASSERT_EQ(lib_.keyboard.callback, nullptr) << "slot not emptied first";
    lib_.keyboard = {cb, data};
    ++lib_.enables;
  }
  void DisableKeyboardHook() override {
    lib_.keyboard = {};
    ++lib_.disables;
  }
  void EnableMouseHook(uihook::Callback cb, void* data) override {
    ASSERT_EQ(lib_.mouse.callback, nullptr) << "slot not emptied first";
    lib_.mouse = {cb, data};
    ++lib_.enables;
  }
  void DisableMouseHook() override {
    lib_.mouse = {};
    ++lib_.disables;
  }
  // Only stores the function; nothing runs it until a test calls process.
  void StartWorker(std::function<void()> process) override { lib_.process = std::move(process); }
  void SignalData() override { ++lib_.signals; }
  void StopWorker() override { lib_.workerStopped = true; }
  // No key is ever reported as held.
  bool KeyHeld(std::uint8_t) override { return false; }
  void ReportError(const std::string& text) noexcept override { lib_.errors.push_back(text); }

 private:
  FakeLibrary& lib_;
};

using KeyEvent = std::tuple<int, int, int, bool, std::uint32_t>;  // key, state, ext, blocked, scan
using MouseEvent = std::tuple<TMouseButtons, int, int>;           // button, state, extra

class HookComponent : public ::testing::Test {
 protected:
  // present decides whether LoadHookLibrary succeeds; every handler only records its arguments.
  void Make(bool present = true) {
    lib_.present = present;
    hook_ = std::make_unique<hook::TuiHook>(std::make_unique<FakeHost>(lib_));
    hook_->OnHookKeyboardAllKey = [this](int k, int s, int e, bool& b, std::uint32_t sc) {
      all_.emplace_back(k, s, e, b, sc);
    };
    hook_->OnHookKeyboardKey = [this](int k, int s, int e, bool& b, std::uint32_t sc) {
      matched_.emplace_back(k, s, e, b, sc);
    };
    hook_->OnHookMouseAllButton = [this](TMouseButtons btn, int s, std::int16_t x, bool&) {
      allMouse_.emplace_back(btn, s, x);
    };
    hook_->OnHookMouseButton = [this](TMouseButtons btn, int s, bool&) {
      // This handler gets no extra value, so 0 is recorded.
      mouse_.emplace_back(btn, s, 0);
    };
    hook_->OnHookMouseMove = [this](int x, int y, double t) {
      moves_.push_back({x, y, static_cast<int>(t)});
    };
  }
  // The detail is {vk, scan, extended, block}; a vk of -1 marks the end of the list.
  void Subscribe(int vk, int scan, int extended, int block) {
    auto o = std::make_unique<hook::TKeyBoardHookDetailObject>();
    o->FKeyBoardHookDetail = {vk, scan, extended, block};
    hook_->AddKeyboardHookObject(std::move(o));
  }
  void SubscribeMouse(TMouseButtons button, hook::TMouseButtonStateSet states,
                      TMouseButtons modified = TMouseButtons::BUTTON_NONE) {
    auto o = std::make_unique<hook::TMouseHookDetailObject>();
    // Every subscriber is created with HOOK_DOWN; modified defaults to BUTTON_NONE.
    o->FMouseHookDetail = {button, states, modified, hook::TMouseStatesToHook::HOOK_DOWN};
    hook_->AddMouseHookObject(std::move(o));
  }

  FakeLibrary lib_;
  std::unique_ptr<hook::TuiHook> hook_;
  std::vector<KeyEvent> all_, matched_;
  std::vector<MouseEvent> allMouse_, mouse_;
  std::vector<std::vector<int>> moves_;
};

TEST_F(HookComponent, WithoutTheLibraryOperationsOnlyKeepTheirBooks) {
  Make(false);
  EXPECT_FALSE(hook_->DLLLoaded());
  hook_->StartHookKeyboard();
  hook_->StartHookMouse();
  hook_->StopHookKeyboard();
  // Without the library, start and stop never reach the host.
  EXPECT_EQ(lib_.enables + lib_.disables, 0);
  Subscribe('A', 0, 0, 1);
  EXPECT_EQ(hook_->KeyboardHookObjects().Count(), 1u);
  // The subscriber is listed and named by its key code in decimal, 'A' giving "65".
  EXPECT_EQ(hook_->KeyboardHookObjects().Name(0), "65");
  hook_.reset();
  // The worker is stopped on destruction even when the library never loaded.
  EXPECT_TRUE(lib_.workerStopped);
}

TEST_F(HookComponent, EachStartReplacesTheSlotAndStopEmptiesIt) {
  Make();
  ASSERT_TRUE(hook_->DLLLoaded());
  hook_->StartHookKeyboard();
  hook_->StartHookKeyboard();  // the fake refuses an enable into a full slot
  // Two enables with no failure: the component emptied the slot before enabling again.
  EXPECT_EQ(lib_.enables, 2);
  // The callback's data pointer is the component itself.
  EXPECT_EQ(lib_.keyboard.data, hook_.get());
  lib_.Key('A', 0x1E, 0);
  EXPECT_EQ(all_.size(), 1u);
  hook_->StopHookKeyboard();
  EXPECT_EQ(lib_.keyboard.callback, nullptr);
  hook_.reset();
  EXPECT_TRUE(lib_.released);
  EXPECT_TRUE(lib_.workerStopped);
}

TEST_F(HookComponent, KeyboardEventsCarryStateExtendedBitAndScanCode) {
  Make();
  hook_->StartHookKeyboard();
  EXPECT_FALSE(lib_.Key('A', 0x1E, 0));
  // The up flag gives state 0.
  EXPECT_FALSE(lib_.Key('A', 0x1E, hook::kKeyFlagUp));
  // The extended flag gives ext 1; the injected flag does not suppress the event.
  lib_.Key(0x2E, 0x53, hook::kKeyFlagExtended | hook::kKeyFlagInjected);  // injected counts
  lib_.Key('B', 0x30, 0, /*code=*/3);  // not an ordinary event: nothing
  const std::vector<KeyEvent> expected = {
      {'A', 1, 0, false, 0x1E}, {'A', 0, 0, false, 0x1E}, {0x2E, 1, 1, false, 0x53}};
  EXPECT_EQ(all_, expected);
  EXPECT_TRUE(matched_.empty());
}

TEST_F(HookComponent, FirstMatchingSubscriberDecidesAndTheEndMarkerStopsTheWalk) {
  Make();
  hook_->StartHookKeyboard();
  Subscribe('A', 0, 1, 1);   // A only when extended
  Subscribe(0, 0x30, 0, 1);  // B by scan code, swallowed
  Subscribe('C', 0, 0, 0);   // C passes
  Subscribe('C', 0, 0, 1);   // never reached: the one before matches first
  Subscribe(-1, 0, 0, 0);    // end marker
  Subscribe('D', 0, 0, 1);   // behind the marker

  // The first subscriber wants the extended bit, so a plain A matches nothing and passes.
  EXPECT_FALSE(lib_.Key('A', 0x1E, 0));
  EXPECT_TRUE(lib_.Key('A', 0x1E, hook::kKeyFlagExtended));
  // vk 0 with scan 0x30 matches any key code with that scan code.
  EXPECT_TRUE(lib_.Key('X', 0x30, 0));                        // scan code matches
  EXPECT_FALSE(lib_.Key('X', 0x30, hook::kKeyFlagExtended));  // ... not with another bit
  // C up gives state 0; the first C subscriber has block 0, so the key passes.
  EXPECT_FALSE(lib_.Key('C', 0x2E, hook::kKeyFlagUp));
  EXPECT_FALSE(lib_.Key('D', 0x20, 0));
  const std::vector<KeyEvent> expected = {
      {'A', 1, 1, true, 0x1E}, {'X', 1, 0, true, 0x30}, {'C', 0, 0, false, 0x2E}};
  EXPECT_EQ(matched_, expected);
  // All six keys reached the all-key handler, matched or not.
  EXPECT_EQ(all_.size(), 6u);

  // An end marker first: no subscriber event at all, every key still seen.
  hook_->RemoveAllKeyboardHookObject();
  Subscribe(-1, 0, 0, 0);
  Subscribe('A', 0, 0, 1);
  matched_.clear();
  EXPECT_FALSE(lib_.Key('A', 0x1E, 0));
  EXPECT_TRUE(matched_.empty());
  // The key still reached the all-key handler, though the marker hid every subscriber.
  EXPECT_EQ(all_.size(), 7u);
}

TEST_F(HookComponent, AllKeyHandlerMaySwallowAndSubscriberSeesItsDecision) {
  Make();
  hook_->StartHookKeyboard();
  Subscribe('A', 0, 0, 0);
  hook_->OnHookKeyboardAllKey = [](int, int, int, bool& b, std::uint32_t) { b = true; };
  // The all-key handler runs first; a subscriber with block 0 leaves its true flag in place.
  EXPECT_TRUE(lib_.Key('A', 0x1E, 0));
  ASSERT_EQ(matched_.size(), 1u);
  EXPECT_TRUE(std::get<3>(matched_[0]));
}

TEST_F(HookComponent, MouseButtonsWheelAndSideButtons) {
  Make();
  hook_->StartHookMouse();
  using hook::kMouseFlagInjected;
  lib_.Mouse(hook::kLButtonDown);
  lib_.Mouse(hook::kLButtonUp);
  // An up message gives state 0.
  lib_.Mouse(hook::kRButtonUp);
  lib_.Mouse(hook::kMButtonDown);
  // XButton messages take their button from the high word: 1 gives XCLICK4, 2 gives XCLICK5, and 3
  // gives BUTTON_NONE with extra 3.
  lib_.Mouse(hook::kXButtonDown, 1);
  lib_.Mouse(hook::kXButtonUp, 2);
  lib_.Mouse(hook::kXButtonDown, 3);
  // The wheel's sign picks WHEELUP or WHEELDOWN, with the delta as extra; 0 and the horizontal
  // wheel give BUTTON_NONE.
  lib_.Mouse(hook::kMouseWheel, 120);
  lib_.Mouse(hook::kMouseWheel, -120);
  lib_.Mouse(hook::kMouseWheel, 0);
  lib_.Mouse(hook::kMouseHWheel, 120);
  // Injected button and wheel messages raise nothing.
  lib_.Mouse(hook::kLButtonDown, 0, kMouseFlagInjected);  // injected: nothing
  lib_.Mouse(hook::kMouseWheel, 120, kMouseFlagInjected);
  const std::vector<MouseEvent> expected = {
      {TMouseButtons::LCLICK, 1, 0},       {TMouseButtons::LCLICK, 0, 0},
      {TMouseButtons::RCLICK, 0, 0},       {TMouseButtons::MCLICK, 1, 0},
      {TMouseButtons::XCLICK4, 1, 1},      {TMouseButtons::XCLICK5, 0, 2},
      {TMouseButtons::BUTTON_NONE, 1, 3},  {TMouseButtons::WHEELUP, 1, 120},
      {TMouseButtons::WHEELDOWN, 1, -120}, {TMouseButtons::BUTTON_NONE, 1, 0},
      {TMouseButtons::BUTTON_NONE, 1, 0},
  };
  EXPECT_EQ(allMouse_, expected);
  EXPECT_TRUE(moves_.empty());
}

TEST_F(HookComponent, MovesRaiseOnlyTheMoveEventAndNeverSwallow) {
  Make();
  hook_->StartHookMouse();
  SubscribeMouse(TMouseButtons::BUTTON_NONE, 0xFFFF);
  hook_->OnHookMouseAllButton = [this](TMouseButtons b, int s, std::int16_t x, bool& blocked) {
    allMouse_.emplace_back(b, s, x);
    blocked = true;
  };
  // A move is never blocked, even with a blocking all-button handler and a subscriber to every
  // state.
  EXPECT_FALSE(lib_.Mouse(hook::kMouseMove));
  EXPECT_FALSE(lib_.Mouse(hook::kMouseMove, 0, hook::kMouseFlagInjected));
  // Only the non-injected move is raised, with its point and the time 2000.
  EXPECT_EQ(moves_, (std::vector<std::vector<int>>{{10, 20, 2000}}));
  EXPECT_TRUE(allMouse_.empty());
  EXPECT_TRUE(mouse_.empty());
}

TEST_F(HookComponent, MouseSubscriberTakesItsOwnButtonInItsMessages) {
  Make();
  hook_->StartHookMouse();
  SubscribeMouse(TMouseButtons::RCLICK, hook::StateBit(TMouseButtonStates::RBUTTONDOWN));
  SubscribeMouse(TMouseButtons::WHEELUP, hook::StateBit(TMouseButtonStates::MOUSEWHEEL),
                 TMouseButtons::WHEELUP);  // modified to itself: taken, no event
  SubscribeMouse(TMouseButtons::LCLICK, hook::StateBit(TMouseButtonStates::LBUTTONDOWN) |
                                            hook::StateBit(TMouseButtonStates::LBUTTONUP));
  lib_.Mouse(hook::kRButtonDown);
  // RBUTTONUP is not in this subscriber's state set, so no event.
  lib_.Mouse(hook::kRButtonUp);         // not in its set
  lib_.Mouse(hook::kMouseWheel, 120);   // taken without an event
  lib_.Mouse(hook::kMouseWheel, -120);  // WHEELDOWN: no subscriber of that button
  lib_.Mouse(hook::kLButtonDown);
  lib_.Mouse(hook::kLButtonUp);
  lib_.Mouse(hook::kMButtonDown);  // no subscriber of its own
  const std::vector<MouseEvent> expected = {
      {TMouseButtons::RCLICK, 1, 0}, {TMouseButtons::LCLICK, 1, 0}, {TMouseButtons::LCLICK, 0, 0}};
  EXPECT_EQ(mouse_, expected);
  // The second subscriber, the WHEELUP one, is named "6".
  EXPECT_EQ(hook_->MouseHookObjects().Name(1), "6");
}

TEST_F(HookComponent, HandlerErrorsAreReportedAndNeverReachTheLibrary) {
  Make();
  hook_->StartHookKeyboard();
  hook_->StartHookMouse();
  hook_->OnHookKeyboardAllKey = [](int, int, int, bool& b, std::uint32_t) {
    b = true;
    throw std::runtime_error("boom");
  };
  hook_->OnHookMouseAllButton = [](TMouseButtons, int, std::int16_t, bool&) { throw 5; };
  // The key stays blocked although the handler threw after setting the flag.
  EXPECT_TRUE(lib_.Key('A', 0x1E, 0));  // the decision made before the error stands
  // A thrown non-exception value is caught too, and the message is not blocked.
  EXPECT_FALSE(lib_.Mouse(hook::kLButtonDown));
  // One error text per failed handler; the first holds the exception's message.
  ASSERT_EQ(lib_.errors.size(), 2u);
  EXPECT_NE(lib_.errors[0].find("boom"), std::string::npos);
  // The slots still hold the component's callbacks.
  EXPECT_EQ(lib_.keyboard.data, hook_.get());
  EXPECT_EQ(lib_.mouse.data, hook_.get());
}

TEST_F(HookComponent, QueuedEntriesAreDeliveredInOrderOnce) {
  Make();
  hook::TMacroKeyObject key;
  // Delivered to the keyboard record handler as key1 65, "A" and "Down".
  key.FMacroKey = {1, 1, 'A', 0, 0, "A", "Down"};
  hook::TMOUSEMacroKeyObject button;
  button.FMOUSEMacroKey.nKeyType = 1;
  button.FMOUSEMacroKey.MouseButton = TMouseButtons::LCLICK;
  button.FMOUSEMacroKey.MacroKeyString = "Mouse Click";
  std::vector<std::string> seen;
  hook_->OnRecordKeyboardMacroKey = [&](int, int key1, int, int, double, const std::string& s,
                                        const std::string& st, const hook::TKeyboardRecordList&) {
    seen.push_back(std::to_string(key1) + s + st);
    // A handler may queue again while the delivery runs.
    if (seen.size() == 1) hook_->QueueRecordData({hook::kRecordMouse, nullptr, &button});
  };
  hook_->OnRecordMouseMacroKey = [&](int, TMouseButtons b, int, std::uint16_t, std::uint16_t,
                                     double, const std::string& s, const std::string&,
                                     const hook::TMouseRecordList&) {
    seen.push_back(std::to_string(static_cast<int>(b)) + s);
  };
  hook_->QueueRecordData({hook::kRecordKeyboard, &key, nullptr});
  hook_->QueueRecordData({7, nullptr, nullptr});  // an unknown kind is skipped
  // Each queue call signals once, even for the unknown kind.
  EXPECT_EQ(lib_.signals, 2);
  ASSERT_TRUE(lib_.process);
  // The first run delivers only the keyboard entry; the mouse entry queued during it waits for the
  // next run.
  lib_.process();
  EXPECT_EQ(seen, (std::vector<std::string>{"65ADown"}));
  lib_.process();
  lib_.process();  // nothing left
  // LCLICK converts to 1, giving "1Mouse Click".
  EXPECT_EQ(seen, (std::vector<std::string>{"65ADown", "1Mouse Click"}));
}

}  // namespace
