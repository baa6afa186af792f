// The recorders driven through a stand-in for the hook library: timed keyboard and mouse events
// against the entry lists and events they must give.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "hook/component.h"

namespace {

using hook::TMouseButtons;
// Key flag bits handed to the keyboard callback: kUp marks a release, and kExt marks the extended
// flag.
constexpr std::uint32_t kUp = hook::kKeyFlagUp;
constexpr std::uint32_t kExt = hook::kKeyFlagExtended;
// Virtual-key codes of the modifier keys that the tests place in the held set.
constexpr std::uint32_t kLCtrl = 0xA2, kRCtrl = 0xA3, kLShift = 0xA0, kLAlt = 0xA4, kLWin = 0x5B;

// Plays the hook library (one callback per slot), the keyboard state and the error report.
struct FakeLibrary {
  // The value LoadHookLibrary returns; false makes every Enable call unreachable.
  bool present = true;
  struct Slot {
    uihook::Callback callback = nullptr;
    void* data = nullptr;
  } keyboard, mouse;
  // Counts each keyboard or mouse enable, so a test can see how often a mode re-registered.
  int enables = 0;
  // KeyHeld answers from this set, so a test sets the modifier state before each press.
  std::set<std::uint8_t> held;
  // Each text passed to ReportError, in order.
  std::vector<std::string> errors;
};

class FakeHost : public hook::HookHost {
 public:
  explicit FakeHost(FakeLibrary& lib) : lib_(lib) {}
  bool LoadHookLibrary() override { return lib_.present; }
  // Empties both slots, so a later enable passes the empty-slot check.
  void ReleaseHookLibrary() override { lib_.keyboard = lib_.mouse = {}; }
  void EnableKeyboardHook(uihook::Callback cb, void* data) override {
    // The assertion fails the test whenever the component enables a slot without first disabling
    // it.
    ASSERT_EQ(lib_.keyboard.callback, nullptr) << "slot not emptied first";
    lib_.keyboard = {cb, data};
    ++lib_.enables;
  }
  void DisableKeyboardHook() override { lib_.keyboard = {}; }
  void EnableMouseHook(uihook::Callback cb, void* data) override {
    ASSERT_EQ(lib_.mouse.callback, nullptr) << "slot not emptied first";
    lib_.mouse = {cb, data};
    ++lib_.enables;
  }
  void DisableMouseHook() override { lib_.mouse = {}; }
  // The worker calls do nothing, so callbacks run synchronously inside Key and Mouse.
  void StartWorker(std::function<void()>) override {}
  void SignalData() override {}
  void StopWorker() override {}
  bool KeyHeld(std::uint8_t vk) override { return lib_.held.count(vk) != 0; }
  void ReportError(const std::string& text) noexcept override { lib_.errors.push_back(text); }

 private:
  FakeLibrary& lib_;
};

std::string Join(const std::vector<std::string>& parts) {
  std::string text;
  // The separator is added only after non-empty accumulated text, so an empty first part drops one
  // separator.
  for (const auto& p : parts) text += (text.empty() ? "" : " | ") + p;
  return text;
}

// "key 65 Down", "key 39 Up ext", "delay 50"; entries made by the recorders carry no time and
// no texts.
std::string Describe(const hook::TMACROKEYHOOK& e) {
  std::string text;
  // Type 0 is a delay whose value is in milliseconds; a delay that also carries a state or
  // extended value gets a marker.
  if (e.nKeyType == 0) {
    text = "delay " + std::to_string(e.nKeyValue);
    if (e.nKeyState != 0 || e.nKeyValueExtended != 0) text += " (state/extended set)";
  } else {
    text = "key " + std::to_string(e.nKeyValue) + (e.nKeyState ? " Down" : " Up") +
           (e.nKeyValueExtended ? " ext" : "");
  }
  // A " (!)" marks an entry that carries a time or either text.
  if (e.Time != 0 || !e.MacroKeyString.empty() || !e.MacroKeyStateString.empty()) text += " (!)";
  return text;
}

// "pos 10,20 +50", "button 1 Down 10,20 +0".
std::string Describe(const hook::TMOUSEMACROKEY& e) {
  // The number after "+" is the entry's TimeValue, in milliseconds since the previous recorded
  // event.
  const std::string at =
      " " + std::to_string(e.X) + "," + std::to_string(e.Y) + " +" + std::to_string(e.TimeValue);
  // Type 0 is a position; "!" marks one that also carries a state or a button.
  if (e.nKeyType == 0) {
    return "pos" + at +
           (e.nKeyState != 0 || e.MouseButton != TMouseButtons::BUTTON_NONE ? "!" : "");
  }
  // Buttons print as their enum value: 1 is a left click, 3 a middle click, 4 a backward side
  // button and 6 a wheel-up notch, as the mouse tests show.
  return "button " + std::to_string(static_cast<int>(e.MouseButton)) +
         (e.nKeyState ? " Down" : " Up") + at;
}

class Recorders : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh component over its own fresh FakeLibrary.
    hook_ = std::make_unique<hook::TuiHook>(std::make_unique<FakeHost>(lib_));
  }

  // Hands the keyboard slot one event; returns the blocked flag it left.
  bool Key(std::uint32_t vk, std::uint32_t flags, std::uint32_t time, std::uint32_t scan = 0) {
    // Fields in order: virtual key, scan code, flags, time, then 0.
    hook::TKBDLLHOOKSTRUCT r{vk, scan, flags, time, 0};
    std::int32_t blocked = 0;
    if (lib_.keyboard.callback) {
      // 0x100 and 0x101 are the key-down and key-up message numbers. With no callback registered,
      // the key is reported as passed.
      lib_.keyboard.callback(lib_.keyboard.data, 0, (flags & kUp) ? 0x101 : 0x100, &r, &blocked);
    }
    return blocked != 0;
  }
  bool Mouse(std::uint32_t message, std::int32_t x, std::int32_t y, std::uint32_t time,
             std::int16_t high = 0, std::uint32_t flags = 0) {
    // The 16-bit value is widened through uint16_t into the high word, so 120 gives 0x00780000 and
    // a negative value sets no bits above bit 31.
    hook::TMSLLHOOKSTRUCT r{
        x, y, static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16, flags, time, 0};
    std::int32_t blocked = 0;
    if (lib_.mouse.callback) lib_.mouse.callback(lib_.mouse.data, 0, message, &r, &blocked);
    return blocked != 0;
  }

  // Besides describing each entry, this checks that every entry's name is its index as decimal
  // text.
  std::string KeyEntries() const {
    std::vector<std::string> parts;
    const auto& list = hook_->MacroKeyList();
    for (std::size_t i = 0; i < list.Count(); ++i) {
      EXPECT_EQ(list.Name(i), std::to_string(i));
      parts.push_back(Describe(list.Object(i).FMacroKey));
    }
    return Join(parts);
  }
  std::string MouseEntries() const {
    std::vector<std::string> parts;
    const auto& list = hook_->MouseMacroKeyList();
    for (std::size_t i = 0; i < list.Count(); ++i) {
      EXPECT_EQ(list.Name(i), std::to_string(i));
      parts.push_back(Describe(list.Object(i).FMOUSEMacroKey));
    }
    return Join(parts);
  }

  void ListenMacro() {
    hook_->OnRecordKeyboardMacroKey = [this](int type, int key, int state, int ext, double time,
                                             const std::string& text, const std::string& st,
                                             const hook::TKeyboardRecordList& list) {
      char line[160];
      // The time prints with no decimals, and n is the list's count after the new entry was added,
      // so n1 marks the first.
      std::snprintf(line, sizeof line, "%d %d %d %d @%.0f %s %s n%zu", type, key, state, ext, time,
                    text.c_str(), st.c_str(), list.Count());
      events_.push_back(line);
    };
  }
  void ListenMacroEx() {
    hook_->OnRecordKeyboardMacroKeyEx = [this](int type, int key, int state, int ext, double time,
                                               std::uint32_t total, const std::string& text,
                                               const std::string& st,
                                               const hook::TKeyboardRecordList& list) {
      char line[160];
      // "total" is the extra unsigned argument of the extended event.
      std::snprintf(line, sizeof line, "%d %d %d %d @%.0f total %u %s %s n%zu", type, key, state,
                    ext, time, total, text.c_str(), st.c_str(), list.Count());
      events_.push_back(line);
    };
  }
  void ListenCombo() {
    hook_->OnRecordKeyboardComboKey = [this](int k1, int e1, int k2, int e2, int mod,
                                             const std::string& text) {
      events_.push_back(std::to_string(k1) + "/" + std::to_string(e1) + " " + std::to_string(k2) +
                        "/" + std::to_string(e2) + " m" + std::to_string(mod) + " " + text);
    };
  }
  void ListenMouse() {
    hook_->OnRecordMouseMacroKey = [this](int type, TMouseButtons b, int state, std::uint16_t x,
                                          std::uint16_t y, double time, const std::string& text,
                                          const std::string& st,
                                          const hook::TMouseRecordList& list) {
      char line[160];
      std::snprintf(line, sizeof line, "%d %d %d %u,%u @%.0f %s %s n%zu", type, static_cast<int>(b),
                    state, x, y, time, text.c_str(), st.c_str(), list.Count());
      events_.push_back(line);
    };
  }

  // lib_ is declared before hook_, so it is destroyed after it; the host holds a reference into
  // lib_ for the hook's whole life.
  FakeLibrary lib_;
  std::unique_ptr<hook::TuiHook> hook_;
  std::vector<std::string> events_;
};

// One keyboard event of a case: code, flags and tick time.
struct TimedKey {
  std::uint32_t vk;
  std::uint32_t flags;
  std::uint32_t time;
};

struct MacroCase {
  const char* name;
  std::vector<TimedKey> keys;
  const char* entries;
};

TEST_F(Recorders, KeyboardMacroWritesKeysAndTheDelaysBetweenThem) {
  // A delay is kept only for a gap strictly between 10 and 2000 ms. In the bounds case, 1000 to
  // 1010 gives none, 1010 to 1021 gives 11, 1021 to 3021 gives none, 3021 to 6000 gives none, and
  // 6000 to 7999 gives 1999. A time earlier than the previous one gives none.
  const std::vector<MacroCase> cases = {
      {"press and release 50 ms apart",
       {{'A', 0, 1000}, {'A', kUp, 1050}},
       "key 65 Down | delay 50 | key 65 Up"},
      {"5 ms: no delay", {{'A', 0, 1000}, {'A', kUp, 1005}}, "key 65 Down | key 65 Up"},
      {"2500 ms: no delay", {{'A', 0, 1000}, {'A', kUp, 3500}}, "key 65 Down | key 65 Up"},
      {"bounds: 10 and 2000 none, 11 and 1999 kept",
       {{'A', 0, 1000},
        {'A', kUp, 1010},
        {'B', 0, 1021},
        {'B', kUp, 3021},
        {'C', 0, 6000},
        {'C', kUp, 7999}},
       "key 65 Down | key 65 Up | delay 11 | key 66 Down | key 66 Up | key 67 Down | delay 1999 | "
       "key 67 Up"},
      {"auto-repeat gives further presses",
       {{'A', 0, 1000}, {'A', 0, 1500}, {'A', 0, 1533}, {'A', kUp, 1540}},
       "key 65 Down | delay 500 | key 65 Down | delay 33 | key 65 Down | key 65 Up"},
      {"a time before the previous one: no delay",
       {{'A', 0, 1000}, {'A', kUp, 990}},
       "key 65 Down | key 65 Up"},
      {"extended key",
       {{0x27, kExt, 1000}, {0x27, kExt | kUp, 1100}},
       "key 39 Down ext | delay 100 | key 39 Up ext"},
  };
  ListenMacro();
  for (const auto& c : cases) {
    hook_->RecordKeyboardMacroKey();  // empties the list and forgets the last time
    // Every key is swallowed while the macro recorder holds the slot.
    for (const auto& k : c.keys) EXPECT_TRUE(Key(k.vk, k.flags, k.time)) << c.name;
    EXPECT_EQ(KeyEntries(), c.entries) << c.name;
  }
}

TEST_F(Recorders, KeyboardMacroEventsCarryTheNewEntryAndTheListHoldingIt) {
  ListenMacro();
  hook_->RecordKeyboardMacroKey();
  Key('A', 0, 1000);
  Key('A', kUp, 1050);
  Key(0x2E, kExt, 1060);
  // The delay gets its own event before the key event: type 0, value 50, text "50 ms", stamped
  // with the following key's time.
  EXPECT_EQ(Join(events_),
            "1 65 1 0 @1000 A Down n1 | 0 50 0 0 @1050 50 ms n2 | 1 65 0 0 @1050 A Up n3 | "
            "1 46 1 1 @1060 DEL Down n4");

  // Without a handler the keys pass and nothing is recorded.
  hook_->OnRecordKeyboardMacroKey = nullptr;
  // With the handler cleared, the key passes and the list keeps its 4 entries.
  EXPECT_FALSE(Key('B', 0, 1100));
  EXPECT_EQ(hook_->MacroKeyList().Count(), 4u);
}

TEST_F(Recorders, ExtendedMacroRecordsAHeldKeyOnceWithTheWholeHold) {
  // Repeats that directly follow a key's own press add nothing, and the delay runs from the press:
  // 1000 to 1600 gives 600, capped at 65535. A repeat after another key adds a delay but no entry:
  // 1100 to 1150 gives 50. A gap of 0 gives no delay.
  const std::vector<MacroCase> cases = {
      {"held 600 ms with auto-repeat",
       {{'A', 0, 1000}, {'A', 0, 1250}, {'A', 0, 1283}, {'A', 0, 1316}, {'A', kUp, 1600}},
       "key 65 Down | delay 600 | key 65 Up"},
      {"a delay above 65535 ms is capped",
       {{'A', 0, 1000}, {'A', kUp, 1000 + 70000}},
       "key 65 Down | delay 65535 | key 65 Up"},
      {"no delay between events at the same time",
       {{'A', 0, 1000}, {'A', kUp, 1000}},
       "key 65 Down | key 65 Up"},
      {"overlapping keys",
       {{'A', 0, 1000}, {'B', 0, 1100}, {'A', kUp, 1200}, {'B', kUp, 1300}},
       "key 65 Down | delay 100 | key 66 Down | delay 100 | key 65 Up | delay 100 | key 66 Up"},
      {"a key's own repeat after another key: a delay but no entry",
       {{'A', 0, 1000}, {'B', 0, 1100}, {'A', 0, 1150}, {'A', kUp, 1200}},
       "key 65 Down | delay 100 | key 66 Down | delay 50 | delay 50 | key 65 Up"},
      {"the extended twin of a key is another key",
       {{0x0D, 0, 1000}, {0x0D, kExt, 1010}, {0x0D, kExt | kUp, 1020}, {0x0D, kUp, 1030}},
       "key 13 Down | delay 10 | delay 10 | key 13 Up ext | delay 10 | key 13 Up"},
  };
  ListenMacroEx();
  for (const auto& c : cases) {
    hook_->RecordKeyboardMacroKeyEx();
    for (const auto& k : c.keys) EXPECT_TRUE(Key(k.vk, k.flags, k.time)) << c.name;
    EXPECT_EQ(KeyEntries(), c.entries) << c.name;
  }
  // The events of the last recording: a raised event for key entries only, with the delay.
  events_.clear();
  hook_->RecordKeyboardMacroKeyEx();
  Key('A', 0, 1000);
  Key('A', 0, 1300);
  Key('A', kUp, 1600);
  // Only key entries raise events; total carries the delay before the entry, and n3 shows the
  // delay entry went in before the release.
  EXPECT_EQ(Join(events_), "1 65 1 0 @1000 total 0 A Down n1 | 1 65 0 0 @1600 total 600 A Up n3");
}

TEST_F(Recorders, ExtendedMacroStopsRecordingAndSwallowingPastItsLimit) {
  ListenMacroEx();
  hook_->RecordKeyboardMacroKeyEx();
  std::uint32_t time = 1000;
  bool lastBlocked = true;
  // 400 rounds of a press and a release 7 ms apart, cycling A, B and C, give more events than the
  // limit allows.
  for (int i = 0; i < 400; ++i) {
    Key('A' + i % 3, 0, time += 7);
    lastBlocked = Key('A' + i % 3, kUp, time += 7);
  }
  const std::size_t count = hook_->MacroKeyList().Count();
  EXPECT_GT(count, hook::TuiHook::kMacroKeyExLimit);
  // Crossing the limit can add a delay and a key in one event, so the count overshoots by at most
  // 2.
  EXPECT_LE(count, hook::TuiHook::kMacroKeyExLimit + 2);  // one event adds a delay and a key
  EXPECT_FALSE(lastBlocked);
  // Past the limit, keys are neither swallowed nor recorded.
  EXPECT_FALSE(Key('Z', 0, time + 5));
  EXPECT_EQ(hook_->MacroKeyList().Count(), count);
  // A new recording starts afresh.
  hook_->RecordKeyboardMacroKeyEx();
  EXPECT_TRUE(Key('Z', 0, time + 50));
  EXPECT_EQ(KeyEntries(), "key 90 Down");
}

TEST_F(Recorders, CombinationsWithinTheWindowAndAfterIt) {
  struct Press {
    std::uint32_t vk;
    std::uint32_t time;
    std::set<std::uint8_t> held;
  };
  struct Case {
    const char* name;
    std::vector<Press> presses;
    const char* events;
  };
  const std::set<std::uint8_t> ctrl = {kLCtrl};
  // The modifier mask uses 1 for Alt and 2 for Ctrl, and all four give 15. A second key 100 ms
  // after the first joins it, while 150 ms starts anew. Across the wrap, 0xFFFFFFF0 to 0x20 is 48
  // ms by unsigned subtraction. A repeat of the first key reports it alone again.
  const std::vector<Case> cases = {
      {"Ctrl with A then B within 100 ms",
       {{'A', 5000, ctrl}, {'B', 5100, ctrl}},
       "65/0 0/0 m2 Ctrl+A | 65/0 66/0 m2 Ctrl+A+B"},
      {"B 150 ms after A stands alone",
       {{'A', 5000, ctrl}, {'B', 5150, ctrl}},
       "65/0 0/0 m2 Ctrl+A | 66/0 0/0 m2 Ctrl+B"},
      {"a third key after a pair starts anew",
       {{'A', 5000, {}}, {'B', 5010, {}}, {'C', 5020, {}}},
       "65/0 0/0 m0 A | 65/0 66/0 m0 A+B | 67/0 0/0 m0 C"},
      {"auto-repeat of the first key stays one key",
       {{'A', 5000, {}}, {'A', 5033, {}}, {'B', 5066, {}}},
       "65/0 0/0 m0 A | 65/0 0/0 m0 A | 65/0 66/0 m0 A+B"},
      {"all modifiers in their order, right-hand ones too",
       {{'A', 5000, {kRCtrl, kLAlt, kLWin, kLShift}}},
       "65/0 0/0 m15 Ctrl+Alt+Win+Shift+A"},
      {"extended keys keep their bit",
       {{0x2E, 5000, {}}, {0x27, 5001, {}}},
       "46/1 0/0 m0 DEL | 46/1 39/1 m0 DEL+RIGHT ARROW"},
      {"across the tick count's wrap",
       {{'A', 0xFFFFFFF0u, {}}, {'B', 0x20, {}}},
       "65/0 0/0 m0 A | 65/0 66/0 m0 A+B"},
  };
  ListenCombo();
  for (const auto& c : cases) {
    events_.clear();
    hook_->RecordKeyboardComboKey();
    for (const auto& p : c.presses) {
      // Sets the held set for this press, so the modifier mask comes from KeyHeld.
      lib_.held = p.held;
      // DEL and RIGHT ARROW are sent with the extended flag.
      const std::uint32_t flags = (p.vk == 0x2E || p.vk == 0x27) ? kExt : 0;
      EXPECT_TRUE(Key(p.vk, flags, p.time)) << c.name;
      // Releases are never swallowed by the combination recorder.
      EXPECT_FALSE(Key(p.vk, flags | kUp, p.time + 1)) << c.name << ": releases pass";
    }
    EXPECT_EQ(Join(events_), c.events) << c.name;
  }
}

TEST_F(Recorders, CombinationIgnoresModifierKeysAndNeedsAHandler) {
  hook_->RecordKeyboardComboKey();
  // With no combination handler, the recorder lets the key pass.
  EXPECT_FALSE(Key('A', 0, 5000)) << "no handler: the key passes";
  ListenCombo();
  lib_.held = {kLShift};
  // Shift, Ctrl and Alt on both sides and both Win keys pass through and raise no event.
  for (std::uint32_t vk : {0xA0u, 0xA1u, 0xA2u, 0xA3u, 0xA4u, 0xA5u, 0x5Bu, 0x5Cu}) {
    EXPECT_FALSE(Key(vk, 0, 5000)) << vk;
  }
  EXPECT_TRUE(events_.empty());
  // A key without a name is swallowed without an event.
  lib_.held = {};
  // Code 0 has an empty name, so it is swallowed but reported to no handler.
  EXPECT_TRUE(Key(0, 0, 6000));
  EXPECT_TRUE(events_.empty());
}

TEST_F(Recorders, SecondCombinationFormCarriesScanCodesAndFirstFormWins) {
  std::vector<std::string> second;
  hook_->OnRecordKeyboardComboKey2 = [&](int k1, int s1, int e1, int k2, int s2, int e2, int mod,
                                         const std::string& text) {
    second.push_back(std::to_string(k1) + ":" + std::to_string(s1) + ":" + std::to_string(e1) +
                     " " + std::to_string(k2) + ":" + std::to_string(s2) + ":" +
                     std::to_string(e2) + " m" + std::to_string(mod) + " " + text);
  };
  hook_->RecordKeyboardComboKey();
  lib_.held = {kLAlt};
  // Scan 0x1E arrives as 30, so the second form reports scan codes in decimal after each key.
  EXPECT_TRUE(Key('A', 0, 5000, 0x1E));
  EXPECT_TRUE(Key('B', 0, 5050, 0x30));
  EXPECT_TRUE(Key('C', 0, 5300, 0x2E));
  EXPECT_EQ(Join(second),
            "65:30:0 0:0:0 m1 Alt+A | 65:30:0 66:48:0 m1 Alt+A+B | "
            "67:46:0 0:0:0 m1 Alt+C");
  ListenCombo();
  // Once the first form has a handler, only it is called; the second form stays at 3 calls.
  EXPECT_TRUE(Key('D', 0, 5600, 0x20));
  EXPECT_EQ(second.size(), 3u);
  EXPECT_EQ(Join(events_), "68/0 0/0 m1 Alt+D");
}

TEST_F(Recorders, SingleKeyReportsPressesAndReleasesAndLeavesBlockingToTheHandler) {
  std::vector<std::string> seen;
  hook_->OnRecordKeyboardSingleKey = [&](int key, std::uint32_t scan, int state, int ext,
                                         const std::string& name, bool& blocked) {
    seen.push_back(std::to_string(key) + " " + std::to_string(scan) + " " + std::to_string(state) +
                   " " + std::to_string(ext) + " " + name);
    blocked = key == 'B';
  };
  hook_->RecordKeyboardSingleKey();
  EXPECT_FALSE(Key('A', 0, 1, 0x1E));
  EXPECT_FALSE(Key('A', kUp, 2, 0x1E));
  EXPECT_TRUE(Key('B', 0, 3, 0x30));
  // R CTRL is named from its extended flag, with state 1 for a press.
  EXPECT_FALSE(Key(0xA3, kExt, 4, 0x1D));
  EXPECT_EQ(Join(seen), "65 30 1 0 A | 65 30 0 0 A | 66 48 1 0 B | 163 29 1 1 R CTRL");
  hook_->StopRecordKeyboardSingleKey();
  EXPECT_EQ(lib_.keyboard.callback, nullptr);
}

TEST_F(Recorders, MouseMacroMeasuresEachEventFromThePreviousOne) {
  ListenMouse();
  // The first event gets no position entry. Each later button first gets a position entry timed
  // from the previous event, and each entry raises an event.
  hook_->RecordMouseMacro();
  // A left click as the first two events.
  EXPECT_FALSE(Mouse(hook::kLButtonDown, 10, 20, 1000));
  EXPECT_FALSE(Mouse(hook::kLButtonUp, 10, 20, 1080));
  EXPECT_EQ(Join(events_),
            "1 1 1 10,20 @1000 Mouse Click Down n1 | 0 0 0 10,20 @1080 80 ms n2 | "
            "1 1 0 10,20 @1080 Mouse Click Up n3");
  // Moves give positions only; injected events are left alone; a wheel notch and a side button
  // are buttons; coordinates keep their low 16 bits.
  EXPECT_FALSE(Mouse(hook::kMouseMove, 11, 21, 1100));
  // The injected event leaves no entry, and the next interval still runs from the move at 1100.
  EXPECT_FALSE(Mouse(hook::kRButtonDown, 11, 21, 1150, 0, hook::kMouseFlagInjected));
  EXPECT_FALSE(Mouse(hook::kMouseWheel, 12, 22, 1200, 120));
  // X with -1 and Y with 70000 keep their low 16 bits, giving 65535 and 4464 (70000 - 65536). High
  // word 1 is the backward side button.
  EXPECT_FALSE(Mouse(hook::kXButtonDown, -1, 70000, 1210, 1));
  EXPECT_FALSE(Mouse(hook::kMouseHWheel, 12, 22, 1300, 120));
  EXPECT_EQ(MouseEntries(),
            "button 1 Down 10,20 +0 | pos 10,20 +80 | button 1 Up 10,20 +80 | pos 11,21 +20 | "
            "pos 12,22 +100 | button 6 Down 12,22 +100 | pos 65535,4464 +10 | "
            "button 4 Down 65535,4464 +10 | pos 12,22 +90");
  // The backward button's name ends in a space, so two spaces come before "Down".
  EXPECT_NE(events_.at(7).find("Backward(Mouse)  Down"), std::string::npos) << events_.at(7);
  EXPECT_NE(events_.at(5).find("Wheel up(Mouse) Down"), std::string::npos) << events_.at(5);

  // An event earlier than the previous one is not recorded; measuring starts again from it.
  const std::size_t before = hook_->MouseMacroKeyList().Count();
  // 900 is earlier than the previous 1300, so nothing is recorded, but 900 becomes the new
  // reference and 930 gives +30.
  Mouse(hook::kMouseMove, 1, 1, 900);
  EXPECT_EQ(hook_->MouseMacroKeyList().Count(), before);
  Mouse(hook::kMouseMove, 2, 2, 930);
  EXPECT_EQ(Describe(hook_->MouseMacroKeyList().Object(before).FMOUSEMacroKey), "pos 2,2 +30");
}

TEST_F(Recorders, MouseListOutlivesTheStopEventUntilTheNextRecording) {
  ListenMouse();
  std::size_t atStop = 0;
  // The stop handler sees the entries but does not take them.
  hook_->OnStopRecordMouseMacroKey = [&](hook::TMouseRecordList& list) { atStop = list.Count(); };
  hook_->RecordMouseMacro();
  Mouse(hook::kMButtonDown, 1, 1, 10);
  Mouse(hook::kMButtonUp, 1, 1, 20);
  hook_->StopRecordMouseMacro();
  EXPECT_EQ(lib_.mouse.callback, nullptr);
  // A middle click gives three entries: the button, a position with its delay, and the release.
  EXPECT_EQ(atStop, 3u);
  EXPECT_EQ(hook_->MouseMacroKeyList().Count(), 3u);
  // A new recording empties the list, and its first event again gets no position entry.
  hook_->RecordMouseMacro();
  EXPECT_EQ(hook_->MouseMacroKeyList().Count(), 0u);
  Mouse(hook::kMButtonDown, 1, 1, 5000);  // first again: no position entry
  EXPECT_EQ(MouseEntries(), "button 3 Down 1,1 +0");
}

TEST_F(Recorders, KeyboardStopHandsTheListToItsHandlerAndEmptiesIt) {
  ListenMacro();
  std::vector<std::unique_ptr<hook::TMacroKeyObject>> kept;
  std::size_t seen = 0;
  hook_->OnStopRecordKeyboardMacroKey = [&](hook::TKeyboardRecordList& list) {
    seen = list.Count();
    // ReleaseAll moves the entries out, so the handler owns them after the stop.
    kept = list.ReleaseAll();  // the handler keeps them; the component frees none of them
  };
  hook_->RecordKeyboardMacroKey();
  Key('A', 0, 1000);
  Key('A', kUp, 1050);
  hook_->StopRecordKeyboardMacroKey();
  EXPECT_EQ(lib_.keyboard.callback, nullptr);
  EXPECT_EQ(seen, 3u);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(Describe(kept[1]->FMacroKey), "delay 50");
  EXPECT_EQ(hook_->MacroKeyList().Count(), 0u);

  // A handler that only looks: the component frees the entries right after it. One that
  // throws: the list is emptied all the same.
  hook_->OnStopRecordKeyboardMacroKey = [&](hook::TKeyboardRecordList& list) {
    seen = list.Count();
  };
  hook_->RecordKeyboardMacroKeyEx();
  // A handler set after the recording started is still called, so the recorder reads it at event
  // time.
  ListenMacroEx();
  Key('B', 0, 2000);
  // Stopping the extended recorder also calls OnStopRecordKeyboardMacroKey, with its one entry.
  hook_->StopRecordKeyboardMacroKeyEx();
  EXPECT_EQ(seen, 1u);
  EXPECT_EQ(hook_->MacroKeyList().Count(), 0u);
  hook_->OnStopRecordKeyboardMacroKey = [](hook::TKeyboardRecordList&) {
    throw std::runtime_error("stop handler");
  };
  hook_->RecordKeyboardMacroKeyEx();
  Key('C', 0, 3000);
  // The handler's exception propagates out of the stop, and the list is emptied anyway.
  EXPECT_THROW(hook_->StopRecordKeyboardMacroKey(), std::runtime_error);
  EXPECT_EQ(hook_->MacroKeyList().Count(), 0u);
  // No handler at all: emptied too.
  hook_->OnStopRecordKeyboardMacroKey = nullptr;
  hook_->RecordKeyboardMacroKeyEx();
  Key('D', 0, 4000);
  hook_->StopRecordKeyboardMacroKey();
  EXPECT_EQ(hook_->MacroKeyList().Count(), 0u);
}

TEST_F(Recorders, ModesShareTheSlotAndAHandlerErrorNeverReachesTheLibrary) {
  ListenMacro();
  ListenCombo();
  // All three start calls use the one keyboard slot. The empty-slot check in FakeHost shows that
  // each disables the previous mode before enabling, for 3 enables in all.
  hook_->StartHookKeyboard();
  hook_->RecordKeyboardComboKey();
  hook_->RecordKeyboardMacroKey();  // replaces the combination recorder
  EXPECT_EQ(lib_.enables, 3);
  Key('A', 0, 1000);
  EXPECT_EQ(Join(events_), "1 65 1 0 @1000 A Down n1");

  hook_->OnRecordKeyboardMacroKey = [](int, int, int, int, double, const std::string&,
                                       const std::string&, const hook::TKeyboardRecordList&) {
    throw std::runtime_error("macro handler");
  };
  // The throwing handler's error goes to ReportError, and the key passes.
  EXPECT_FALSE(Key('B', 0, 1100)) << "the error came before the recorder swallowed the key";
  ASSERT_EQ(lib_.errors.size(), 1u);
  EXPECT_NE(lib_.errors[0].find("macro handler"), std::string::npos);
  // The slot still holds the same callback data after the error.
  EXPECT_EQ(lib_.keyboard.data, hook_.get());
  // The list holds A's entry and the 100 ms delay to B, but no entry for B.
  EXPECT_EQ(hook_->MacroKeyList().Count(), 2u);
}

TEST(RecordersWithoutLibrary, RecordOperationsStillClearTheirState) {
  FakeLibrary lib;
  lib.present = false;
  // The host reports no library, so no slot can be enabled.
  hook::TuiHook hook(std::make_unique<FakeHost>(lib));
  hook.RecordKeyboardMacroKey();
  hook.RecordKeyboardMacroKeyEx();
  hook.RecordKeyboardComboKey();
  hook.RecordKeyboardSingleKey();
  hook.RecordMouseMacro();
  bool stopped = false;
  // The stop handler still runs, with an empty list.
  hook.OnStopRecordKeyboardMacroKey = [&](hook::TKeyboardRecordList& l) {
    stopped = l.Count() == 0;
  };
  hook.StopRecordKeyboardMacroKey();
  hook.StopRecordMouseMacro();
  EXPECT_TRUE(stopped);
  EXPECT_EQ(lib.enables, 0);
  EXPECT_EQ(lib.keyboard.callback, nullptr);
}

}  // namespace
