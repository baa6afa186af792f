#include <gtest/gtest.h>

#include "win32/handle.h"
#include "win32/library.h"
#include "win32/module_path.h"
#include "win32/reg_key.h"

namespace {

TEST(Library, LoadsFromTheSystemFolderOnly) {
  auto lib = win32::Library::LoadFromSystemFolder(L"kernel32.dll");
  ASSERT_TRUE(lib.loaded());
  EXPECT_NE(lib.Proc<FARPROC>("GetTickCount"), nullptr);
  EXPECT_EQ(lib.Proc<FARPROC>("NoSuchExport"), nullptr);
  EXPECT_FALSE(win32::Library::LoadFromSystemFolder(L"no-such-library.dll").loaded());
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
  EXPECT_EQ(key.Query(L"n")->type, static_cast<DWORD>(REG_DWORD));
  EXPECT_FALSE(key.ReadBytes(L"missing"));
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

TEST(ProgramFolder, EndsWithABackslashAndExists) {
  const auto dir = win32::ProgramFolder();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), L'\\');
  EXPECT_TRUE(win32::FolderExists(dir));
}

}  // namespace
