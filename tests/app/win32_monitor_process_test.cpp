// The built monitor, run from a copy of its installed folder with the configuration stand-in
// beside it. The menu and the tray icon are driven by the messages they send to the window.
#include <gtest/gtest.h>

#include "app/win32_popup_menu.h"
#include "app/win32_tray_icon.h"
#include "app/about/layout.h"
#include "win32_monitor_process.h"
#include "monitor_settings.h"
#include "profile/shared_texts.h"

namespace {

using apptest::MonitorProcess;
using apptest::Process;
using apptest::TopWindows;
using apptest::WaitFor;

// Waits until the monitor has handled everything posted to it before.
void Sync(HWND monitor) {
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(monitor, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
}

int CountStarts(const MonitorProcess& m) {
  int n = 0;
  for (const auto& line : m.ConfigProgramLog()) n += line.rfind("start ", 0) == 0;
  return n;
}

class MonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Nothing from an earlier run may answer in the monitor's place.
    ASSERT_TRUE(TopWindows(profile::kMonitorWindowClass).empty());
    apptest::EndConfigPrograms();
  }
};

TEST_F(MonitorTest, RunsHiddenWithTheTitleAsCaption) {
  MonitorProcess m;
  apptest::WriteAllSettings(m.RegFolder(), 2, apptest::kEnglishLanguage);
  HWND w = m.Start();
  ASSERT_NE(w, nullptr);
  wchar_t caption[128] = {};
  ::GetWindowTextW(w, caption, 128);
  EXPECT_STREQ(caption, profile::kMonitorTitle);
  EXPECT_FALSE(::IsWindowVisible(w));
  EXPECT_TRUE(::GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
}

TEST_F(MonitorTest, SecondStartEndsAtOnceAndLeavesTheFirstRunning) {
  MonitorProcess m;
  HWND first = m.Start();
  ASSERT_NE(first, nullptr);
  Process second = Process::Start(m.MonitorExe(), L"", m.Folder());
  ASSERT_TRUE(second.valid());
  ASSERT_TRUE(second.WaitForExit(10000));
  EXPECT_EQ(second.ExitCode(), 0u);
  EXPECT_TRUE(m.process().Running());
  const auto windows = TopWindows(profile::kMonitorWindowClass);
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0], first);
}

// The tray icon's single left click and the menu's "Config" do the same.
struct OpenTrigger {
  const char* name;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};
void PrintTo(const OpenTrigger& t, std::ostream* os) {
  *os << t.name;
}

class OpenConfigProgram : public MonitorTest, public ::testing::WithParamInterface<OpenTrigger> {};

TEST_P(OpenConfigProgram, StartsItFromTheMonitorsFolderThenOnlyRaisesIt) {
  const OpenTrigger t = GetParam();
  MonitorProcess m;
  HWND monitor = m.Start();
  ASSERT_NE(monitor, nullptr);

  ::PostMessageW(monitor, t.message, t.wparam, t.lparam);
  HWND config = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    const auto found = TopWindows(profile::kConfigWindowClass);
    config = found.empty() ? nullptr : found[0];
    return config != nullptr;
  }));
  // The stand-in keeps its record beside its own file: it ran from the monitor's folder.
  ASSERT_TRUE(WaitFor([&] { return CountStarts(m) == 1; }));
  ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(config) != FALSE; }));

  // Once running, it is only raised.
  ::ShowWindow(config, SW_HIDE);
  ASSERT_FALSE(::IsWindowVisible(config));
  ::PostMessageW(monitor, t.message, t.wparam, t.lparam);
  EXPECT_TRUE(WaitFor([&] { return ::IsWindowVisible(config) != FALSE; }));
  Sync(monitor);
  EXPECT_EQ(CountStarts(m), 1);
  EXPECT_EQ(TopWindows(profile::kConfigWindowClass).size(), 1u);
  EXPECT_TRUE(m.process().Running());
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, OpenConfigProgram,
    ::testing::Values(OpenTrigger{"MenuConfig", WM_COMMAND, app::kConfig1Id, 0},
                      OpenTrigger{"TrayLeftClick", app::kTrayIconMessage, 1, WM_LBUTTONUP}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MonitorTest, ConfigWithoutTheProgramChangesNothing) {
  MonitorProcess m({/*withConfigProgram=*/false});
  HWND monitor = m.Start();
  ASSERT_NE(monitor, nullptr);
  ::PostMessageW(monitor, WM_COMMAND, app::kConfig1Id, 0);
  Sync(monitor);
  EXPECT_TRUE(TopWindows(profile::kConfigWindowClass).empty());
  EXPECT_TRUE(m.process().Running());
  EXPECT_TRUE(::IsWindow(monitor));
}

TEST_F(MonitorTest, ExitTellsTheConfigProgramAndEnds) {
  MonitorProcess m;
  HWND monitor = m.Start();
  ASSERT_NE(monitor, nullptr);
  ASSERT_NE(m.StartConfigProgram(), nullptr);

  ::PostMessageW(monitor, WM_COMMAND, app::kExit1Id, 0);
  ASSERT_TRUE(m.process().WaitForExit(10000));
  EXPECT_EQ(m.process().ExitCode(), 0u);
  EXPECT_TRUE(WaitFor([&] { return m.ConfigProgramLogHas("message 7036 0 0"); }));
  EXPECT_TRUE(TopWindows(profile::kMonitorWindowClass).empty());
}

TEST_F(MonitorTest, ExitWithoutAConfigProgramStillEnds) {
  MonitorProcess m;
  HWND monitor = m.Start();
  ASSERT_NE(monitor, nullptr);
  ::PostMessageW(monitor, WM_COMMAND, app::kExit1Id, 0);
  ASSERT_TRUE(m.process().WaitForExit(10000));
  EXPECT_EQ(m.process().ExitCode(), 0u);
  // The mutex went with it: the next start runs.
  MonitorProcess again;
  EXPECT_NE(again.Start(), nullptr);
}

TEST_F(MonitorTest, AboutShowsTheWindowAndOkHidesIt) {
  MonitorProcess m;
  HWND monitor = m.Start();
  ASSERT_NE(monitor, nullptr);
  ::PostMessageW(monitor, WM_COMMAND, app::kAbout1Id, 0);
  ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(monitor) != FALSE; }));
  RECT rc{};
  ::GetWindowRect(monitor, &rc);
  EXPECT_EQ(rc.right - rc.left, app::about_layout::kWidth);
  EXPECT_EQ(rc.bottom - rc.top, app::about_layout::kHeight);

  // A click beside the button leaves it open; a click on "OK" hides it.
  const auto at = [](int x, int y) { return static_cast<LPARAM>(MAKELONG(x, y)); };
  const app::Rect ok = app::about_layout::BtnOK;
  ::PostMessageW(monitor, WM_LBUTTONDOWN, MK_LBUTTON, at(ok.x - 10, ok.y + 5));
  ::PostMessageW(monitor, WM_LBUTTONUP, 0, at(ok.x - 10, ok.y + 5));
  Sync(monitor);
  EXPECT_TRUE(::IsWindowVisible(monitor));
  ::PostMessageW(monitor, WM_LBUTTONDOWN, MK_LBUTTON, at(ok.x + ok.w / 2, ok.y + ok.h / 2));
  ::PostMessageW(monitor, WM_LBUTTONUP, 0, at(ok.x + ok.w / 2, ok.y + ok.h / 2));
  EXPECT_TRUE(WaitFor([&] { return ::IsWindowVisible(monitor) == FALSE; }));
  EXPECT_TRUE(m.process().Running());
}

// A burst of clicks on the tray icon starts one configuration program: the clicks that come
// while it is starting wait for it instead of starting more.
TEST_F(MonitorTest, BurstOfTrayClicksStartsOneConfigProgram) {
  MonitorProcess m;
  HWND monitor = m.Start();
  ASSERT_NE(monitor, nullptr);
  for (int i = 0; i < 100; ++i) {
    ::PostMessageW(monitor, app::kTrayIconMessage, 1, WM_LBUTTONUP);
  }
  ASSERT_TRUE(WaitFor([&] { return !TopWindows(profile::kConfigWindowClass).empty(); }));
  Sync(monitor);
  ::Sleep(1000);  // a copy started late would have recorded its start by now
  EXPECT_EQ(CountStarts(m), 1);
  EXPECT_EQ(TopWindows(profile::kConfigWindowClass).size(), 1u);
  // Once it runs, a click raises it.
  HWND config = TopWindows(profile::kConfigWindowClass)[0];
  ::ShowWindow(config, SW_HIDE);
  ::PostMessageW(monitor, app::kTrayIconMessage, 1, WM_LBUTTONUP);
  EXPECT_TRUE(WaitFor([&] { return ::IsWindowVisible(config) != FALSE; }));
  EXPECT_EQ(CountStarts(m), 1);
}

// "Exit" behind a pile of queued right clicks (each opens the menu, a nested message loop) ends
// the process, which releases the single-instance mutex.
TEST_F(MonitorTest, ExitBehindQueuedMenusEndsTheProcess) {
  MonitorProcess m;
  HWND monitor = m.Start();
  ASSERT_NE(monitor, nullptr);
  for (int i = 0; i < 500; ++i) {
    ::PostMessageW(monitor, app::kTrayIconMessage, 1, WM_RBUTTONUP);
  }
  ::PostMessageW(monitor, WM_COMMAND, app::kExit1Id, 0);
  // Menus that are open meanwhile are closed, as a user would.
  const bool ended = WaitFor(
      [&] {
        for (HWND menu : TopWindows(L"#32768")) {
          if (apptest::ProcessOf(menu) == m.process().id())
            ::PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        }
        return m.process().WaitForExit(0);
      },
      30000);
  ASSERT_TRUE(ended) << "the monitor is still running";
  EXPECT_TRUE(TopWindows(profile::kMonitorWindowClass).empty());
  MonitorProcess again;
  EXPECT_NE(again.Start(), nullptr);
}

}  // namespace
