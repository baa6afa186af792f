/*
 * Tests for the small Windows wrappers: library loading, registry keys, owned handles, message
 * windows, the program folder and whole-file writes. Each test makes and removes what it needs.
 * The registry test works under its own key below HKEY_CURRENT_USER and deletes it before and
 * after. The file tests work in a ScratchFolder below the temporary folder and read results back
 * through Contents, so they check both the bytes on disk and that no other file is left beside the
 * target.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "win32/atomic_file.h"
#include "win32/handle.h"
#include "win32/library.h"
#include "win32/message_window.h"
#include "win32/module_path.h"
#include "win32/reg_key.h"

namespace {

// A missing export gives nullptr rather than failing the load, and a missing library leaves the
// result not loaded.
TEST(Library, LoadsFromTheSystemFolderOnly) {
  auto lib = win32::Library::LoadFromSystemFolder(L"kernel32.dll");
  ASSERT_TRUE(lib.loaded());
  EXPECT_NE(lib.Proc<FARPROC>("GetTickCount"), nullptr);
  EXPECT_EQ(lib.Proc<FARPROC>("NoSuchExport"), nullptr);
  EXPECT_FALSE(win32::Library::LoadFromSystemFolder(L"no-such-library.dll").loaded());
}

TEST(Library, LoadsBesideTheProgramOnly) {
  // A module in the program's folder is found by its full path.
  const std::wstring self = win32::ProgramFolder();
  // The test program's own file name is found by cutting the ProgramFolder prefix off the module
  // path. For example, "C:\t\win32_test.exe" with folder "C:\t\" gives "win32_test.exe". This
  // relies on that folder ending with a backslash, as checked further down.
  wchar_t path[MAX_PATH];
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring name = std::wstring(path).substr(self.size());
  EXPECT_TRUE(win32::Library::LoadBesideProgram(name).loaded());
  // One the search order would find elsewhere (the system folder) is not taken.
  EXPECT_FALSE(win32::Library::LoadBesideProgram(L"version.dll").loaded());
  EXPECT_FALSE(win32::Library::LoadBesideProgram(L"no-such-library.dll").loaded());
}

TEST(RegKey, BinaryAndDwordValuesRoundTrip) {
  const std::wstring path = L"Software\\MonitorTests\\RegKey";
  ::RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
  EXPECT_FALSE(win32::RegKey::Open(HKEY_CURRENT_USER, path, KEY_READ));
  auto key = win32::RegKey::Create(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS);
  ASSERT_TRUE(key);
  const unsigned char bytes[] = {0, 1, 2, 0xff};
  ASSERT_EQ(key.WriteBinary(L"blob", bytes, sizeof bytes), ERROR_SUCCESS);
  ASSERT_EQ(key.WriteDword(L"n", 7), ERROR_SUCCESS);
  auto read = key.ReadBytes(L"blob");
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, std::vector<std::uint8_t>(bytes, bytes + 4));
  // Query's result carries the stored registry type, so the DWORD is checked to be stored as
  // REG_DWORD and not as bytes.
  EXPECT_EQ(key.Query(L"n")->type, static_cast<DWORD>(REG_DWORD));
  EXPECT_FALSE(key.ReadBytes(L"missing"));
  // The key is closed before its tree is deleted.
  key.reset();
  ::RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
}

TEST(UniqueHandle, TreatsBothFailureValuesAsEmpty) {
  EXPECT_FALSE(win32::UniqueHandle(INVALID_HANDLE_VALUE));
  EXPECT_FALSE(win32::UniqueHandle(nullptr));
  win32::UniqueHandle ev(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  EXPECT_TRUE(ev);
  win32::UniqueHandle moved = std::move(ev);
  EXPECT_TRUE(moved);
  EXPECT_FALSE(ev);  // NOLINT(bugprone-use-after-move): moved-from state is defined
}

// A handle kind whose closes are recorded: each value is closed exactly once, by whoever owns it
// last, and never after it was released.
std::vector<int> g_closed;
// A handle kind where 0 is the empty value and each close is appended to g_closed, so the test can
// compare which values were closed and in what order.
struct RecordedTraits {
  using Handle = int;
  static Handle None() { return 0; }
  static void Close(Handle h) { g_closed.push_back(h); }
};
using Recorded = win32::Owned<RecordedTraits>;

// Trace: a's 1 moves to b and a holds 0. Then reset(2) closes 1. Assigning b into c closes c's 3
// and takes 2. The value 4 is released and never closed. At scope end c closes 2. The expected
// list {1, 3, 2} shows that the emptied a and b and the default `none` close nothing.
TEST(Owned, ClosesEachHandleOnceByItsLastOwner) {
  g_closed.clear();
  {
    Recorded a(1);
    Recorded b(std::move(a));  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(a.get(), 0);
    b.reset(2);  // closes 1
    Recorded c(3);
    c = std::move(b);  // closes 3, takes 2
    Recorded d(4);
    EXPECT_EQ(d.release(), 4);  // never closed here
    Recorded none;
    EXPECT_FALSE(none);
    EXPECT_TRUE(c);
  }  // closes 2
  EXPECT_EQ(g_closed, (std::vector<int>{1, 3, 2}));
}

// The handler answers by setting `result` and returning true, and returning false hands the
// message to the default procedure.
TEST(MessageWindow, HandlerChoosesAndOwnsTheEnd) {
  std::vector<UINT> seen;
  bool destroyOnCommand = false;
  std::unique_ptr<win32::MessageWindow> window;
  window = std::make_unique<win32::MessageWindow>(
      L"MessageWindowTest", [&](UINT message, WPARAM, LPARAM, LRESULT& result) {
        seen.push_back(message);
        if (message == WM_APP) {
          result = 42;
          return true;
        }
        if (message == WM_COMMAND && destroyOnCommand) {
          // `window` is captured by reference and assigned before any message is sent, which works
          // because creation messages do not reach the handler.
          window->Destroy();  // from its own handler
          result = 0;
          return true;
        }
        return false;  // the default runs
      });
  const HWND w = window->get();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(seen.empty()) << "creation messages reached the handler";
  EXPECT_EQ(::SendMessageW(w, WM_APP, 0, 0), 42);
  // Not handled: the default answers (the window's text, which is empty).
  EXPECT_EQ(::SendMessageW(w, WM_GETTEXTLENGTH, 0, 0), 0);
  destroyOnCommand = true;
  ::SendMessageW(w, WM_COMMAND, 0, 0);
  EXPECT_FALSE(::IsWindow(w));
  EXPECT_EQ(window->get(), nullptr);
  EXPECT_NE(std::find(seen.begin(), seen.end(), UINT{WM_DESTROY}), seen.end());

  // Destroyed with its owner: the handler is no longer called.
  seen.clear();
  // This window is destroyed only by its owner's destruction, and the empty `seen` shows that even
  // WM_DESTROY is not passed to the handler then.
  window = std::make_unique<win32::MessageWindow>(L"MessageWindowTest",
                                                  [&](UINT message, WPARAM, LPARAM, LRESULT&) {
                                                    seen.push_back(message);
                                                    return false;
                                                  });
  const HWND second = window->get();
  window.reset();
  EXPECT_FALSE(::IsWindow(second));
  EXPECT_TRUE(seen.empty());
}

TEST(ProgramFolder, EndsWithABackslashAndExists) {
  const auto dir = win32::ProgramFolder();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), L'\\');
  EXPECT_TRUE(win32::FolderExists(dir));
}

// A fresh folder below the temporary folder, removed with what it holds.
class ScratchFolder {
 public:
  // The process id in the name keeps test processes running at the same time out of each other's
  // folders. A failure to create the folder is not checked.
  ScratchFolder() {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + L"atomic-test-" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(path_.c_str(), nullptr);
  }
  // Only files directly in the folder are deleted, so the folder can be removed only if it holds
  // no subfolders.
  ~ScratchFolder() {
    for (const auto& name : Names()) ::DeleteFileW((path_ + L"\\" + name).c_str());
    ::RemoveDirectoryW(path_.c_str());
  }
  std::wstring File(const wchar_t* name) const { return path_ + L"\\" + name; }
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((path_ + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = data.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return names;
  }

 private:
  std::wstring path_;
};

// Gives an empty string when the file cannot be opened. Otherwise it reads 64 KiB at a time until
// ReadFile reports zero bytes.
std::string Contents(const std::wstring& path) {
  win32::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, 0, nullptr));
  std::string text;
  char buffer[65536];
  DWORD n = 0;
  while (file && ::ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr) && n > 0) {
    text.append(buffer, n);
  }
  return text;
}

TEST(WriteFileAtomically, CreatesAndReplacesWholeFilesAndLeavesNoTemporaryFile) {
  ScratchFolder folder;
  const std::wstring path = folder.File(L"p.pfd");
  // 140536 bytes is more than the 64 KiB buffer in Contents, so reading it back takes several
  // reads.
  const std::string first(140536, 'a');
  ASSERT_EQ(win32::WriteFileAtomically(path, first.data(), first.size()), 0u);
  EXPECT_EQ(Contents(path), first);
  ASSERT_EQ(win32::WriteFileAtomically(path, "short", 5), 0u);
  EXPECT_EQ(Contents(path), "short");
  ASSERT_EQ(win32::WriteFileAtomically(path, nullptr, 0), 0u);
  EXPECT_EQ(Contents(path), "");
  // Only the target is left after three replacements, so any temporary file is gone.
  EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"p.pfd"});
  EXPECT_EQ(win32::WriteFileAtomically(folder.File(L"no-such\\p.pfd"), "x", 1),
            static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(WriteFileAtomically, AFailureAtAnyStepLeavesTheOldBytes) {
  ScratchFolder folder;
  const std::wstring path = folder.File(L"p.pfd");
  const std::string old = "the old profile";
  ASSERT_EQ(win32::WriteFileAtomically(path, old.data(), old.size()), 0u);

  // Half-way: the second half of the new image cannot be read, so the write stops after the
  // first part has gone to the disk.
  const size_t half = 128 * 1024;
  // The buffer is 256 KiB. Its second 128 KiB is made unreadable, so copying from it fails partway
  // through.
  auto* block = static_cast<char*>(
      ::VirtualAlloc(nullptr, 2 * half, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(block, nullptr);
  std::fill(block, block + 2 * half, 'n');
  DWORD was = 0;
  ASSERT_TRUE(::VirtualProtect(block + half, half, PAGE_NOACCESS, &was));
  EXPECT_NE(win32::WriteFileAtomically(path, block, 2 * half), 0u);
  ::VirtualFree(block, 0, MEM_RELEASE);
  EXPECT_EQ(Contents(path), old);
  EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"p.pfd"});

  // At the last step: another program holds the file open, so it cannot be replaced.
  {
    // Opened with only FILE_SHARE_READ, so no one else can open the file for writing or deleting
    // until `held` closes.
    win32::UniqueHandle held(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    EXPECT_NE(win32::WriteFileAtomically(path, "new", 3), 0u);
  }
  EXPECT_EQ(Contents(path), old);
  EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"p.pfd"});
}

}  // namespace
