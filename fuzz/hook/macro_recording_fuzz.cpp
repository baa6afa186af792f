// Arbitrary sequences of record and stop operations, keyboard and mouse events (any codes and
// flags, times that jump back and forth) and held modifiers through the recorders: nothing
// crashes or leaks, every entry is well formed, and the extended keyboard recorder's list stays
// within its limit. Stop handlers now and then keep the entries they are handed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "hook/component.h"

namespace {

// Hands out input bytes from the front. Once the input runs out every read yields 0, so an op near
// the end still runs with zero operands.
struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
};

// Holds what the hook installs: the two callbacks, which the event loop calls directly, and one
// data pointer shared by both, with the last one set winning. It also holds the held-key table
// that KeyHeld reads.
struct Library {
  uihook::Callback keyboard = nullptr;
  uihook::Callback mouse = nullptr;
  void* data = nullptr;
  std::uint8_t held[256] = {};
};

class Host : public hook::HookHost {
 public:
  explicit Host(Library& lib) : lib_(lib) {}
  bool LoadHookLibrary() override { return true; }
  void ReleaseHookLibrary() override { lib_.keyboard = lib_.mouse = nullptr; }
  void EnableKeyboardHook(uihook::Callback cb, void* data) override {
    if (lib_.keyboard) std::abort();  // the slot is always emptied first
    lib_.keyboard = cb;
    lib_.data = data;
  }
  void DisableKeyboardHook() override { lib_.keyboard = nullptr; }
  void EnableMouseHook(uihook::Callback cb, void* data) override {
    if (lib_.mouse) std::abort();
    lib_.mouse = cb;
    lib_.data = data;
  }
  void DisableMouseHook() override { lib_.mouse = nullptr; }
  void StartWorker(std::function<void()>) override {}
  void SignalData() override {}
  void StopWorker() override {}
  bool KeyHeld(std::uint8_t vk) override { return lib_.held[vk] != 0; }
  // Any error the hook reports counts as a failure.
  void ReportError(const std::string&) noexcept override { std::abort(); }

 private:
  Library& lib_;
};

// Each mouse event picks its message from this table, using an input byte modulo its 12 entries.
constexpr std::uint32_t kMessages[] = {0x200, 0x201, 0x202, 0x204, 0x205, 0x207,
                                       0x208, 0x20A, 0x20B, 0x20C, 0x20E, 0x1FF};

// Checks a recorded keyboard list. An extended list has at most kMacroKeyExLimit + 2 entries.
// Names are the index strings "0", "1" and so on. Type and state are each 0 or 1, and a type-0
// entry has state 0 and a nonzero value. In the plain recorder a type-0 value lies strictly
// between 10 and 2000.
void CheckKeyboard(const hook::TKeyboardRecordList& list, bool extended) {
  if (extended && list.Count() > hook::TuiHook::kMacroKeyExLimit + 2) std::abort();
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const hook::TMACROKEYHOOK& e = list.Object(i).FMacroKey;
    if (list.Name(i) != std::to_string(i) || e.nKeyType > 1 || e.nKeyState > 1) std::abort();
    if (e.nKeyType == 0 && (e.nKeyState != 0 || e.nKeyValue == 0)) std::abort();
    if (e.nKeyType == 0 && !extended && (e.nKeyValue <= 10 || e.nKeyValue >= 2000)) std::abort();
  }
}

}  // namespace

// The low four bits of each op byte choose the operation. Bit 0x80 of a keyboard event selects a
// 16-bit code, and bit 0x10 of op 5 sets whether the stop handler keeps the entries.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  Library lib;
  hook::TuiHook hook(std::make_unique<Host>(lib));
  // Remembers which keyboard recorder was started last, so each event's list is checked against
  // that recorder's rules.
  bool extendedMode = false;
  // Entries taken from a stopped list stay owned here until the input ends, so entries that
  // outlive their list are exercised.
  std::vector<std::unique_ptr<hook::TMacroKeyObject>> kept;
  bool keep = false;
  std::size_t events = 0;

  hook.OnRecordKeyboardMacroKey = [&](int, int, int, int, double, const std::string&,
                                      const std::string&, const hook::TKeyboardRecordList& list) {
    ++events;
    CheckKeyboard(list, false);
  };
  hook.OnRecordKeyboardMacroKeyEx = [&](int, int, int, int, double, std::uint32_t,
                                        const std::string&, const std::string&,
                                        const hook::TKeyboardRecordList& list) {
    ++events;
    CheckKeyboard(list, true);
  };
  hook.OnRecordMouseMacroKey = [&](int type, hook::TMouseButtons, int, std::uint16_t, std::uint16_t,
                                   double, const std::string&, const std::string&,
                                   const hook::TMouseRecordList& list) {
    ++events;
    if (type > 1 || list.Count() == 0) std::abort();
  };
  // Answers alternately false and true, following the parity of the event count.
  hook.OnRecordKeyboardSingleKey = [&](int, std::uint32_t, int, int, const std::string&, bool& b) {
    b = (events++ & 1) != 0;
  };
  hook.OnStopRecordKeyboardMacroKey = [&](hook::TKeyboardRecordList& list) {
    if (keep) {
      for (auto& e : list.ReleaseAll()) kept.push_back(std::move(e));
    }
  };

  // Times start at 1 and move by signed 16-bit steps, so they can go backwards and wrap modulo
  // 2^32.
  std::uint32_t keyTime = 1;
  std::uint32_t mouseTime = 1;
  while (in.size > 0) {
    const std::uint8_t op = in.Byte();
    switch (op % 16) {
      case 0:
        hook.RecordKeyboardMacroKey();
        extendedMode = false;
        break;
      case 1:
        hook.RecordKeyboardMacroKeyEx();
        extendedMode = true;
        break;
      case 2:
        hook.OnRecordKeyboardComboKey2 = nullptr;
        hook.OnRecordKeyboardComboKey = [&](int, int, int, int, int, const std::string&) {
          ++events;
        };
        hook.RecordKeyboardComboKey();
        break;
      case 3:
        hook.OnRecordKeyboardComboKey = nullptr;
        hook.OnRecordKeyboardComboKey2 = [&](int, int, int, int, int, int, int,
                                             const std::string&) { ++events; };
        hook.RecordKeyboardComboKey();
        break;
      case 4:
        hook.RecordKeyboardSingleKey();
        break;
      case 5:
        keep = (op & 0x10) != 0;
        hook.StopRecordKeyboardMacroKey();
        // After a stop the list must be empty, whether or not the handler took its entries.
        if (hook.MacroKeyList().Count() != 0) std::abort();
        break;
      case 6:
        hook.RecordMouseMacro();
        break;
      case 7:
        hook.StopRecordMouseMacro();
        break;
      case 8:
        // Toggles the held state of one key code, which KeyHeld then reports to the hook.
        lib.held[in.Byte()] ^= 1;
        break;
      case 9:
        hook.StartHookKeyboard();
        break;
      default: {
        // Ops 10 to 12 produce keyboard events; ops 13 to 15 produce mouse events.
        if (op % 16 < 13) {
          // A keyboard event; codes beyond a byte and times going back included.
          const std::uint32_t vk = (op & 0x80) ? in.Word() : in.Byte();
          const std::uint32_t flags = in.Byte();
          keyTime += static_cast<std::int16_t>(in.Word());
          hook::TKBDLLHOOKSTRUCT r{vk, in.Byte(), flags, keyTime, 0};
          std::int32_t blocked = 0;
          // The event reaches the hook only while a keyboard callback is installed.
          if (lib.keyboard) lib.keyboard(lib.data, 0, 0x100, &r, &blocked);
          // The hook's answer must be exactly 0 or 1.
          if (blocked != 0 && blocked != 1) std::abort();
          if (extendedMode) CheckKeyboard(hook.MacroKeyList(), true);
        } else {
          const std::uint32_t message = kMessages[in.Byte() % std::size(kMessages)];
          // x takes values 0 to 0xFFFF00 in steps of 256, and y ranges from -30000 to 35535.
          const auto x = static_cast<std::int32_t>(in.Word() << 8);
          const auto y = static_cast<std::int32_t>(in.Word()) - 30000;
          // mouseData uses only its high 16 bits, and flags keeps only its low two bits.
          const std::uint32_t mouseData = static_cast<std::uint32_t>(in.Word()) << 16;
          const std::uint32_t flags = in.Byte() & 3;
          // Mouse time moves in steps of three times a signed 16-bit value, wrapping like the
          // keyboard time.
          mouseTime += static_cast<std::int16_t>(in.Word()) * 3;
          hook::TMSLLHOOKSTRUCT r{x, y, mouseData, flags, mouseTime, 0};
          std::int32_t blocked = 0;
          if (lib.mouse) lib.mouse(lib.data, 0, message, &r, &blocked);
          if (blocked != 0) std::abort();  // the mouse recorder never swallows
        }
        break;
      }
    }
  }
  return 0;
}
