// hook-watch: starts one mode of the hook component and prints each of its events as one line,
// "<event> <parameter>=<value> ...", parameters in the event's order. On a stop request (a line
// or the end of standard input, Ctrl+C, or its window closed) it stops the mode, prints the
// recorded entries of the macro modes and a last line "end", and exits.
//
//   hook-watch.exe keys | combo | combo2 | single | macro | macro-ex | mouse
//   hook-watch.exe hook-keys [vk[:scan[:extended[:block]]] ...]
//   hook-watch.exe hook-mouse [button[:modified] ...]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "hook/key_tables.h"
#include "hook/win32_hook.h"
#include "win32/handle.h"

namespace {

using hook::TMouseButtons;

constexpr wchar_t kWindowClass[] = L"HookWatchWindow";
HWND g_window = nullptr;  // for the console's Ctrl+C handler, which runs on a thread of its own

void Print(const std::string& line) {
  const std::string text = line + "\n";
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

std::string Q(const std::string& text) {
  return "\"" + text + "\"";
}
std::string N(long long value) {
  return std::to_string(value);
}
std::string T(double tick) {
  return std::to_string(static_cast<unsigned long long>(tick));
}
int B(TMouseButtons button) {
  return static_cast<int>(button);
}

void PrintEntries(const hook::TKeyboardRecordList& list) {
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const hook::TMACROKEYHOOK& e = list.Object(i).FMacroKey;
    const std::string what = e.nKeyType == 0
                                 ? N(e.nKeyValue) + " ms"
                                 : hook::GetKeyDescription(e.nKeyValue, e.nKeyValueExtended) +
                                       (e.nKeyState ? " Down" : " Up");
    Print("entry " + list.Name(i) + " nKeyType=" + N(e.nKeyType) + " nKeyState=" + N(e.nKeyState) +
          " nKeyValue=" + N(e.nKeyValue) + " nKeyValueExtended=" + N(e.nKeyValueExtended) + " (" +
          what + ")");
  }
}

void PrintEntries(const hook::TMouseRecordList& list) {
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const hook::TMOUSEMACROKEY& e = list.Object(i).FMOUSEMacroKey;
    const std::string what = e.nKeyType == 0 ? N(e.TimeValue) + " ms"
                                             : hook::GetMouseButtonDescription(e.MouseButton) +
                                                   (e.nKeyState ? " Down" : " Up");
    Print("entry " + list.Name(i) + " nKeyType=" + N(e.nKeyType) + " nKeyState=" + N(e.nKeyState) +
          " MouseButton=" + N(B(e.MouseButton)) + " X=" + N(e.X) + " Y=" + N(e.Y) +
          " TimeValue=" + N(e.TimeValue) + " (" + what + ")");
  }
}

// "65", "0x41": a number of a subscriber argument.
long Number(const std::wstring& text) {
  return std::wcstol(text.c_str(), nullptr, 0);
}

std::vector<long> Fields(const std::wstring& arg) {
  std::vector<long> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = arg.find(L':', start);
    fields.push_back(Number(arg.substr(start, colon - start)));
    if (colon == std::wstring::npos) return fields;
    start = colon + 1;
  }
}

// Gives each event of the mode a printing handler and starts the mode; false for an unknown
// mode.
bool Start(hook::TuiHook& h, const std::wstring& mode, const std::vector<std::wstring>& args) {
  const auto printAllKeys = [](bool names) {
    return [names](int key, int state, int ext, bool& blocked, std::uint32_t scan) {
      std::string line = "OnHookKeyboardAllKey Key=" + N(key) + " AState=" + N(state) +
                         " AKeyExtended=" + N(ext) + " ABlocked=" + N(blocked) +
                         " AScanKey=" + N(scan);
      if (names) {
        const auto& tables = hook::ProcessKeyTables();
        const auto& table = ext ? tables.extended : tables.plain;
        line += " name=" + Q(hook::GetKeyDescription(static_cast<std::uint32_t>(key), ext));
        if (key >= 0 && static_cast<std::size_t>(key) < table.size()) {
          line += " VKName=" + table[static_cast<std::size_t>(key)].VKName;
        }
      }
      Print(line);
    };
  };
  if (mode == L"keys") {
    h.OnHookKeyboardAllKey = printAllKeys(true);
    h.StartHookKeyboard();
  } else if (mode == L"hook-keys") {
    h.OnHookKeyboardAllKey = printAllKeys(false);
    h.OnHookKeyboardKey = [](int key, int state, int ext, bool& blocked, std::uint32_t scan) {
      Print("OnHookKeyboardKey Key=" + N(key) + " AState=" + N(state) + " AKeyExtended=" + N(ext) +
            " ABlocked=" + N(blocked) + " AScanKey=" + N(scan));
    };
    for (const auto& arg : args) {
      const std::vector<long> f = Fields(arg);
      auto o = std::make_unique<hook::TKeyBoardHookDetailObject>();
      o->FKeyBoardHookDetail = {static_cast<std::int32_t>(f[0]),
                                static_cast<std::int32_t>(f.size() > 1 ? f[1] : 0),
                                static_cast<std::int32_t>(f.size() > 2 ? f[2] : 0),
                                static_cast<std::int32_t>(f.size() > 3 ? f[3] : 0)};
      h.AddKeyboardHookObject(std::move(o));
    }
    h.StartHookKeyboard();
  } else if (mode == L"hook-mouse") {
    h.OnHookMouseAllButton = [](TMouseButtons b, int state, std::int16_t extra, bool& blocked) {
      Print("OnHookMouseAllButton AuiButton=" + N(B(b)) + " AState=" + N(state) +
            " AExValue=" + N(extra) + " ABlocked=" + N(blocked));
    };
    h.OnHookMouseButton = [](TMouseButtons b, int state, bool& blocked) {
      Print("OnHookMouseButton AuiButton=" + N(B(b)) + " AState=" + N(state) +
            " ABlocked=" + N(blocked));
    };
    h.OnHookMouseMove = [](int x, int y, double time) {
      Print("OnHookMouseMove X=" + N(x) + " Y=" + N(y) + " Time=" + T(time));
    };
    for (const auto& arg : args) {
      const std::vector<long> f = Fields(arg);
      auto o = std::make_unique<hook::TMouseHookDetailObject>();
      o->FMouseHookDetail = {static_cast<TMouseButtons>(f[0]), 0xFFFF,
                             static_cast<TMouseButtons>(f.size() > 1 ? f[1] : 0),
                             hook::TMouseStatesToHook::HOOK_DOWN};
      h.AddMouseHookObject(std::move(o));
    }
    h.StartHookMouse();
  } else if (mode == L"single") {
    h.OnRecordKeyboardSingleKey = [](int key, std::uint32_t scan, int state, int ext,
                                     const std::string& name, bool& blocked) {
      Print("OnRecordKeyboardSingleKey Key=" + N(key) + " ScanKey=" + N(scan) +
            " AState=" + N(state) + " AKeyExtended=" + N(ext) + " SingleKeyString=" + Q(name) +
            " ABlocked=" + N(blocked));
    };
    h.RecordKeyboardSingleKey();
  } else if (mode == L"combo") {
    h.OnRecordKeyboardComboKey = [](int k1, int e1, int k2, int e2, int mod,
                                    const std::string& text) {
      Print("OnRecordKeyboardComboKey Key1=" + N(k1) + " Key1Extended=" + N(e1) + " Key2=" + N(k2) +
            " Key2Extended=" + N(e2) + " Modifier=" + N(mod) + " ComboKeyString=" + Q(text));
    };
    h.RecordKeyboardComboKey();
  } else if (mode == L"combo2") {
    h.OnRecordKeyboardComboKey2 = [](int k1, int s1, int e1, int k2, int s2, int e2, int mod,
                                     const std::string& text) {
      Print("OnRecordKeyboardComboKey2 Key1=" + N(k1) + " ScanKey1=" + N(s1) +
            " Key1Extended=" + N(e1) + " Key2=" + N(k2) + " ScanKey2=" + N(s2) +
            " Key2Extended=" + N(e2) + " Modifier=" + N(mod) + " ComboKeyString=" + Q(text));
    };
    h.RecordKeyboardComboKey();
  } else if (mode == L"macro") {
    h.OnRecordKeyboardMacroKey = [](int type, int key, int state, int ext, double time,
                                    const std::string& text, const std::string& stateText,
                                    const hook::TKeyboardRecordList& list) {
      Print("OnRecordKeyboardMacroKey MacroType=" + N(type) + " Key1=" + N(key) + " AState=" +
            N(state) + " Extended=" + N(ext) + " Time=" + T(time) + " MacroKeyString=" + Q(text) +
            " MacroKeyStateString=" + Q(stateText) + " KeyList=" + N(list.Count()));
    };
    h.RecordKeyboardMacroKey();
  } else if (mode == L"macro-ex") {
    h.OnRecordKeyboardMacroKeyEx = [](int type, int key, int state, int ext, double time,
                                      std::uint32_t total, const std::string& text,
                                      const std::string& stateText,
                                      const hook::TKeyboardRecordList& list) {
      Print("OnRecordKeyboardMacroKeyEx MacroType=" + N(type) + " Key1=" + N(key) +
            " AState=" + N(state) + " Extended=" + N(ext) + " Time=" + T(time) +
            " TotalTime=" + N(total) + " MacroKeyString=" + Q(text) +
            " MacroKeyStateString=" + Q(stateText) + " KeyList=" + N(list.Count()));
    };
    h.RecordKeyboardMacroKeyEx();
  } else if (mode == L"mouse") {
    h.OnRecordMouseMacroKey = [](int type, TMouseButtons b, int state, std::uint16_t x,
                                 std::uint16_t y, double time, const std::string& text,
                                 const std::string& stateText, const hook::TMouseRecordList& list) {
      Print("OnRecordMouseMacroKey MacroType=" + N(type) + " AButton=" + N(B(b)) +
            " AState=" + N(state) + " X=" + N(x) + " Y=" + N(y) + " Time=" + T(time) +
            " MacroKeyString=" + Q(text) + " MacroKeyStateString=" + Q(stateText) +
            " MouseRecordList=" + N(list.Count()));
    };
    h.RecordMouseMacro();
  } else {
    return false;
  }
  h.OnStopRecordKeyboardMacroKey = [](hook::TKeyboardRecordList& list) {
    Print("OnStopRecordKeyboardMacroKey KeyoboardRecordList=" + N(list.Count()));
    PrintEntries(list);
  };
  h.OnStopRecordMouseMacroKey = [](hook::TMouseRecordList& list) {
    Print("OnStopRecordMouseMacroKey MouseRecordList=" + N(list.Count()));
    PrintEntries(list);
  };
  return true;
}

void Stop(hook::TuiHook& h, const std::wstring& mode) {
  if (mode == L"keys" || mode == L"hook-keys") h.StopHookKeyboard();
  if (mode == L"hook-mouse") h.StopHookMouse();
  if (mode == L"single") h.StopRecordKeyboardSingleKey();
  if (mode == L"combo" || mode == L"combo2") h.StopRecordKeyboardComboKey();
  if (mode == L"macro") h.StopRecordKeyboardMacroKey();
  if (mode == L"macro-ex") h.StopRecordKeyboardMacroKeyEx();
  if (mode == L"mouse") h.StopRecordMouseMacro();
}

// Reads standard input until a line ends or the input does, then asks the window to close.
DWORD WINAPI WatchInput(void* window) {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  char c = 0;
  DWORD read = 0;
  while (::ReadFile(input, &c, 1, &read, nullptr) && read == 1 && c != '\n') {
  }
  ::PostMessageW(static_cast<HWND>(window), WM_CLOSE, 0, 0);
  return 0;
}

BOOL WINAPI OnConsoleControl(DWORD) {
  ::PostMessageW(g_window, WM_CLOSE, 0, 0);
  return TRUE;
}

// What the window stops when it closes.
struct Watch {
  hook::TuiHook* hook = nullptr;
  std::wstring mode;
  bool stopped = false;
};

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* watch = reinterpret_cast<Watch*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_CLOSE && watch) {
    if (!watch->stopped && watch->hook) {
      watch->stopped = true;
      Stop(*watch->hook, watch->mode);
    }
    ::DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

int Usage() {
  std::fputs(
      "usage: hook-watch keys|combo|combo2|single|macro|macro-ex|mouse\n"
      "       hook-watch hook-keys [vk[:scan[:extended[:block]]] ...]\n"
      "       hook-watch hook-mouse [button[:modified] ...]\n"
      "Prints each event of the mode; a line on standard input, Ctrl+C or closing the window\n"
      "stops it and prints the recorded entries.\n",
      stderr);
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return Usage();
  const std::wstring mode = argv[1];
  const std::vector<std::wstring> args(argv + 2, argv + argc);

  Watch watch;
  watch.mode = mode;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &WindowProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kWindowClass;
  ::RegisterClassExW(&wc);
  const std::wstring title = L"hook-watch " + mode;
  g_window = ::CreateWindowExW(0, kWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                               CW_USEDEFAULT, 320, 120, nullptr, nullptr, wc.hInstance, &watch);
  if (!g_window) return 3;

  std::unique_ptr<hook::TuiHook> h = hook::CreateWin32Hook();
  if (!h->DLLLoaded()) {
    std::fputs("hook-watch: uiHook.dll is missing or incomplete beside the program\n", stderr);
    return 3;
  }
  if (!Start(*h, mode, args)) return Usage();
  watch.hook = h.get();
  // Shown without taking the focus from the window the user types into.
  ::ShowWindow(g_window, SW_SHOWNOACTIVATE);
  ::SetConsoleCtrlHandler(&OnConsoleControl, TRUE);
  win32::UniqueHandle input(::CreateThread(nullptr, 0, &WatchInput, g_window, 0, nullptr));
  Print("ready " + std::string(mode.begin(), mode.end()));

  // The library calls the component back from this loop; it ends when the window is closed.
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  watch.hook = nullptr;
  h.reset();
  Print("end");
  if (input) {
    // The reader may still wait for input: cut its read short, and do not wait long for it.
    ::CancelSynchronousIo(input.get());
    ::WaitForSingleObject(input.get(), 2000);
  }
  return 0;
}
