// The translator's tool as installed: LANGEDIT.EXE from a copy of the program folder, beside the
// monitor. A translation is typed into the grid with real input (xdotool on the session's X
// display), saved, and the unmodified monitor then shows it; a save that cannot replace the
// file says so and leaves it as it was; the command line exchanges PO files.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "win32_monitor_process.h"
#include "monitor_settings.h"
#include "lang/store.h"
#include "lang/tool/win32_design_form.h"
#include "support/win32_debug_output_listener.h"
#include "support/win32_emulated_mouse.h"
#include "win32/handle.h"

namespace {

using apptest::MonitorProcess;
using apptest::Process;
using apptest::WaitFor;

std::u16string U16(const std::wstring& s) {
  return std::u16string(s.begin(), s.end());
}

// Runs xdotool, a program of the machine, with `arguments`; true when it succeeded. Wine starts
// a Unix program without a process handle to wait on, so the shell that runs it leaves its exit
// status in a file, which is waited for.
bool Xdotool(const std::wstring& arguments) {
  static int calls = 0;
  const std::wstring status = L"/tmp/langedit-test-" + std::to_wstring(::GetCurrentProcessId()) +
                              L"-" + std::to_wstring(++calls) + L".status";
  std::wstring windowsStatus = L"Z:" + status;
  for (auto& c : windowsStatus) c = c == L'/' ? L'\\' : c;
  std::wstring command =
      L"Z:\\bin\\sh -c \"xdotool " + arguments + L"; echo $? > " + status + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
    ADD_FAILURE() << "cannot start xdotool";
    return false;
  }
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  std::vector<std::uint8_t> result;
  WaitFor(
      [&] {
        return lang::ReadFileBytes(U16(windowsStatus), result) == lang::StoreStatus::kOk &&
               !result.empty() && result.back() == '\n';
      },
      30000);
  ::DeleteFileW(windowsStatus.c_str());
  const bool ok = result.size() == 2 && result[0] == '0';
  if (!ok) {
    ADD_FAILURE() << "xdotool " << std::string(arguments.begin(), arguments.end()) << " failed";
  }
  return ok;
}

// A window's text; WM_GETTEXT, since GetWindowText does not ask a control of another process.
std::wstring Text(HWND w) {
  std::wstring text(32768, L'\0');
  DWORD_PTR length = 0;
  if (!::SendMessageTimeoutW(w, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_NORMAL, 10000, &length)) {
    return {};
  }
  text.resize(std::min<std::size_t>(length, text.size()));
  return text;
}

// The display name the tool's language list shows for a language id.
std::wstring LocaleName(LANGID id) {
  wchar_t name[128] = {};
  ::GetLocaleInfoW(MAKELCID(id, SORT_DEFAULT), LOCALE_SLANGUAGE, name, 128);
  return name;
}

std::vector<std::uint8_t> FileBytes(const std::wstring& path) {
  std::vector<std::uint8_t> bytes;
  if (lang::ReadFileBytes(U16(path), bytes) != lang::StoreStatus::kOk) bytes.clear();
  return bytes;
}

lang::StoreContent ReadStoreFile(const std::wstring& path) {
  lang::StoreContent store;
  const auto bytes = FileBytes(path);
  lang::ReadStore(bytes.data(), bytes.size(), store);
  return store;
}

const lang::Language* Find(const lang::StoreContent& store, const std::u16string& id) {
  for (const auto& language : store.languages) {
    if (language.id == id) return &language;
  }
  return nullptr;
}

// A window of `cls` of process `pid`, or null.
HWND TopWindowOf(const wchar_t* cls, DWORD pid) {
  for (HWND w : apptest::TopWindows(cls)) {
    if (apptest::ProcessOf(w) == pid) return w;
  }
  return nullptr;
}

// The static text of a message box, through its children.
std::wstring MessageBoxText(HWND box) {
  std::wstring text;
  for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    wchar_t cls[32] = {};
    ::GetClassNameW(child, cls, 32);
    if (std::wstring(cls) == L"Static") text += Text(child);
  }
  return text;
}

// Waits for a message box of process `pid` whose text is in place (the box exists a moment
// before its text does); null on timeout.
HWND WaitForMessageBox(DWORD pid, std::wstring& text) {
  HWND box = nullptr;
  WaitFor(
      [&] {
        box = TopWindowOf(L"#32770", pid);
        text = box ? MessageBoxText(box) : std::wstring();
        return !text.empty();
      },
      15000);
  return text.empty() ? nullptr : box;
}

class Langedit : public ::testing::Test {
 protected:
  void TearDown() override {
    if (tool_.Running()) tool_.Kill();
  }

  std::wstring Tool() const { return m_.Folder() + L"LANGEDIT.EXE"; }
  std::wstring Local() const { return m_.Folder() + L"ui.local"; }

  // A translator's file with French for two of the monitor's texts.
  void WritePreparedStore() {
    lang::StringList original;
    original.SetText(u"Config\r\nExit");
    lang::Language french{u"040C", {}};
    french.translations.SetText(u"Config=Configuration\r\nExit=Quitter");
    ASSERT_TRUE(lang::WriteFileBytes(U16(Local()), lang::WriteStore(original, {french})));
  }

  // Starts the tool on the folder's ui.local and waits for its window.
  HWND StartTool() {
    tool_ = Process::Start(Tool(), L"", m_.Folder());
    if (!tool_.valid()) return nullptr;
    HWND form = nullptr;
    // Shown once it is complete.
    WaitFor(
        [&] {
          form = TopWindowOf(langtool::kDesignFormClass, tool_.id());
          return form && ::IsWindowVisible(form);
        },
        20000);
    return form;
  }

  // Chooses `id` in the language list and presses "Add Language".
  static void AddLanguage(HWND form, LANGID id) {
    HWND toolbar = ::FindWindowExW(form, nullptr, TOOLBARCLASSNAMEW, nullptr);
    HWND combo = ::FindWindowExW(toolbar, nullptr, WC_COMBOBOXW, nullptr);
    ASSERT_NE(combo, nullptr);
    const std::wstring name = LocaleName(id);
    const LRESULT index = ::SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(name.c_str()));
    ASSERT_NE(index, CB_ERR) << "no " << name.c_str() << " in the language list";
    ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageW(form, WM_COMMAND, langtool::kIdAddLanguage, 0);
  }

  static int TabCount(HWND form) {
    HWND tabs = ::FindWindowExW(form, nullptr, WC_TABCONTROLW, nullptr);
    return static_cast<int>(::SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
  }

  MonitorProcess m_;
  Process tool_;
};

TEST_F(Langedit, ATranslationTypedIntoTheGridIsSavedAndTheMonitorShowsIt) {
  WritePreparedStore();
  HWND form = StartTool();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Text(form), L"Language Translate v1.2.1 Lomarin INC.");
  RECT client{};
  ::GetClientRect(form, &client);
  EXPECT_EQ(client.right, langtool::kFormWidth);
  EXPECT_EQ(client.bottom, langtool::kFormHeight);
  ASSERT_EQ(TabCount(form), 1);  // French
  AddLanguage(form, 0x0407);
  ASSERT_EQ(TabCount(form), 2);

  // Rows are the sorted source texts, the monitor's included: About, Config, Exit,
  // GAMING MOUSE DRIVER (3), GAMING MOUSE MONITOR (4), ...
  HWND grid = ::FindWindowExW(form, nullptr, WC_LISTVIEWW, nullptr);
  HWND header = ::FindWindowExW(grid, nullptr, WC_HEADERW, nullptr);
  ASSERT_NE(header, nullptr);
  RECT g{}, h{};
  ::GetWindowRect(grid, &g);
  ::GetWindowRect(header, &h);
  const std::wstring firstRow =
      std::to_wstring(g.left + 450) + L" " + std::to_wstring(h.bottom + 6);
  ASSERT_TRUE(Xdotool(L"mousemove " + firstRow + L" click 1"));
  ASSERT_TRUE(Xdotool(L"key --delay 60 Down Down Down Return"));
  ASSERT_TRUE(Xdotool(L"type --delay 40 Maustreiber"));
  ASSERT_TRUE(Xdotool(L"key --delay 60 Return Down Return"));
  ASSERT_TRUE(Xdotool(L"type --delay 40 Mausmonitor"));
  ASSERT_TRUE(Xdotool(L"key Return"));

  HWND status = ::FindWindowExW(form, nullptr, STATUSCLASSNAMEW, nullptr);
  HWND save = ::FindWindowExW(status, nullptr, WC_BUTTONW, L"Save to language file");
  ASSERT_NE(save, nullptr);
  RECT s{};
  ::GetWindowRect(save, &s);
  ASSERT_TRUE(Xdotool(L"mousemove " + std::to_wstring((s.left + s.right) / 2) + L" " +
                      std::to_wstring((s.top + s.bottom) / 2) + L" click 1"));

  lang::StoreContent saved;
  ASSERT_TRUE(WaitFor(
      [&] {
        saved = ReadStoreFile(Local());
        const auto* german = Find(saved, u"0407");
        return german && german->translations.Value(u"GAMING MOUSE MONITOR") == u"Mausmonitor";
      },
      20000));
  ASSERT_EQ(saved.languages.size(), 2u);
  EXPECT_EQ(saved.languages[0].id, u"040C");
  EXPECT_EQ(saved.languages[0].translations.Value(u"Exit"), u"Quitter");
  EXPECT_EQ(saved.languages[1].translations.Value(u"GAMING MOUSE DRIVER"), u"Maustreiber");
  EXPECT_GE(saved.original.IndexOf(u"Software Update Website:"), 0);
  ::PostMessageW(form, WM_CLOSE, 0, 0);
  EXPECT_TRUE(tool_.WaitForExit(10000));

  // The monitor lists ui.local's languages first: French 0, German 1, then its own.
  test_support::DebugOutputListener traces;
  ASSERT_TRUE(traces.listening());
  apptest::WriteAllSettings(m_.RegFolder(), 2, 1);
  HWND monitor = m_.Start();
  ASSERT_NE(monitor, nullptr);
  EXPECT_TRUE(traces.WaitFor(L"hint \"Maustreiber\"; title \"Mausmonitor\"", 15000));
  EXPECT_EQ(Text(monitor), L"Mausmonitor");
}

TEST_F(Langedit, ASaveThatCannotReplaceTheFileSaysWhyAndLeavesItAsItWas) {
  WritePreparedStore();
  const auto before = FileBytes(Local());
  ASSERT_FALSE(before.empty());
  // Another program holds the file open without letting it be deleted, so it cannot be
  // replaced. (A read-only folder is no test here: the session runs as root, and Wine also lets
  // a read-only file be replaced.)
  win32::UniqueHandle holder(::CreateFileW(Local().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(holder);
  HWND form = StartTool();
  ASSERT_NE(form, nullptr);
  AddLanguage(form, 0x0407);
  ::PostMessageW(form, WM_COMMAND, langtool::kIdSaveToFile, 0);

  std::wstring text;
  HWND box = WaitForMessageBox(tool_.id(), text);
  ASSERT_NE(box, nullptr);
  EXPECT_NE(text.find(L"could not be saved"), std::wstring::npos) << text;
  EXPECT_NE(text.find(Local()), std::wstring::npos) << text;
  EXPECT_NE(text.find(L"(error "), std::wstring::npos) << text;  // the system's reason
  EXPECT_NE(text.find(L"another file"), std::wstring::npos) << text;
  ::PostMessageW(box, WM_COMMAND, IDNO, 0);
  ASSERT_TRUE(WaitFor([&] { return !::IsWindow(box); }, 10000));

  holder.reset();
  EXPECT_EQ(FileBytes(Local()), before);
  WIN32_FIND_DATAW found{};
  HANDLE find = ::FindFirstFileW((Local() + L".*.tmp").c_str(), &found);
  EXPECT_EQ(find, INVALID_HANDLE_VALUE) << "a temporary file stayed behind";
  if (find != INVALID_HANDLE_VALUE) ::FindClose(find);
  // The edits stay in the window.
  EXPECT_TRUE(tool_.Running());
  EXPECT_EQ(TabCount(form), 2);
}

TEST_F(Langedit, TheTextListShowsTheSelectedLanguageAndReplacesTheSourceTexts) {
  WritePreparedStore();
  HWND form = StartTool();
  ASSERT_NE(form, nullptr);
  ::PostMessageW(form, WM_COMMAND, langtool::kIdTextList, 0);
  HWND popup = nullptr;
  ASSERT_TRUE(
      WaitFor([&] { return (popup = TopWindowOf(langtool::kTextListClass, tool_.id())); }, 15000));
  // Filled just after the pop-up is made.
  HWND memo = nullptr;
  std::wstring shown;
  WaitFor(
      [&] {
        memo = ::GetDlgItem(popup, langtool::kIdMemo);
        shown = memo ? Text(memo) : std::wstring();
        return !shown.empty() && ::IsWindowVisible(popup);
      },
      15000);
  EXPECT_NE(shown.find(L"Exit=Quitter\r\n"), std::wstring::npos) << shown;
  EXPECT_NE(shown.find(L"About=About\r\n"), std::wstring::npos) << shown;
  EXPECT_FALSE(::IsWindowEnabled(form));  // modal

  ::SendMessageW(memo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Exit=Sortie\r\nNew=Neuf\r\n"));
  ::SendMessageW(popup, WM_COMMAND, langtool::kIdSaveTextList, 0);
  EXPECT_FALSE(::IsWindow(popup));
  EXPECT_TRUE(::IsWindowEnabled(form));
  ::SendMessageW(form, WM_COMMAND, langtool::kIdSaveToFile, 0);
  const auto store = ReadStoreFile(Local());
  EXPECT_EQ(store.original.Text(), u"Exit\r\nNew\r\n");
  ASSERT_EQ(store.languages.size(), 1u);
  EXPECT_EQ(store.languages[0].translations.Text(), u"Exit=Sortie\r\nNew=Neuf\r\n");
}

TEST_F(Langedit, AStoreThatCannotBeReadOpensEmptyWithAMessage) {
  // A count of -1 languages.
  ASSERT_TRUE(lang::WriteFileBytes(U16(Local()), {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  const auto before = FileBytes(Local());
  HWND form = StartTool();
  ASSERT_NE(form, nullptr);
  std::wstring text;
  HWND box = WaitForMessageBox(tool_.id(), text);
  ASSERT_NE(box, nullptr);
  EXPECT_NE(text.find(L"negative count"), std::wstring::npos) << text;
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitFor([&] { return !::IsWindow(box); }, 10000));
  EXPECT_TRUE(tool_.Running());
  EXPECT_EQ(TabCount(form), 0);
  EXPECT_EQ(FileBytes(Local()), before);  // nothing is written unless saved
}

TEST_F(Langedit, TheCommandLineExportsAndImportsPoFiles) {
  WritePreparedStore();
  const std::wstring po = m_.Folder() + L"fr.po";
  auto run = [&](const std::wstring& arguments) -> DWORD {
    Process p = Process::Start(Tool(), arguments, m_.Folder());
    if (!p.valid() || !p.WaitForExit(30000)) return 99;
    return p.ExitCode().value_or(98);
  };
  ASSERT_EQ(run(L"--export-po 040c \"" + po + L"\""), 0u);
  std::vector<std::uint8_t> bytes = FileBytes(po);
  std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("\"Language: fr_FR\\n\""), std::string::npos) << text;
  EXPECT_NE(text.find("msgid \"Exit\"\nmsgstr \"Quitter\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("msgid \"About\"\nmsgstr \"\"\n"), std::string::npos) << text;

  // As a translator's editor would change it: a translation with quotes, a line break and
  // another script, and a text the store does not know yet.
  const std::string about = "msgid \"About\"\nmsgstr \"\"\n";
  text.replace(text.find(about), about.size(),
               "msgid \"About\"\nmsgstr \"\\\"\xC3\x80 propos\\\"\\n\xD0\x9E \xE6\x88\x91\"\n");
  text += "\nmsgid \"New text\"\nmsgstr \"Nouveau texte\"\n";
  ASSERT_TRUE(lang::WriteFileBytes(U16(po), std::vector<std::uint8_t>(text.begin(), text.end())));
  ASSERT_EQ(run(L"--import-po 040C \"" + po + L"\""), 0u);
  const auto store = ReadStoreFile(Local());
  const auto* french = Find(store, u"040C");
  ASSERT_NE(french, nullptr);
  EXPECT_EQ(french->translations.Value(u"About"), u"\"\u00c0 propos\"\n\u041e \u6211");
  EXPECT_EQ(french->translations.Value(u"New text"), u"Nouveau texte");
  EXPECT_EQ(french->translations.Value(u"Exit"), u"Quitter");
  EXPECT_GE(store.original.IndexOf(u"New text"), 0);

  // Refused files and languages change nothing.
  const auto saved = FileBytes(Local());
  ASSERT_TRUE(
      lang::WriteFileBytes(U16(po), {'m', 's', 'g', 'c', 't', 'x', 't', ' ', '"', 'a', '"', '\n'}));
  EXPECT_EQ(run(L"--import-po 040C \"" + po + L"\""), 1u);
  EXPECT_EQ(run(L"--import-po 7FFF \"" + po + L"\""), 1u);
  EXPECT_EQ(run(L"--import-po 040C"), 2u);
  EXPECT_EQ(FileBytes(Local()), saved);
}

}  // namespace
