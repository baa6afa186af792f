// The whole monitor at work: the built program from a copy of its folder, the emulated mouse,
// the configuration stand-in and the session's default microphone. The monitor is watched
// through its debugger traces, the stand-in's record, the registry and its window title.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dispatch/messages.h"
#include "app/win32_tray_icon.h"
#include "lang/store.h"
#include "lang/string_list.h"
#include "win32_monitor_process.h"
#include "monitor_settings.h"
#include "profile/shared_texts.h"
#include "support/win32_debug_output_listener.h"
#include "support/win32_emulated_mouse.h"
#include "win32/atomic_file.h"
#include "win32/handle.h"

namespace {

using apptest::MonitorProcess;
using apptest::TopWindows;
using apptest::WaitFor;
using mouse_emu::ButtonReleaseReport;
using mouse_emu::ButtonReport;
using mouse_emu::Bytes;

constexpr std::size_t kVendor = 0;
constexpr std::size_t kPointer = 1;
constexpr std::uint16_t kMicrophoneMute = 28;

const wchar_t kOpened[] = L"Mouse opened: ";

class WiredMonitor : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TopWindows(profile::kMonitorWindowClass).empty());
    apptest::EndConfigPrograms();
    UseMouse(mouse_emu::DefaultMouse());
    ASSERT_TRUE(traces_.listening());
  }

  void UseMouse(const std::vector<mouse_emu::InterfaceInfo>& interfaces) {
    mouse_.reset();
    mouse_ = std::make_unique<mouse_emu::Server>(interfaces);
    ASSERT_TRUE(mouse_->running());
  }

  // Profile 2 is active at start, in English, with the microphone on button 5.
  void WriteDefaultSettings() {
    apptest::WriteAllSettings(m_.RegFolder(), 2, apptest::kEnglishLanguage);
    apptest::WriteProfileGroup(m_.RegFolder(), 2);
    apptest::WriteProfile(m_.RegFolder(), 2, {{4, 27}, {5, kMicrophoneMute}, {6, 29}});
  }

  // Starts the monitor and waits until it has opened the mouse.
  HWND StartAndWaitForTheMouse() {
    HWND w = m_.Start();
    if (!w || !traces_.WaitFor(kOpened, 15000)) return nullptr;
    return w;
  }

  // Traces of the monitor containing `part`.
  std::size_t Count(const std::wstring& part) const {
    std::size_t n = 0;
    for (const auto& line : traces_.Lines()) {
      n += line.pid == m_.process().id() && line.text.find(part) != std::wstring::npos;
    }
    return n;
  }
  std::size_t Toggles() const { return Count(L"Microphone muted") + Count(L"Microphone unmuted"); }
  // Waits for the n-th toggle, then a little longer for one too many: reports are handled in
  // order, so a wrong toggle before the expected one shows up right after it.
  bool WaitForToggles(std::size_t n) const {
    if (!WaitFor([&] { return Toggles() >= n; }, 10000)) return false;
    ::Sleep(200);
    return Toggles() == n;
  }
  // A press and release of `button` on the vendor interface.
  void Press(unsigned button) {
    mouse_->SendInputReport(kVendor, ButtonReport(button));
    mouse_->SendInputReport(kVendor, ButtonReleaseReport());
  }

  std::unique_ptr<mouse_emu::Server> mouse_;
  test_support::DebugOutputListener traces_;
  MonitorProcess m_;
};

TEST_F(WiredMonitor, OpensAPresentMouseAfterStartAndAgainOnlyOnceArrivalsAreQuiet) {
  WriteDefaultSettings();
  const ULONGLONG start = ::GetTickCount64();
  HWND w = StartAndWaitForTheMouse();
  ASSERT_NE(w, nullptr);
  // No arrival came from the system: the start-up arrival plus the quiet time open it.
  EXPECT_GE(::GetTickCount64() - start, 2900u);
  EXPECT_EQ(Count(kOpened), 1u);
  EXPECT_EQ(Count(L"Mouse opened: 1 reader(s)"), 1u);
  EXPECT_EQ(mouse_->OpenHandles(kVendor), 1u);
  EXPECT_EQ(mouse_->OpenHandles(kPointer), 0u);

  // Three arrivals 500 ms apart (another interface of the mouse, so the reader stays).
  ULONGLONG last = 0;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) ::Sleep(500);
    ASSERT_TRUE(mouse_->Unplug(kPointer));
    ASSERT_TRUE(mouse_->Plug(kPointer));
    last = ::GetTickCount64();
  }
  ASSERT_TRUE(WaitFor([&] { return Count(kOpened) == 2; }, 10000));
  EXPECT_GE(::GetTickCount64() - last, 1400u);
  ::Sleep(2000);
  EXPECT_EQ(Count(kOpened), 2u) << "reopened more than once";
  EXPECT_EQ(mouse_->OpenHandles(kVendor), 1u);

  // After the computer resumes, the mouse is opened again once things settle.
  const ULONGLONG resumed = ::GetTickCount64();
  ::PostMessageW(w, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
  ASSERT_TRUE(WaitFor([&] { return Count(kOpened) == 3; }, 10000));
  EXPECT_GE(::GetTickCount64() - resumed, 1400u);

  // The reader opened last delivers.
  Press(5);
  EXPECT_TRUE(WaitForToggles(1));
  EXPECT_EQ(mouse_->OpenHandles(kVendor), 1u);
}

TEST_F(WiredMonitor, MicrophoneButtonTogglesOncePerReportAndNothingElseActs) {
  WriteDefaultSettings();
  // Beside the mouse's own interfaces: vendor interfaces whose reports are one byte longer
  // than a button report, and longer than the report buffer.
  auto mouse = mouse_emu::DefaultMouse();
  for (std::uint16_t length : {9, 72}) {
    auto extra = mouse_emu::VendorInterface();
    extra.inputReportLength = length;
    mouse.push_back(extra);
  }
  UseMouse(mouse);
  ASSERT_NE(StartAndWaitForTheMouse(), nullptr);
  EXPECT_EQ(Count(L"Mouse opened: 3 reader(s)"), 1u);

  Press(5);
  ASSERT_TRUE(WaitForToggles(1));
  EXPECT_EQ(Count(L"Microphone muted"), 1u);
  EXPECT_EQ(Count(L"KeyIndex = 5 postmessage record!"), 1u);

  // None of these acts; the second microphone press after them shows they were handled.
  const std::vector<std::pair<std::size_t, Bytes>> ignored = {
      {kVendor, ButtonReport(4)},              // function code 27
      {kVendor, ButtonReport(6)},              // function code 29
      {kVendor, ButtonReport(7)},              // no function
      {kVendor, {7, 0x03, 0, 0, 0, 0, 0, 0}},  // two buttons at once
      {kVendor, {7, 0, 0, 0, 0, 0, 0, 0}},     // no button
      {kVendor, {9, 0x20, 0, 0, 0, 0, 0, 0}},  // another report id
      {kVendor, {8, 3, 0, 0, 0, 0, 0, 0}},     // an event of no known class
      {2, {7, 0x20, 0, 0, 0, 0, 0, 0, 0}},     // button 5, eight bytes after the id
      {3, Bytes{7, 0x20, 0, 0, 0, 0, 0, 0}},   // button 5 in a 72-byte report
  };
  for (const auto& [iface, report] : ignored) {
    ASSERT_EQ(mouse_->SendInputReport(iface, report), 1u);
  }
  Press(5);
  ASSERT_TRUE(WaitForToggles(2));
  // Two reports bring the microphone back to where it was.
  EXPECT_EQ(Count(L"Microphone unmuted"), 1u);
  EXPECT_EQ(Count(L"KeyIndex = 4 postmessage record!"), 1u);
  EXPECT_EQ(Count(L"KeyIndex = "), 5u);  // 5, 4, 6, 7, 5
  EXPECT_TRUE(m_.process().Running());
}

TEST_F(WiredMonitor, ProfileSelectionOnTheMouseIsRecordedAndToldToTheConfigurationProgram) {
  WriteDefaultSettings();
  ASSERT_NE(StartAndWaitForTheMouse(), nullptr);
  ASSERT_NE(m_.StartConfigProgram(), nullptr);

  mouse_->SendInputReport(kVendor, mouse_emu::ProfileReport(3));
  EXPECT_TRUE(WaitFor([&] { return m_.ConfigProgramLogHas("message 7040 3 0"); }));
  EXPECT_EQ(apptest::ReadProfileId(m_.RegFolder()), 3u);

  // The button of profile 0 does the same as the event.
  mouse_->SendInputReport(kVendor, ButtonReport(21));
  EXPECT_TRUE(WaitFor([&] { return m_.ConfigProgramLogHas("message 7040 0 0"); }));
  EXPECT_EQ(apptest::ReadProfileId(m_.RegFolder()), 0u);

  // Events of class 2 are passed on unchanged; profile numbers stop at 4.
  mouse_->SendInputReport(kVendor, mouse_emu::ProfileReport(5));
  mouse_->SendInputReport(kVendor, mouse_emu::EventReport(7));
  EXPECT_TRUE(WaitFor([&] { return m_.ConfigProgramLogHas("message 7042 7 0"); }));
  EXPECT_FALSE(m_.ConfigProgramLogHas("message 7040 5 0"));
  EXPECT_EQ(apptest::ReadProfileId(m_.RegFolder()), 0u);
  // The monitor does not switch its own profile on a selection.
  Press(5);
  EXPECT_TRUE(WaitForToggles(1));
}

TEST_F(WiredMonitor, ReloadMakesTheGroupsProfileCurrentAndRecordsTheProfileId) {
  WriteDefaultSettings();
  apptest::WriteProfile(m_.RegFolder(), 3, {{6, kMicrophoneMute}});
  HWND w = StartAndWaitForTheMouse();
  ASSERT_NE(w, nullptr);

  Press(6);  // profile 2: function code 29
  Press(5);
  ASSERT_TRUE(WaitForToggles(1));

  // The configuration program selected profile 3 for the group and tells the monitor.
  apptest::WriteProfileGroup(m_.RegFolder(), 3);
  DWORD_PTR result = 0;
  ASSERT_TRUE(
      ::SendMessageTimeoutW(w, app::WM_MONITOR_RELOAD_PROFILES, 0, 3, SMTO_NORMAL, 10000, &result));
  EXPECT_EQ(apptest::ReadProfileId(m_.RegFolder()), 3u);
  Press(5);  // profile 3: no function
  Press(6);
  EXPECT_TRUE(WaitForToggles(2));
}

// A translator's "ui.local" beside the program: its one language comes first in the list.
void WriteLocalLanguage(const std::wstring& folder) {
  lang::StringList original;
  original.SetText(u"Config\r\nAbout\r\nExit\r\nGAMING MOUSE DRIVER\r\nGAMING MOUSE MONITOR");
  lang::Language test{u"XX", {}};
  test.translations.SetText(
      u"Config=Setup\r\nAbout=Info\r\nExit=Quit\r\nGAMING MOUSE DRIVER=Mouse driver\r\n"
      u"GAMING MOUSE MONITOR=Mouse monitor");
  const auto bytes = lang::WriteStore(original, {test});
  ASSERT_TRUE(
      lang::WriteFileBytes(std::u16string(folder.begin(), folder.end()) + u"ui.local", bytes));
}

std::wstring Title(HWND w) {
  wchar_t title[128] = {};
  ::GetWindowTextW(w, title, 128);
  return title;
}

TEST_F(WiredMonitor, ReloadAllAppliesTheChosenLanguageToMenuHintAndTitle) {
  WriteLocalLanguage(m_.Folder());
  // The list is XX (ui.local), then the program's CH and US.
  apptest::WriteAllSettings(m_.RegFolder(), 2, 2);
  HWND w = m_.Start();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(
      traces_.WaitFor(L"Language \"US\": menu \"Config\", \"About\", \"Exit\"; hint "
                      L"\"GAMING MOUSE DRIVER\"; title \"GAMING MOUSE MONITOR\"",
                      10000));
  EXPECT_EQ(Title(w), profile::kMonitorTitle);

  struct Case {
    std::uint8_t index;
    const wchar_t* trace;  // empty: not checked (the debugger output carries no Chinese)
    const wchar_t* title;
  };
  const Case cases[] = {
      {0,
       L"Language \"XX\": menu \"Setup\", \"Info\", \"Quit\"; hint \"Mouse driver\"; title "
       L"\"Mouse monitor\"",
       L"Mouse monitor"},
      {1, L"", L"\u6e38\u620f\u9f20\u6807\u76d1\u63a7\u7a0b\u5e8f"},
      // Outside the list: the translations in effect stay.
      {9, L"Language \"\": menu", L"\u6e38\u620f\u9f20\u6807\u76d1\u63a7\u7a0b\u5e8f"},
      {2, L"", profile::kMonitorTitle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    apptest::WriteAllSettings(m_.RegFolder(), 2, c.index);
    DWORD_PTR result = 0;
    ASSERT_TRUE(
        ::SendMessageTimeoutW(w, app::WM_MONITOR_RELOAD_ALL, 0, 0, SMTO_NORMAL, 10000, &result));
    EXPECT_EQ(Title(w), c.title);
    if (*c.trace) {
      EXPECT_TRUE(traces_.WaitFor(c.trace, 5000));
    }
  }
}

// The general error report's message box of process `pid`, if one is shown.
HWND ErrorBoxOf(DWORD pid) {
  for (HWND box : TopWindows(L"#32770")) {
    if (apptest::ProcessOf(box) == pid && ::IsWindowVisible(box)) return box;
  }
  return nullptr;
}

TEST_F(WiredMonitor, RefusedKeyIsReportedAndTheMonitorGoesOn) {
  WriteDefaultSettings();
  HWND w = StartAndWaitForTheMouse();
  ASSERT_NE(w, nullptr);
  // Mask bit 19 has no meaning: the key reaches the handler and is refused.
  mouse_->SendInputReport(kVendor, ButtonReport(19));
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = ErrorBoxOf(m_.process().id())) != nullptr; }));
  EXPECT_EQ(Count(L"error: Key index 19 is out of range"), 1u);
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitFor([&] { return !::IsWindow(box); }));

  Press(5);
  EXPECT_TRUE(WaitForToggles(1));
  EXPECT_TRUE(m_.process().Running());
}

// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> FileContents(const std::wstring& path) {
  win32::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, 0, nullptr));
  if (!file) return std::nullopt;
  std::string text;
  char buffer[65536];
  DWORD n = 0;
  while (::ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr) && n > 0)
    text.append(buffer, n);
  return text;
}

std::vector<std::wstring> FilesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW((folder + L"*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(WiredMonitor, AnUnreadableProfileFileIsReportedOnceAndTheActiveProfileStillWorks) {
  // All five profiles kept in files, each with the microphone on button 5; another program
  // holds the first file open without sharing for the whole run.
  const std::wstring folder = m_.Folder() + L"profiles\\";
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  apptest::WriteAllSettings(m_.RegFolder(), 2, apptest::kEnglishLanguage);
  apptest::WriteProfileGroup(m_.RegFolder(), 2, folder);
  std::vector<std::string> images;
  for (int i = 0; i < 5; ++i) {
    const auto image = apptest::ProfileImage({{5, kMicrophoneMute}, {6, std::uint16_t(40 + i)}});
    images.emplace_back(image.begin(), image.end());
    ASSERT_EQ(
        win32::WriteFileAtomically(folder + apptest::ProfileName(i), image.data(), image.size()),
        0u);
  }
  win32::UniqueHandle held(::CreateFileW((folder + apptest::ProfileName(0)).c_str(), GENERIC_READ,
                                         0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);

  ASSERT_TRUE(m_.StartProcess());
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = ErrorBoxOf(m_.process().id())) != nullptr; }, 20000));
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_NE(m_.WaitForWindow(), nullptr);
  ASSERT_TRUE(traces_.WaitFor(kOpened, 15000));

  Press(5);
  EXPECT_TRUE(WaitForToggles(1));
  EXPECT_EQ(Count(L"error: "), 1u);
  EXPECT_EQ(Count(L"error: Cannot open file \"" + folder + apptest::ProfileName(0)), 1u);
  held.reset();
  std::vector<std::wstring> names;
  for (int i = 0; i < 5; ++i) {
    names.push_back(apptest::ProfileName(i));
    EXPECT_EQ(FileContents(folder + names.back()), images[i]) << i;
  }
  EXPECT_EQ(FilesIn(folder), names);
}

TEST_F(WiredMonitor, AfterASwitchToAShorterProfileItsMissingButtonsDoNothing) {
  WriteDefaultSettings();  // profile 2: the microphone on button 5
  // Profile 3 as stored by an older configuration program: header, settings and buttons 0-4
  // only, with the microphone on button 0.
  auto image = apptest::ProfileImage({{0, kMicrophoneMute}});
  image.resize(872 + 4100 * 5);
  apptest::WriteProfileImage(m_.RegFolder(), 3, image);
  HWND w = StartAndWaitForTheMouse();
  ASSERT_NE(w, nullptr);
  Press(5);
  ASSERT_TRUE(WaitForToggles(1));

  apptest::WriteProfileGroup(m_.RegFolder(), 3);
  DWORD_PTR result = 0;
  ASSERT_TRUE(
      ::SendMessageTimeoutW(w, app::WM_MONITOR_RELOAD_PROFILES, 0, 3, SMTO_NORMAL, 10000, &result));
  Press(5);  // beyond the stored image: no function
  Press(0);
  EXPECT_TRUE(WaitForToggles(2));
}

TEST_F(WiredMonitor, AHungConfigurationProgramDoesNotHoldTheMonitor) {
  WriteDefaultSettings();
  ASSERT_NE(StartAndWaitForTheMouse(), nullptr);
  // Its window exists, but its thread never reads a message.
  ASSERT_NE(m_.StartConfigProgram(L"hang"), nullptr);
  ASSERT_TRUE(WaitFor([&] { return m_.ConfigProgramLogHas("hanging"); }));

  mouse_->SendInputReport(kVendor, mouse_emu::ProfileReport(3));
  Press(5);
  EXPECT_TRUE(WaitForToggles(1));
  EXPECT_EQ(apptest::ReadProfileId(m_.RegFolder()), 3u);
  EXPECT_EQ(Count(L"The configuration program did not take profile 3"), 1u);
  // Later selections do not pile up behind it either.
  mouse_->SendInputReport(kVendor, mouse_emu::ProfileReport(1));
  Press(5);
  EXPECT_TRUE(WaitForToggles(2));
  EXPECT_EQ(apptest::ReadProfileId(m_.RegFolder()), 1u);
  // A click on the tray icon raises it without waiting for it.
  ::PostMessageW(m_.window(), app::kTrayIconMessage, 1, WM_LBUTTONUP);
  Press(5);
  EXPECT_TRUE(WaitForToggles(3));
  EXPECT_EQ(TopWindows(profile::kConfigWindowClass).size(), 1u);
}

// ---- The tray icon as the shell shows it: Wine's tray window, read from the screen ----

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top-down
  std::uint32_t at(int x, int y) const { return pixels[y * width + x] & 0xFFFFFF; }
};

// Copies a rectangle of `source` into a top-down 32-bit picture; `fill` >= 0 first paints it
// in that colour and draws `icon` at its top left instead of copying.
Picture Grab(HDC source, int x, int y, int width, int height, HICON icon = nullptr,
             std::uint32_t fill = 0) {
  Picture p;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP bitmap = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dc || !bitmap) {
    if (dc) ::DeleteDC(dc);
    return p;
  }
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  if (icon) {
    HBRUSH brush = ::CreateSolidBrush(RGB(fill >> 16, (fill >> 8) & 0xFF, fill & 0xFF));
    RECT all{0, 0, width, height};
    ::FillRect(dc, &all, brush);
    ::DeleteObject(brush);
    ::DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
  } else {
    ::BitBlt(dc, 0, 0, width, height, source, x, y, SRCCOPY);
  }
  ::GdiFlush();
  p.width = width;
  p.height = height;
  const auto* px = static_cast<const std::uint32_t*>(bits);
  p.pixels.assign(px, px + width * height);
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  return p;
}

// The smallest sum of colour differences of `icon` placed anywhere in `picture`.
std::uint64_t BestMatch(const Picture& picture, const Picture& icon) {
  std::uint64_t best = UINT64_MAX;
  for (int oy = 0; oy + icon.height <= picture.height; ++oy) {
    for (int ox = 0; ox + icon.width <= picture.width; ++ox) {
      std::uint64_t sum = 0;
      for (int y = 0; y < icon.height && sum < best; ++y) {
        for (int x = 0; x < icon.width; ++x) {
          const std::uint32_t a = picture.at(ox + x, oy + y), b = icon.at(x, y);
          for (int shift : {0, 8, 16}) {
            sum += std::abs(static_cast<int>((a >> shift) & 0xFF) -
                            static_cast<int>((b >> shift) & 0xFF));
          }
        }
      }
      best = std::min(best, sum);
    }
  }
  return best;
}

// Which of the monitor's two tray pictures Wine's tray window shows now.
enum class Shown { kUnknown, kLive, kMuted };

Shown TrayShows(const std::wstring& monitorExe) {
  HWND tray = ::FindWindowW(nullptr, L"Wine System Tray");
  // Its client area, where the icons are drawn.
  RECT c{};
  POINT origin{0, 0};
  if (!tray || !::GetClientRect(tray, &c) || !::ClientToScreen(tray, &origin) || c.right < 16 ||
      c.bottom < 16) {
    return Shown::kUnknown;
  }
  const RECT r{origin.x, origin.y, origin.x + c.right, origin.y + c.bottom};
  HDC screen = ::GetDC(nullptr);
  const Picture trayPicture = Grab(screen, r.left, r.top, r.right - r.left, r.bottom - r.top);
  ::ReleaseDC(nullptr, screen);
  if (trayPicture.pixels.empty()) return Shown::kUnknown;
  // The icons drawn on the tray's own background (its right end holds no icon).
  const std::uint32_t background = trayPicture.at(trayPicture.width - 2, trayPicture.height / 2);
  HMODULE module = ::LoadLibraryExW(monitorExe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return Shown::kUnknown;
  std::uint64_t score[2] = {};
  for (int id : {1, 2}) {
    HICON icon =
        static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
    score[id - 1] = BestMatch(trayPicture, Grab(nullptr, 0, 0, 16, 16, icon, background));
    if (icon) ::DestroyIcon(icon);
  }
  ::FreeLibrary(module);
  // A clear winner only: at most half the other's difference.
  if (score[0] * 2 < score[1]) return Shown::kLive;
  if (score[1] * 2 < score[0]) return Shown::kMuted;
  return Shown::kUnknown;
}

TEST_F(WiredMonitor, TrayIconShowsWhetherTheMicrophoneIsMuted) {
  WriteDefaultSettings();
  ASSERT_NE(StartAndWaitForTheMouse(), nullptr);
  const std::wstring exe = m_.MonitorExe();
  EXPECT_TRUE(WaitFor([&] { return TrayShows(exe) == Shown::kLive; }));

  Press(5);
  ASSERT_TRUE(WaitForToggles(1));
  ASSERT_EQ(Count(L"Microphone muted"), 1u);
  EXPECT_TRUE(WaitFor([&] { return Count(L"Tray icon: muted") == 1; }));
  EXPECT_TRUE(WaitFor([&] { return TrayShows(exe) == Shown::kMuted; }));

  Press(5);
  ASSERT_TRUE(WaitForToggles(2));
  EXPECT_TRUE(WaitFor([&] { return Count(L"Tray icon: live") == 1; }));
  EXPECT_TRUE(WaitFor([&] { return TrayShows(exe) == Shown::kLive; }));
  // One switch per change of state.
  EXPECT_EQ(Count(L"Tray icon: muted"), 1u);
}

TEST_F(WiredMonitor, WithoutTheHookLibraryTheMouseStillActs) {
  WriteDefaultSettings();
  ASSERT_TRUE(::DeleteFileW((m_.Folder() + L"uiHook.dll").c_str()));
  ASSERT_NE(m_.Start(), nullptr);
  // Reported once while the window is being made; the start goes on once it is closed.
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = ErrorBoxOf(m_.process().id())) != nullptr; }));
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(traces_.WaitFor(kOpened, 15000));
  Press(5);
  EXPECT_TRUE(WaitForToggles(1));
  EXPECT_EQ(ErrorBoxOf(m_.process().id()), nullptr);
}

// Every value below the monitor's settings key, by name.
std::map<std::wstring, std::vector<BYTE>> StoredValues(const std::wstring& regFolder) {
  std::map<std::wstring, std::vector<BYTE>> values;
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, regFolder.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return values;
  }
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD nameLength = 256;
    std::vector<BYTE> data(65536);
    DWORD size = static_cast<DWORD>(data.size());
    if (::RegEnumValueW(key, i, name, &nameLength, nullptr, nullptr, data.data(), &size) !=
        ERROR_SUCCESS) {
      break;
    }
    data.resize(size);
    values[std::wstring(name, nameLength)] = std::move(data);
  }
  ::RegCloseKey(key);
  return values;
}

// Another program finds the monitor's report delivery window and sends and posts it messages
// whose parameters are not what the monitor would put there: the monitor takes nothing from
// them, lives on, and its microphone button still works.
TEST_F(WiredMonitor, ForeignMessagesToTheDeliveryWindowAreHarmless) {
  WriteDefaultSettings();
  ASSERT_NE(StartAndWaitForTheMouse(), nullptr);
  HWND delivery = nullptr;
  for (HWND w = nullptr;
       (w = ::FindWindowExW(HWND_MESSAGE, w, L"TuiHIDDataDelivery", nullptr)) != nullptr;) {
    if (apptest::ProcessOf(w) == m_.process().id()) delivery = w;
  }
  ASSERT_NE(delivery, nullptr);
  const auto stored = StoredValues(m_.RegFolder());
  const LPARAM hostile[] = {0, 1, 0x41414141, -1};
  for (int round = 0; round < 125; ++round) {
    for (LPARAM lp : hostile) {
      DWORD_PTR result = 0;
      ::SendMessageTimeoutW(delivery, WM_APP + 1, 0, lp, SMTO_NORMAL, 5000, &result);
      ::PostMessageW(delivery, WM_APP + 1, static_cast<WPARAM>(lp), lp);
    }
  }
  Press(5);
  EXPECT_TRUE(WaitForToggles(1));
  EXPECT_TRUE(m_.process().Running());
  EXPECT_EQ(StoredValues(m_.RegFolder()), stored);
}

// A mouse that keeps sending a refused key: one error box at a time, the rest counted in the
// traces, and the monitor keeps working while the box is open and after it is closed.
TEST_F(WiredMonitor, RepeatedErrorsOpenOneBoxAtATime) {
  WriteDefaultSettings();
  ASSERT_NE(StartAndWaitForTheMouse(), nullptr);
  const DWORD pid = m_.process().id();
  auto boxes = [pid] {
    std::size_t n = 0;
    for (HWND box : TopWindows(L"#32770")) n += apptest::ProcessOf(box) == pid;
    return n;
  };
  std::size_t most = 0;
  for (int i = 0; i < 150; ++i) {
    mouse_->SendInputReport(kVendor, ButtonReport(19));
    most = std::max(most, boxes());
  }
  ASSERT_TRUE(WaitFor([&] { return Count(L"error: Key index 19 is out of range") == 150; }));
  for (int i = 0; i < 10; ++i) {
    most = std::max(most, boxes());
    ::Sleep(20);
  }
  EXPECT_EQ(most, 1u);
  EXPECT_EQ(Count(L"error box already open: 149 error(s) not shown"), 1u);

  // The box is still open: reports are handled meanwhile.
  HWND box = ErrorBoxOf(pid);
  ASSERT_NE(box, nullptr);
  Press(5);
  EXPECT_TRUE(WaitForToggles(1));
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitFor([&] { return boxes() == 0; }));
  EXPECT_TRUE(traces_.WaitFor(L"149 error(s) came while the error box was open", 5000));
  Press(5);
  EXPECT_TRUE(WaitForToggles(2));
  // A later error gets its box again.
  mouse_->SendInputReport(kVendor, ButtonReport(19));
  ASSERT_TRUE(WaitFor([&] { return (box = ErrorBoxOf(pid)) != nullptr; }));
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(m_.process().Running());
}

// Tells Wine to prefer copies of these libraries that it finds over its own, for the monitor
// only, while this lives.
class PreferNativeLibraries {
 public:
  explicit PreferNativeLibraries(std::vector<std::wstring> names) {
    for (const auto& name : names) names_.push_back(name.substr(0, name.find(L'.')));
    ::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\ZEZURAZ.EXE\\DllOverrides",
                      0, nullptr, 0, KEY_SET_VALUE, nullptr, &key_, nullptr);
    static const wchar_t kNative[] = L"native,builtin";
    for (const auto& name : names_) {
      ::RegSetValueExW(key_, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(kNative),
                       sizeof kNative);
    }
  }
  ~PreferNativeLibraries() {
    for (const auto& name : names_) ::RegDeleteValueW(key_, name.c_str());
    ::RegCloseKey(key_);
  }
  PreferNativeLibraries(const PreferNativeLibraries&) = delete;
  PreferNativeLibraries& operator=(const PreferNativeLibraries&) = delete;

 private:
  std::vector<std::wstring> names_;
  HKEY key_ = nullptr;
};

// Copies of system libraries that the system does not always take from its own folder, planted
// beside the monitor and preferred by Wine over its own: the monitor never loads them. (Not
// version.dll: Wine's own user32 imports it, so Wine loads a preferred copy while it starts the
// process, before any code of the program runs; the monitor itself does not import it, which
// scripts/check-imports.sh checks.)
TEST_F(WiredMonitor, LibrariesPlantedBesideTheMonitorAreNotLoaded) {
  WriteDefaultSettings();
  const std::wstring planted = apptest::FromBuildPath(PLANTED_LIBRARY);
  const std::vector<std::wstring> names = {L"winmm.dll", L"msacm32.dll"};
  for (const auto& name : names) {
    ASSERT_TRUE(::CopyFileW(planted.c_str(), (m_.Folder() + name).c_str(), FALSE));
  }
  const PreferNativeLibraries preferNative(names);
  HWND w = StartAndWaitForTheMouse();
  ASSERT_NE(w, nullptr);
  Press(5);
  EXPECT_TRUE(WaitForToggles(1));
  for (const auto& name : names) {
    EXPECT_EQ(::GetFileAttributesW((m_.Folder() + name + L".loaded").c_str()),
              INVALID_FILE_ATTRIBUTES)
        << std::string(name.begin(), name.end()) << " was loaded";
  }
}

}  // namespace
