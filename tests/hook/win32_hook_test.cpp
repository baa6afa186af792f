// The hook component with the real hook library: ordinary input typed on the X display with
// xdotool, and injected input from SendInput. The library lies beside this test program.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "hook/win32_hook.h"
#include "support/win32_pump.h"
#include "win32/handle.h"
#include "win32/library.h"
#include "win32/module_path.h"

namespace {

using hook::TMouseButtons;

// Runs this thread's messages until `condition` holds; the hook library calls back from them.
bool Pump(const std::function<bool()>& condition, DWORD timeoutMs = 10000) {
  return test_support::PumpUntil(condition, timeoutMs, 50);
}

using test_support::Xdotool;

void Inject(WORD vk, WORD scan, bool extended) {
  INPUT in[2]{};
  for (auto& i : in) {
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
    i.ki.wScan = scan;
    i.ki.dwFlags = extended ? KEYEVENTF_EXTENDEDKEY : 0;
  }
  in[1].ki.dwFlags |= KEYEVENTF_KEYUP;
  ::SendInput(2, in, sizeof(INPUT));
}

// A window of this process that records the keys it receives.
class KeyWindow {
 public:
  KeyWindow() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"HookTestWindow";
    ::RegisterClassExW(&wc);
    static int made = 0;
    title_ =
        L"hook test " + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++made);
    hwnd_ = ::CreateWindowExW(0, wc.lpszClassName, title_.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              0, 0, 400, 300, nullptr, nullptr, wc.hInstance, this);
    Activate();
  }
  ~KeyWindow() { ::DestroyWindow(hwnd_); }
  void Activate() {
    ::SetForegroundWindow(hwnd_);
    ::SetFocus(hwnd_);
    Pump([] { return false; }, 100);
  }
  HWND hwnd() const { return hwnd_; }
  // xdotool arguments that give this window the X input focus first: X sends keys there.
  std::wstring Focused(const std::wstring& arguments) const {
    return L"search --sync --name \"^" + title_ + L"$\" windowfocus --sync %1 " + arguments;
  }
  std::vector<WPARAM> downs;

 private:
  static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_NCCREATE) {
      ::SetWindowLongPtrW(
          w, GWLP_USERDATA,
          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
    }
    auto* self = reinterpret_cast<KeyWindow*>(::GetWindowLongPtrW(w, GWLP_USERDATA));
    if (self && (m == WM_KEYDOWN || m == WM_SYSKEYDOWN)) self->downs.push_back(wp);
    return ::DefWindowProcW(w, m, wp, lp);
  }
  HWND hwnd_ = nullptr;
  std::wstring title_;
};

using Key = std::tuple<int, int, int, std::uint32_t>;  // key, state, extended, scan code
using Button = std::tuple<TMouseButtons, int, int>;    // button, state, extra value

class HookWithLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    hook_ = hook::CreateWin32Hook();
    ASSERT_TRUE(hook_->DLLLoaded()) << "uiHook.dll must lie beside the test";
    hook_->OnHookKeyboardAllKey = [this](int k, int s, int e, bool&, std::uint32_t sc) {
      keys_.emplace_back(k, s, e, sc);
    };
    hook_->OnHookMouseAllButton = [this](TMouseButtons b, int s, std::int16_t x, bool&) {
      buttons_.emplace_back(b, s, x);
    };
  }
  std::size_t CountKey(int vk) const {
    std::size_t n = 0;
    for (const auto& k : keys_) n += std::get<0>(k) == vk;
    return n;
  }

  KeyWindow window_;
  std::unique_ptr<hook::TuiHook> hook_;
  std::vector<Key> keys_;
  std::vector<Button> buttons_;
};

TEST_F(HookWithLibrary, TypedKeysArriveWithStateExtendedBitAndScanCode) {
  hook_->StartHookKeyboard();
  ASSERT_TRUE(Xdotool(window_.Focused(L"key a Delete")));
  ASSERT_TRUE(Pump([&] { return keys_.size() >= 4; }));
  const std::vector<Key> expected = {
      {'A', 1, 0, 0x1E}, {'A', 0, 0, 0x1E}, {VK_DELETE, 1, 1, 0x53}, {VK_DELETE, 0, 1, 0x53}};
  EXPECT_EQ(keys_, expected);
  // Not swallowed: the window has them too.
  ASSERT_TRUE(Pump([&] { return window_.downs.size() >= 2; }));
  EXPECT_EQ(window_.downs, (std::vector<WPARAM>{'A', VK_DELETE}));
}

TEST_F(HookWithLibrary, InjectedKeysArriveLikeAnyOther) {
  hook_->StartHookKeyboard();
  Inject('B', 0x30, false);
  Inject(VK_RIGHT, 0x4D, true);
  ASSERT_TRUE(Pump([&] { return keys_.size() >= 4; }));
  const std::vector<Key> expected = {
      {'B', 1, 0, 0x30}, {'B', 0, 0, 0x30}, {VK_RIGHT, 1, 1, 0x4D}, {VK_RIGHT, 0, 1, 0x4D}};
  EXPECT_EQ(keys_, expected);
}

TEST_F(HookWithLibrary, StartingTwiceLeavesOneCallbackInstalled) {
  hook_->StartHookKeyboard();
  hook_->StartHookKeyboard();
  Inject('C', 0x2E, false);
  ASSERT_TRUE(Xdotool(window_.Focused(L"key d")));
  ASSERT_TRUE(Pump([&] { return CountKey('D') >= 2; }));
  Pump([] { return false; }, 300);  // a second callback would report each key again
  EXPECT_EQ(CountKey('C'), 2u);
  EXPECT_EQ(CountKey('D'), 2u);

  hook_->StopHookKeyboard();
  const auto before = keys_.size();
  ASSERT_TRUE(Xdotool(window_.Focused(L"key e")));
  ASSERT_TRUE(Pump([&] { return window_.downs.size() >= 2 && window_.downs.back() == 'E'; }));
  EXPECT_EQ(keys_.size(), before);
}

TEST_F(HookWithLibrary, SubscriberWithBlockKeepsTheKeyFromAnotherProcessesWindow) {
  auto blockF = std::make_unique<hook::TKeyBoardHookDetailObject>();
  blockF->FKeyBoardHookDetail = {'F', 0, 0, 1};
  hook_->AddKeyboardHookObject(std::move(blockF));
  std::vector<int> matched;
  hook_->OnHookKeyboardKey = [&](int k, int, int, bool&, std::uint32_t) { matched.push_back(k); };
  hook_->StartHookKeyboard();

  const std::wstring record = win32::ProgramFolder() + L"key_sink.record.txt";
  ::DeleteFileW(record.c_str());
  // A title of this run only, by which xdotool finds the window.
  const std::wstring title = L"key sink " + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                             std::to_wstring(::GetTickCount());
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::wstring cmd =
      L"\"" + win32::ProgramFolder() + L"key_sink.exe\" \"" + record + L"\" \"" + title + L"\"";
  ASSERT_TRUE(::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &si, &pi));
  ::CloseHandle(pi.hThread);
  struct Ender {
    HANDLE process;
    ~Ender() {
      ::TerminateProcess(process, 0);
      ::WaitForSingleObject(process, 5000);
      ::CloseHandle(process);
    }
  } ender{pi.hProcess};
  HWND sinkWindow = nullptr;
  ASSERT_TRUE(
      Pump([&] { return (sinkWindow = ::FindWindowW(L"HookTestKeySink", title.c_str())); }));
  const auto recorded = [&] {
    std::string text;
    win32::UniqueHandle f(::CreateFileW(record.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        0, nullptr));
    char buffer[4096];
    DWORD n = 0;
    if (f && ::ReadFile(f.get(), buffer, sizeof buffer, &n, nullptr)) text.assign(buffer, n);
    return text;
  };
  // X gives the keys to the window with the input focus.
  ASSERT_TRUE(Xdotool(L"search --sync --name \"^" + title + L"$\" windowfocus --sync %1 key f g"));
  // G passes; F, typed before it, would have arrived first.
  ASSERT_TRUE(Pump([&] { return recorded().find("down 71") != std::string::npos; }))
      << recorded() << " own window: " << window_.downs.size();
  EXPECT_EQ(recorded().find("down 70"), std::string::npos) << recorded();
  // The sink may see G's press before the hook has seen G's release.
  ASSERT_TRUE(Pump([&] { return CountKey('G') >= 2; }));
  EXPECT_EQ(matched, (std::vector<int>{'F', 'F'}));
  EXPECT_EQ(CountKey('G'), 2u);

  ::DeleteFileW(record.c_str());
}

TEST_F(HookWithLibrary, ClicksAndWheelNotchesArriveAsButtons) {
  std::vector<std::vector<int>> moves;
  hook_->OnHookMouseMove = [&](int x, int y, double) { moves.push_back({x, y}); };
  hook_->StartHookMouse();
  ASSERT_TRUE(Xdotool(L"mousemove 50 60 click 1 click 3 click 4 click 5"));
  // A wheel notch comes from X as a press and a release of a button; it is one event.
  ASSERT_TRUE(Pump([&] { return buttons_.size() >= 6; }));
  Pump([] { return false; }, 200);
  const std::vector<Button> expected = {
      {TMouseButtons::LCLICK, 1, 0},    {TMouseButtons::LCLICK, 0, 0},
      {TMouseButtons::RCLICK, 1, 0},    {TMouseButtons::RCLICK, 0, 0},
      {TMouseButtons::WHEELUP, 1, 120}, {TMouseButtons::WHEELDOWN, 1, -120},
  };
  EXPECT_EQ(buttons_, expected);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back(), (std::vector<int>{50, 60}));

  // Injected clicks raise nothing.
  buttons_.clear();
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
  ::SendInput(2, in, sizeof(INPUT));
  ASSERT_TRUE(Xdotool(L"click 2"));
  ASSERT_TRUE(Pump([&] { return buttons_.size() >= 2; }));
  Pump([] { return false; }, 200);
  EXPECT_EQ(buttons_,
            (std::vector<Button>{{TMouseButtons::MCLICK, 1, 0}, {TMouseButtons::MCLICK, 0, 0}}));
}

TEST_F(HookWithLibrary, DestroyedWithHooksActiveItLeavesNoHookBehind) {
  hook_->StartHookKeyboard();
  hook_->StartHookMouse();
  ASSERT_TRUE(Xdotool(window_.Focused(L"key k")));
  ASSERT_TRUE(Pump([&] { return CountKey('K') == 2; }));
  // Gone without a stop: its worker is joined, and a hook left behind would call into a freed
  // component or library.
  hook_.reset();
  const auto seen = keys_.size();
  ASSERT_TRUE(Xdotool(window_.Focused(L"mousemove 40 40 click 1 key l")));
  ASSERT_TRUE(Pump([&] { return !window_.downs.empty() && window_.downs.back() == 'L'; }));
  EXPECT_EQ(keys_.size(), seen);
  EXPECT_TRUE(buttons_.empty());
}

TEST_F(HookWithLibrary, HandlerErrorIsReportedAfterTheCallbackAndTheHookStays) {
  hook_->OnHookKeyboardAllKey = [this](int k, int s, int e, bool&, std::uint32_t sc) {
    keys_.emplace_back(k, s, e, sc);
    if (k == 'M' && s == 1) throw std::runtime_error("handler failed");
  };
  hook_->StartHookKeyboard();
  // The report is a message box of this thread; another thread reads and closes it.
  std::wstring boxText;
  std::thread closer([&] {
    for (int i = 0; i < 400 && boxText.empty(); ++i) {
      ::Sleep(50);
      HWND box = nullptr;
      while ((box = ::FindWindowExW(nullptr, box, L"#32770", nullptr)) != nullptr) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(box, &pid);
        if (pid != ::GetCurrentProcessId() || !::IsWindowVisible(box)) continue;
        // Read without a message to the box's thread, which is busy showing it.
        wchar_t text[256] = {};
        ::InternalGetWindowText(::GetDlgItem(box, 0xFFFF), text, 256);
        boxText = text;
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        break;
      }
    }
  });
  Inject('M', 0x32, false);
  const bool reported = Pump([&] { return !boxText.empty(); });
  closer.join();
  ASSERT_TRUE(reported);
  EXPECT_NE(boxText.find(L"handler failed"), std::wstring::npos);
  // Still installed: the next key is reported too.
  Inject('N', 0x31, false);
  ASSERT_TRUE(Pump([&] { return CountKey('N') == 2; }));
}

int g_libraryCalls = 0;
void UIHOOK_CALL CountingCallback(void*, std::int32_t, std::uintptr_t, void*, std::int32_t*) {
  ++g_libraryCalls;
}

TEST(HookLibrary, UnloadingRemovesItsHooksAndDisableStopsCallbacks) {
  KeyWindow window;
  auto lib = win32::Library::LoadBesideProgram(uihook::kLibraryName);
  ASSERT_TRUE(lib.loaded());
  const auto enable = lib.Proc<uihook::EnableHookFn>(uihook::kEnableKeyboardHook);
  const auto disable = lib.Proc<uihook::DisableHookFn>(uihook::kDisableKeyboardHook);
  const auto enableMouse = lib.Proc<uihook::EnableHookFn>(uihook::kEnableMouseHook);
  ASSERT_TRUE(enable && disable && enableMouse);

  ASSERT_EQ(enable(&CountingCallback, nullptr, 0), 1);
  Inject('H', 0x23, false);
  ASSERT_TRUE(Pump([] { return g_libraryCalls >= 2; }));
  disable();
  const int afterDisable = g_libraryCalls;
  Inject('I', 0x17, false);
  ASSERT_TRUE(Pump([&] { return window.downs.size() >= 2; }));
  EXPECT_EQ(g_libraryCalls, afterDisable);

  // Both hooks installed, then the library goes away without a disable call: input still
  // reaches the window, and nothing calls into the freed library.
  ASSERT_EQ(enable(&CountingCallback, nullptr, 0), 1);
  ASSERT_EQ(enableMouse(&CountingCallback, nullptr, 0), 1);
  lib.reset();
  const int afterUnload = g_libraryCalls;
  ASSERT_TRUE(Xdotool(window.Focused(L"mousemove 30 30 key j")));
  ASSERT_TRUE(Pump([&] { return window.downs.size() >= 3; }));
  EXPECT_EQ(window.downs.back(), static_cast<WPARAM>('J'));
  EXPECT_EQ(g_libraryCalls, afterUnload);
}

TEST_F(HookWithLibrary, QueuedEntriesAreDeliveredOnTheComponentsThreadWithoutSpinning) {
  const DWORD mainThread = ::GetCurrentThreadId();
  std::vector<DWORD> threads;
  hook_->OnRecordKeyboardMacroKey = [&](int, int, int, int, double, const std::string&,
                                        const std::string&, const hook::TKeyboardRecordList&) {
    threads.push_back(::GetCurrentThreadId());
  };
  hook::TMacroKeyObject entry;
  entry.FMacroKey.nKeyType = 1;
  const auto before = hook::HookWorkerWakeups();
  std::thread producer([&] {
    for (int i = 0; i < 3; ++i) hook_->QueueRecordData({hook::kRecordKeyboard, &entry, nullptr});
  });
  producer.join();
  ASSERT_TRUE(Pump([&] { return threads.size() >= 3; }));
  Pump([] { return false; }, 200);
  EXPECT_EQ(threads, (std::vector<DWORD>(3, mainThread)));
  // One wake-up per signal at most; a data event left signalled would wake it without end.
  EXPECT_LE(hook::HookWorkerWakeups() - before, 3u);
  // Destroying the component joins its worker, whatever it was doing.
  hook_->QueueRecordData({hook::kRecordKeyboard, &entry, nullptr});
  hook_.reset();
  EXPECT_LE(threads.size(), 4u);
}

}  // namespace
