// The built monitor and its hook library: loaded from the monitor's own folder only, a missing
// one reported once, an incomplete one ignored.
#include <gtest/gtest.h>

#include <string>

#include "app/dispatch/messages.h"
#include "win32_monitor_process.h"
#include "profile/shared_texts.h"
#include "support/win32_debug_output_listener.h"
#include "support/win32_emulated_mouse.h"

namespace {

using apptest::MonitorProcess;
using apptest::TopWindows;
using apptest::WaitFor;

const wchar_t kLoaded[] = L"Hook library loaded";
const wchar_t kNotLoaded[] = L"Hook library not loaded";
const wchar_t kStandInLoaded[] = L"stand-in uiHook.dll loaded";
const wchar_t kLanguage[] = L"Language \"";

std::wstring FromBuild(const char* path) {
  std::wstring p = L"Z:";
  for (const char* c = path; *c; ++c) p += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
  return p;
}

// The visible message boxes of process `pid`.
std::vector<HWND> BoxesOf(DWORD pid) {
  std::vector<HWND> boxes;
  for (HWND box : TopWindows(L"#32770")) {
    if (apptest::ProcessOf(box) == pid && ::IsWindowVisible(box)) boxes.push_back(box);
  }
  return boxes;
}

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  ::GetWindowTextW(window, text, 256);
  return text;
}

class MonitorHookLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TopWindows(profile::kMonitorWindowClass).empty());
    apptest::EndConfigPrograms();
    ASSERT_TRUE(traces_.listening());
  }
  std::size_t Count(const std::wstring& part) const {
    std::size_t n = 0;
    for (const auto& line : traces_.Lines()) {
      n += line.pid == m_.process().id() && line.text.find(part) != std::wstring::npos;
    }
    return n;
  }
  bool WaitForTrace(const std::wstring& part, std::size_t count = 1) const {
    return WaitFor([&] { return Count(part) >= count; }, 15000);
  }
  std::wstring Library() const { return m_.Folder() + L"uiHook.dll"; }
  // Closes the one box "uiHook.dll can not be found!" of the monitor, checking it on the way.
  void CloseMissingLibraryBox() {
    std::vector<HWND> boxes;
    ASSERT_TRUE(WaitFor([&] { return !(boxes = BoxesOf(m_.process().id())).empty(); }));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(TextOf(boxes[0]), L"Error");
    wchar_t text[256] = {};
    ::GetDlgItemTextW(boxes[0], 0xFFFF, text, 256);  // the box's text
    EXPECT_STREQ(text, L"uiHook.dll can not be found!");
    ::PostMessageW(boxes[0], WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(boxes[0]); }));
  }

  // Removed after the monitor has ended (members go in reverse order): a folder in use as a
  // working directory cannot be removed.
  struct PlantedFolder {
    std::wstring path;
    ~PlantedFolder() {
      if (path.empty()) return;
      ::DeleteFileW((path + L"\\uiHook.dll").c_str());
      ::RemoveDirectoryW(path.c_str());
    }
  } planted_;
  test_support::DebugOutputListener traces_;
  MonitorProcess m_;
};

TEST_F(MonitorHookLibrary, LibraryBesideTheMonitorIsLoadedWithoutAWord) {
  ASSERT_NE(::GetFileAttributesW(Library().c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_NE(m_.Start(), nullptr);
  ASSERT_TRUE(WaitForTrace(kLoaded));
  ASSERT_TRUE(WaitForTrace(kLanguage));
  EXPECT_TRUE(BoxesOf(m_.process().id()).empty());
  EXPECT_EQ(Count(kNotLoaded), 0u);
}

TEST_F(MonitorHookLibrary, MissingLibraryIsReportedOnceAndTheMonitorGoesOn) {
  ASSERT_TRUE(::DeleteFileW(Library().c_str()));
  HWND w = m_.Start();
  ASSERT_NE(w, nullptr);
  CloseMissingLibraryBox();
  ASSERT_TRUE(WaitForTrace(kNotLoaded));
  ASSERT_TRUE(WaitForTrace(kLanguage));
  // Messages are still handled: a reload applies the language again, and raises no box.
  ::PostMessageW(w, app::WM_MONITOR_RELOAD_ALL, 0, 0);
  ASSERT_TRUE(WaitForTrace(kLanguage, 2));
  EXPECT_TRUE(BoxesOf(m_.process().id()).empty());
  EXPECT_TRUE(m_.process().Running());
}

TEST_F(MonitorHookLibrary, LibraryWithoutAllExportsIsLeftSilently) {
  ASSERT_TRUE(::CopyFileW(FromBuild(UIHOOK_STAND_IN_INCOMPLETE).c_str(), Library().c_str(), FALSE));
  ASSERT_NE(m_.Start(), nullptr);
  ASSERT_TRUE(WaitForTrace(kNotLoaded));
  ASSERT_TRUE(WaitForTrace(kLanguage));
  EXPECT_EQ(Count(kStandInLoaded), 1u);  // it was the one tried
  EXPECT_TRUE(BoxesOf(m_.process().id()).empty());
}

TEST_F(MonitorHookLibrary, LibraryPlantedInTheWorkingDirectoryIsNeverLoaded) {
  ASSERT_TRUE(::DeleteFileW(Library().c_str()));
  // A complete library of that name in the folder the monitor is started from.
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring planted = std::wstring(temp) + L"monitor-hook-planted";
  ::CreateDirectoryW(planted.c_str(), nullptr);
  planted_.path = planted;
  const std::wstring plantedLibrary = planted + L"\\uiHook.dll";
  ASSERT_TRUE(
      ::CopyFileW(FromBuild(UIHOOK_STAND_IN_COMPLETE).c_str(), plantedLibrary.c_str(), FALSE));
  ASSERT_NE(m_.Start(planted), nullptr);
  CloseMissingLibraryBox();
  ASSERT_TRUE(WaitForTrace(kNotLoaded));
  ASSERT_TRUE(WaitForTrace(kLanguage));
  EXPECT_EQ(Count(kStandInLoaded), 0u);
}

}  // namespace
