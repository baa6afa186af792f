// hook-watch with the real hook library under Wine, driven by ordinary input that xdotool types
// and clicks on the X display: what each recorder prints, and which input it swallows. The tool,
// the library and the key sink lie beside this test program.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "win32/handle.h"
#include "win32/module_path.h"

namespace {

constexpr DWORD kTimeoutMs = 20000;  // generous: the machine is shared with other builds

// Runs this thread's messages until `condition` holds or the time is up.
bool Pump(const std::function<bool()>& condition, DWORD timeoutMs = kTimeoutMs) {
  const ULONGLONG end = ::GetTickCount64() + timeoutMs;
  for (;;) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    if (condition()) return true;
    const ULONGLONG now = ::GetTickCount64();
    if (now >= end) return false;
    ::MsgWaitForMultipleObjectsEx(0, nullptr,
                                  static_cast<DWORD>(std::min<ULONGLONG>(50, end - now)),
                                  QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

// Ordinary input on the X display. Wine gives no handle of the started program that can be
// waited on, so callers wait for the input's effect.
bool Xdotool(const std::wstring& arguments) {
  std::wstring command_line = L"Z:\\usr\\bin\\xdotool " + arguments;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &pi)) {
    return false;
  }
  if (pi.hProcess) ::CloseHandle(pi.hProcess);
  if (pi.hThread) ::CloseHandle(pi.hThread);
  return true;
}

// xdotool arguments that give the window titled `title` the X input focus first.
std::wstring Focused(const std::wstring& title, const std::wstring& arguments) {
  return L"search --sync --name \"^" + title + L"$\" windowfocus --sync %1 " + arguments;
}

std::wstring UniqueTitle(const std::wstring& what) {
  static int made = 0;
  return what + L" " + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++made);
}

// The value of `name=` in a printed line ("" when absent); a quoted value without its quotes.
std::string Field(const std::string& line, const std::string& name) {
  const std::size_t at = line.find(" " + name + "=");
  if (at == std::string::npos) return {};
  std::size_t start = at + name.size() + 2;
  if (start < line.size() && line[start] == '"') {
    const std::size_t end = line.find('"', start + 1);
    return line.substr(start + 1, end - start - 1);
  }
  return line.substr(start, line.find(' ', start) - start);
}

bool StartsWith(const std::string& line, const std::string& prefix) {
  return line.compare(0, prefix.size(), prefix) == 0;
}

// hook-watch in one mode, its standard input and output through pipes.
class Watch {
 public:
  explicit Watch(const std::wstring& mode) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, inRead = nullptr, inWrite = nullptr;
    if (!::CreatePipe(&outRead, &outWrite, &sa, 0) || !::CreatePipe(&inRead, &inWrite, &sa, 0)) {
      return;
    }
    outRead_.reset(outRead);
    inWrite_.reset(inWrite);
    win32::UniqueHandle childOut(outWrite), childIn(inRead);
    ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = inRead;
    si.hStdOutput = outWrite;
    si.hStdError = outWrite;
    std::wstring cmd = L"\"" + win32::ProgramFolder() + L"hook-watch.exe\" " + mode;
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                          nullptr, &si, &pi)) {
      return;
    }
    process_.reset(pi.hProcess);
    ::CloseHandle(pi.hThread);
    // Only the child holds the write end now: its exit ends the reader.
    childOut.reset();
    reader_ = std::thread([this] { Read(); });
  }

  ~Watch() {
    if (process_) {
      if (::WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(process_.get(), 1);
      }
      ::WaitForSingleObject(process_.get(), kTimeoutMs);
    }
    if (reader_.joinable()) reader_.join();
  }

  bool started() const { return static_cast<bool>(process_); }
  bool Exited() const {
    return Pump([&] { return ::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0; });
  }

  // Waits, serving this thread's windows meanwhile, for a line that `match` accepts.
  bool WaitFor(const std::function<bool(const std::string&)>& match) {
    return Pump([&] {
      std::lock_guard<std::mutex> lock(lock_);
      return std::any_of(lines_.begin(), lines_.end(), match);
    });
  }
  bool WaitForPrefix(const std::string& prefix) {
    return WaitFor([&](const std::string& l) { return StartsWith(l, prefix); });
  }

  // Asks the tool to stop with a line on its input; true once it has printed its last line.
  bool Stop() {
    DWORD written = 0;
    ::WriteFile(inWrite_.get(), "\n", 1, &written, nullptr);
    return WaitForPrefix("end");
  }

  std::vector<std::string> Lines(const std::string& prefix = {}) {
    std::lock_guard<std::mutex> lock(lock_);
    std::vector<std::string> out;
    for (const auto& l : lines_) {
      if (StartsWith(l, prefix)) out.push_back(l);
    }
    return out;
  }
  std::string All() {
    std::string text;
    for (const auto& l : Lines()) text += l + "\n";
    return text;
  }

 private:
  void Read() {
    std::string pending;
    char buffer[512];
    DWORD n = 0;
    while (::ReadFile(outRead_.get(), buffer, sizeof buffer, &n, nullptr) && n > 0) {
      pending.append(buffer, n);
      std::size_t eol;
      while ((eol = pending.find('\n')) != std::string::npos) {
        std::string line = pending.substr(0, eol);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        pending.erase(0, eol + 1);
        std::lock_guard<std::mutex> lock(lock_);
        lines_.push_back(std::move(line));
      }
    }
  }

  win32::UniqueHandle process_;
  win32::UniqueHandle outRead_;
  win32::UniqueHandle inWrite_;
  std::thread reader_;
  std::mutex lock_;
  std::vector<std::string> lines_;
};

// A window of another process that records the keys it receives (the key sink beside the test).
class KeySink {
 public:
  KeySink() : title_(UniqueTitle(L"key sink")) {
    record_ =
        win32::ProgramFolder() + L"key_sink." + std::to_wstring(::GetCurrentProcessId()) + L".txt";
    ::DeleteFileW(record_.c_str());
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring cmd =
        L"\"" + win32::ProgramFolder() + L"key_sink.exe\" \"" + record_ + L"\" \"" + title_ + L"\"";
    if (::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                         &pi)) {
      process_.reset(pi.hProcess);
      ::CloseHandle(pi.hThread);
    }
  }
  ~KeySink() {
    if (process_) {
      ::TerminateProcess(process_.get(), 0);
      ::WaitForSingleObject(process_.get(), kTimeoutMs);
    }
    ::DeleteFileW(record_.c_str());
  }
  bool Ready() {
    return Pump([&] { return ::FindWindowW(L"HookTestKeySink", title_.c_str()) != nullptr; });
  }
  const std::wstring& title() const { return title_; }
  // "down 65\nup 65\n..."
  std::string Recorded() const {
    std::string text;
    win32::UniqueHandle f(::CreateFileW(record_.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
    char buffer[4096];
    DWORD n = 0;
    if (f && ::ReadFile(f.get(), buffer, sizeof buffer, &n, nullptr)) text.assign(buffer, n);
    return text;
  }

 private:
  std::wstring title_;
  std::wstring record_;
  win32::UniqueHandle process_;
};

// Parses "entry <i> ... (<what>)" lines to their parenthesised descriptions.
std::vector<std::string> Entries(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) {
    const std::size_t open = l.rfind('(');
    out.push_back(open == std::string::npos ? l : l.substr(open + 1, l.size() - open - 2));
  }
  return out;
}

bool IsDelay(const std::string& what) {
  return what.size() > 3 && what.compare(what.size() - 3, 3, " ms") == 0;
}

TEST(HookWatch, KeyboardMacroRecordsDownThePauseAndUp) {
  KeySink sink;
  ASSERT_TRUE(sink.Ready());
  Watch watch(L"macro");
  ASSERT_TRUE(watch.started());
  ASSERT_TRUE(watch.WaitForPrefix("ready macro")) << watch.All();
  ASSERT_TRUE(Xdotool(Focused(sink.title(), L"keydown a sleep 0.3 keyup a")));
  ASSERT_TRUE(watch.WaitFor([](const std::string& l) {
    return StartsWith(l, "OnRecordKeyboardMacroKey") && Field(l, "MacroKeyStateString") == "Up";
  })) << watch.All();
  ASSERT_TRUE(watch.Stop()) << watch.All();

  const auto entries = Entries(watch.Lines("entry "));
  ASSERT_EQ(entries.size(), 3u) << watch.All();
  EXPECT_EQ(entries[0], "A Down");
  ASSERT_TRUE(IsDelay(entries[1])) << entries[1];
  // xdotool waits 300 ms between the two; the delay entry exists only below 2000 ms.
  EXPECT_GE(std::stoi(entries[1]), 250) << entries[1];
  EXPECT_EQ(entries[2], "A Up");
  const auto events = watch.Lines("OnRecordKeyboardMacroKey ");
  ASSERT_EQ(events.size(), 3u) << watch.All();
  EXPECT_EQ(Field(events[1], "MacroType"), "0");
  EXPECT_EQ(Field(events[1], "MacroKeyStateString"), "ms");
  EXPECT_EQ(Field(events[1], "Key1"), Field(events[1], "MacroKeyString"));
  EXPECT_EQ(Field(events[2], "KeyList"), "3");
  // The recorder swallows what it records.
  EXPECT_EQ(sink.Recorded().find(" 65"), std::string::npos) << sink.Recorded();
}

TEST(HookWatch, ExtendedMacroRecordsAnAutoRepeatedHoldOnce) {
  KeySink sink;
  ASSERT_TRUE(sink.Ready());
  Watch macro(L"macro-ex");
  ASSERT_TRUE(macro.WaitForPrefix("ready macro-ex")) << macro.All();
  // Started later, its hook runs first and sees every key, the repeats included.
  Watch keys(L"keys");
  ASSERT_TRUE(keys.WaitForPrefix("ready keys")) << keys.All();
  // Held well past the display's auto-repeat delay.
  ASSERT_TRUE(Xdotool(Focused(sink.title(), L"keydown a sleep 1.5 keyup a")));
  ASSERT_TRUE(macro.WaitFor([](const std::string& l) {
    return StartsWith(l, "OnRecordKeyboardMacroKeyEx") && Field(l, "MacroKeyStateString") == "Up";
  })) << macro.All();
  ASSERT_TRUE(keys.WaitFor([](const std::string& l) {
    return Field(l, "Key") == "65" && Field(l, "AState") == "0";
  })) << keys.All();
  ASSERT_TRUE(macro.Stop()) << macro.All();
  ASSERT_TRUE(keys.Stop());

  std::size_t presses = 0;
  for (const auto& l : keys.Lines("OnHookKeyboardAllKey")) {
    presses += Field(l, "Key") == "65" && Field(l, "AState") == "1";
  }
  EXPECT_GE(presses, 2u) << "the display sent no auto-repeat\n" << keys.All();

  const auto entries = Entries(macro.Lines("entry "));
  ASSERT_EQ(entries.size(), 3u) << macro.All();
  EXPECT_EQ(entries[0], "A Down");
  ASSERT_TRUE(IsDelay(entries[1])) << entries[1];
  EXPECT_EQ(entries[2], "A Up");
  const auto events = macro.Lines("OnRecordKeyboardMacroKeyEx ");
  ASSERT_EQ(events.size(), 2u) << macro.All();
  EXPECT_EQ(Field(events[0], "TotalTime"), "0");
  // The delay covers the whole hold, as the release reports it.
  EXPECT_EQ(Field(events[1], "TotalTime") + " ms", entries[1]);
  EXPECT_GE(std::stoi(entries[1]), 1400) << entries[1];
}

TEST(HookWatch, CombinationOfCtrlWithTwoKeysIsRecordedAndSwallowed) {
  KeySink sink;
  ASSERT_TRUE(sink.Ready());
  Watch watch(L"combo");
  ASSERT_TRUE(watch.WaitForPrefix("ready combo")) << watch.All();
  const auto pair = [](const std::string& l) { return Field(l, "ComboKeyString") == "Ctrl+A+B"; };
  // A and B must come within 100 ms; a stalled machine may part them, so try a few times.
  bool paired = false;
  for (int attempt = 0; attempt < 3 && !paired; ++attempt) {
    const std::size_t before = watch.Lines("OnRecordKeyboardComboKey").size();
    ASSERT_TRUE(Xdotool(Focused(sink.title(), L"keydown ctrl key --delay 0 a b keyup ctrl")));
    ASSERT_TRUE(Pump([&] { return watch.Lines("OnRecordKeyboardComboKey").size() >= before + 2; }))
        << watch.All();
    paired = pair(watch.Lines("OnRecordKeyboardComboKey").back());
  }
  ASSERT_TRUE(paired) << watch.All();
  const std::string last = watch.Lines("OnRecordKeyboardComboKey").back();
  EXPECT_EQ(Field(last, "Key1"), "65");
  EXPECT_EQ(Field(last, "Key2"), "66");
  EXPECT_EQ(Field(last, "Modifier"), "2");
  const std::string first = watch.Lines("OnRecordKeyboardComboKey").front();
  EXPECT_EQ(Field(first, "ComboKeyString"), "Ctrl+A");

  // Ctrl passes to the window of the other process; the presses of A and B never reach it (their
  // releases are not the recorder's concern and pass).
  ASSERT_TRUE(Pump([&] { return sink.Recorded().find("up 17") != std::string::npos; }))
      << sink.Recorded();
  EXPECT_NE(sink.Recorded().find("down 17"), std::string::npos);
  EXPECT_EQ(sink.Recorded().find("down 65"), std::string::npos) << sink.Recorded();
  EXPECT_EQ(sink.Recorded().find("down 66"), std::string::npos) << sink.Recorded();
  ASSERT_TRUE(watch.Stop());
}

// A window of this process, which is not the recorder's, that counts the clicks it receives.
class ClickWindow {
 public:
  ClickWindow() : title_(UniqueTitle(L"click target")) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"HookWatchClickTarget";
    ::RegisterClassExW(&wc);
    // Clear of the corner where the tool's own window appears.
    hwnd_ = ::CreateWindowExW(0, wc.lpszClassName, title_.c_str(), WS_POPUP | WS_VISIBLE, 400, 300,
                              200, 150, nullptr, nullptr, wc.hInstance, this);
  }
  ~ClickWindow() { ::DestroyWindow(hwnd_); }
  const std::wstring& title() const { return title_; }
  int downs = 0;
  int ups = 0;
  int moves = 0;

 private:
  static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_NCCREATE) {
      ::SetWindowLongPtrW(
          w, GWLP_USERDATA,
          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
    }
    auto* self = reinterpret_cast<ClickWindow*>(::GetWindowLongPtrW(w, GWLP_USERDATA));
    if (self && m == WM_LBUTTONDOWN) ++self->downs;
    if (self && m == WM_LBUTTONUP) ++self->ups;
    if (self && m == WM_MOUSEMOVE) ++self->moves;
    return ::DefWindowProcW(w, m, wp, lp);
  }
  HWND hwnd_ = nullptr;
  std::wstring title_;
};

TEST(HookWatch, LeftClickAsTheFirstMouseEventsIsRecordedAndPassesOn) {
  ClickWindow target;
  // The pointer rests on the target before the recording starts.
  ASSERT_TRUE(Xdotool(L"search --sync --name \"^" + target.title() +
                      L"$\" mousemove --sync --window %1 50 40"));
  ASSERT_TRUE(Pump([&] { return target.moves > 0; }));
  Watch watch(L"mouse");
  ASSERT_TRUE(watch.WaitForPrefix("ready mouse")) << watch.All();
  ASSERT_TRUE(Xdotool(L"click 1"));
  ASSERT_TRUE(watch.WaitFor([](const std::string& l) {
    return StartsWith(l, "OnRecordMouseMacroKey") && Field(l, "MacroKeyStateString") == "Up";
  })) << watch.All();
  ASSERT_TRUE(Pump([&] { return target.downs == 1 && target.ups == 1; }))
      << "the click did not reach the window";
  ASSERT_TRUE(watch.Stop()) << watch.All();

  const auto lines = watch.Lines("entry ");
  const auto entries = Entries(lines);
  ASSERT_EQ(entries.size(), 3u) << watch.All();
  EXPECT_EQ(entries[0], "Mouse Click Down");
  EXPECT_TRUE(IsDelay(entries[1])) << entries[1];
  EXPECT_EQ(entries[2], "Mouse Click Up");
  EXPECT_EQ(Field(lines[0], "TimeValue"), "0");
  EXPECT_EQ(Field(lines[2], "TimeValue"), Field(lines[1], "TimeValue"));
  EXPECT_EQ(Field(lines[0], "X"), "450");
  EXPECT_EQ(Field(lines[0], "Y"), "340");
}

TEST(HookWatch, ClosingItsWindowStopsTheRecordingAndPrintsTheList) {
  Watch watch(L"macro");
  ASSERT_TRUE(watch.WaitForPrefix("ready macro")) << watch.All();
  HWND window = nullptr;
  ASSERT_TRUE(
      Pump([&] { return (window = ::FindWindowW(L"HookWatchWindow", L"hook-watch macro")); }));
  ::PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(watch.WaitForPrefix("end")) << watch.All();
  EXPECT_EQ(watch.Lines("OnStopRecordKeyboardMacroKey"),
            (std::vector<std::string>{"OnStopRecordKeyboardMacroKey KeyoboardRecordList=0"}));
  EXPECT_TRUE(watch.Exited());
}

TEST(HookWatch, TheOtherModesPrintTheirEvents) {
  struct Case {
    const wchar_t* mode;
    const wchar_t* input;  // xdotool, with the key sink focused
    const char* line;      // a line the mode must print
  };
  const Case cases[] = {
      {L"single", L"key a",
       "OnRecordKeyboardSingleKey Key=65 ScanKey=30 AState=1 AKeyExtended=0 SingleKeyString=\"A\" "
       "ABlocked=0"},
      {L"combo2", L"keydown shift key c keyup shift",
       "OnRecordKeyboardComboKey2 Key1=67 ScanKey1=46 Key1Extended=0 Key2=0 ScanKey2=0 "
       "Key2Extended=0 Modifier=4 ComboKeyString=\"Shift+C\""},
      {L"keys", L"key Delete",
       "OnHookKeyboardAllKey Key=46 AState=1 AKeyExtended=1 ABlocked=0 AScanKey=83 name=\"DEL\" "
       "VKName=VK_DELETE"},
      {L"hook-keys 70:0:0:1", L"key f",
       "OnHookKeyboardKey Key=70 AState=1 AKeyExtended=0 ABlocked=1 AScanKey=33"},
      {L"hook-mouse", L"mousemove --window %1 30 30 click 3",
       "OnHookMouseAllButton AuiButton=2 AState=0 AExValue=0 ABlocked=0"},
  };
  KeySink sink;
  ASSERT_TRUE(sink.Ready());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line));
    Watch watch(c.mode);
    ASSERT_TRUE(watch.WaitForPrefix("ready ")) << watch.All();
    ASSERT_TRUE(Xdotool(Focused(sink.title(), c.input)));
    EXPECT_TRUE(watch.WaitFor([&](const std::string& l) { return l == c.line; })) << watch.All();
    ASSERT_TRUE(watch.Stop()) << watch.All();
  }
  // The subscriber with "block" kept F from the window.
  EXPECT_EQ(sink.Recorded().find("down 70"), std::string::npos) << sink.Recorded();
}

}  // namespace
