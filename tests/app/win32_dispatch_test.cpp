/*
 * Tests the monitor's report dispatch in two parts: app::WriteProfileID against a real registry
 * key, and app::MonitorDispatch driven by raw device reports through real windows. Host fakes the
 * profile source, host actions and language applier, counting each call. DispatchWindows creates a
 * monitor window whose procedure hands every message to MonitorDispatch::HandleMessage, and a
 * window of the configuration program's class that records the two message kinds the monitor sends
 * it. Reports enter through OnData, which only posts messages, so their effects appear after Pump
 * runs the queue. The test key under HKEY_CURRENT_USER is cleared before and after each test.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/dispatch/messages.h"
#include "app/dispatch/win32_monitor.h"
#include "win32_host_trace_capture.h"
#include "monitor_settings.h"
#include "profile/shared_texts.h"
#include "win32/reg_key.h"

namespace {

const std::wstring kRegFolder = L"Software\\MonitorTests\\ReportDispatch";

std::optional<DWORD> ReadProfileId() {
  return apptest::ReadProfileId(kRegFolder);
}

// The key is deleted first, so the first write must fail without creating the key; after Create
// the same call succeeds, and zero reads back as well as 3.
TEST(WriteProfileID, WritesADwordOnlyIntoAnExistingKey) {
  ::RegDeleteTreeW(HKEY_CURRENT_USER, kRegFolder.c_str());
  EXPECT_FALSE(app::WriteProfileID(kRegFolder, 3));
  EXPECT_FALSE(win32::RegKey::Open(HKEY_CURRENT_USER, kRegFolder, KEY_READ)) << "key created";

  ASSERT_TRUE(win32::RegKey::Create(HKEY_CURRENT_USER, kRegFolder, KEY_ALL_ACCESS));
  EXPECT_TRUE(app::WriteProfileID(kRegFolder, 3));
  EXPECT_EQ(ReadProfileId(), 3u);
  EXPECT_TRUE(app::WriteProfileID(kRegFolder, 0));
  EXPECT_EQ(ReadProfileId(), 0u);
  ::RegDeleteTreeW(HKEY_CURRENT_USER, kRegFolder.c_str());
}

TEST(WriteProfileID, AnEmptyFolderIsNoKeyAndNothingIsWritten) {
  // Opening the empty path would give HKEY_CURRENT_USER itself.
  ::RegDeleteValueW(HKEY_CURRENT_USER, L"ProfileID");
  EXPECT_FALSE(app::WriteProfileID(L"", 4));
  // The value was deleted above, so a ProfileID found at the root now could only have come from
  // the call.
  EXPECT_FALSE(::RegQueryValueExW(HKEY_CURRENT_USER, L"ProfileID", nullptr, nullptr, nullptr,
                                  nullptr) == ERROR_SUCCESS);
}

// A message as the configuration window received it; equality compares all three fields, so
// recorded lists compare by value.
struct Message {
  UINT number;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Message& o) const {
    return number == o.number && wParam == o.wParam && lParam == o.lParam;
  }
};

// Profile manager, microphone and language as the window would wire them.
struct Host : app::ProfileSource, app::HostActions, app::LanguageApplier {
  // Function code per button; at() throws std::out_of_range for any index from 19 up.
  std::array<std::uint16_t, 19> codes{};
  int mutes = 0, reloads = 0, languages = 0;
  std::uint16_t FunctionCodeOf(std::size_t button) const override { return codes.at(button); }
  void LoadProfileGroupSettingInfoFromRegistry() override { ++reloads; }
  void LoadAllProfileInfoFromRegistry() override { ++reloads; }
  void LoadCurrentProfileInfoFromRegistry() override { ++reloads; }
  // Widens kRegFolder unit by unit; wchar_t is 16 bits on Windows, so the text is unchanged.
  std::u16string ProfileRegFolder() const override {
    return std::u16string(kRegFolder.begin(), kRegFolder.end());
  }
  void MicrophoneMute() override { ++mutes; }
  void ApplyLanguage() override { ++languages; }
};

// A monitor window that forwards to MonitorDispatch the way the real one does, and a stand-in
// for the configuration program's window that records what it receives.
class DispatchWindows : public ::testing::Test {
 protected:
  // GWLP_USERDATA is 0 until MakeWindow stores the fixture, so messages sent during
  // CreateWindowExW go to DefWindowProcW. A std::out_of_range thrown while handling is counted in
  // refused_ instead of leaving the window procedure, and the next message is handled normally.
  static LRESULT CALLBACK MonitorProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<DispatchWindows*>(::GetWindowLongPtrW(w, GWLP_USERDATA));
    if (self && self->dispatch_) {
      try {
        if (self->dispatch_->HandleMessage(m, wp, lp)) return 0;
      } catch (const std::out_of_range&) {
        ++self->refused_;
        return 0;
      }
    }
    return ::DefWindowProcW(w, m, wp, lp);
  }
  static LRESULT CALLBACK ConfigProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<DispatchWindows*>(::GetWindowLongPtrW(w, GWLP_USERDATA));
    if (self && (m == app::WM_CONFIG_PROFILE_SELECTED || m == app::WM_CONFIG_DEVICE_EVENT)) {
      self->received_.push_back({m, wp, lp});
      return 0;
    }
    return ::DefWindowProcW(w, m, wp, lp);
  }
  // Handed to MonitorDispatch as its lookup, so once config_ is destroyed it returns null.
  static HWND FindConfigWindow() { return ::FindWindowW(profile::kConfigWindowClass, nullptr); }

  // Later tests register the same classes again; that registration fails, and CreateWindowExW uses
  // the class already registered with the same procedure.
  HWND MakeWindow(const wchar_t* cls, WNDPROC proc) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = cls;
    ::RegisterClassW(&wc);
    HWND w = ::CreateWindowExW(0, cls, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                               wc.hInstance, nullptr);
    ::SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return w;
  }

  void SetUp() override {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kRegFolder.c_str());
    // Recreated empty, because WriteProfileID writes only into an existing key.
    win32::RegKey::Create(HKEY_CURRENT_USER, kRegFolder, KEY_ALL_ACCESS);
    monitor_ = MakeWindow(L"DispatchTestMonitor", MonitorProc);
    config_ = MakeWindow(profile::kConfigWindowClass, ConfigProc);
    ASSERT_TRUE(monitor_ && config_);
    dispatch_ =
        std::make_unique<app::MonitorDispatch>(monitor_, host_, host_, host_, FindConfigWindow);
  }
  void TearDown() override {
    // The dispatcher goes first, so no message reaches it while its windows are being destroyed.
    dispatch_.reset();
    ::DestroyWindow(monitor_);
    // A test may already have destroyed the configuration window and cleared config_.
    if (config_) ::DestroyWindow(config_);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kRegFolder.c_str());
  }

  // Handles what the reports posted, as the message loop would.
  void Pump() {
    // A null window retrieves the posted messages of every window on this thread.
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  }
  void Report(std::uint8_t id, std::vector<std::uint8_t> data) {
    dispatch_->OnData(id, data.data(), data.size());
  }

  Host host_;
  HWND monitor_ = nullptr;
  HWND config_ = nullptr;
  std::unique_ptr<app::MonitorDispatch> dispatch_;
  std::vector<Message> received_;
  int refused_ = 0;
};

// First byte 0x20 is bit 5, so button 5 with code 28 is reported; byte 0x10 is bit 4, button 4,
// whose code 0 posts nothing that mutes. Two 0x20 reports therefore give two mutes, each only
// after a Pump.
TEST_F(DispatchWindows, ButtonReportTogglesTheMicrophoneFromTheMessageLoop) {
  host_.codes[5] = 28;
  host_test::TraceCapture traces;
  Report(7, {0x20, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(traces.lines, std::vector<std::string>{"KeyIndex = 5 postmessage record!"});
  EXPECT_EQ(host_.mutes, 0) << "the action must wait for the message loop";
  Pump();
  EXPECT_EQ(host_.mutes, 1);
  Report(7, {0x20, 0, 0, 0, 0, 0, 0});
  Report(7, {0x10, 0, 0, 0, 0, 0, 0});  // button 4: the mouse's own function
  Pump();
  EXPECT_EQ(host_.mutes, 2);
  EXPECT_TRUE(received_.empty());
}

// In report 8 the first byte picks the kind (1 profile selected, 2 device event) and the second
// becomes wParam. In report 7, third byte 0x20 is bit 16+5 = 21, which selects profile 0 and also
// records it as ProfileID.
TEST_F(DispatchWindows, ProfileSelectionAndDeviceEventsReachTheConfigurationProgram) {
  Report(8, {1, 3, 0, 0, 0, 0, 0});
  Report(8, {2, 7, 0, 0, 0, 0, 0});
  Report(7, {0, 0, 0x20, 0, 0, 0, 0});  // mask bit 21: profile 0
  Pump();
  EXPECT_EQ(received_, (std::vector<Message>{{app::WM_CONFIG_PROFILE_SELECTED, 3, 0},
                                             {app::WM_CONFIG_DEVICE_EVENT, 7, 0},
                                             {app::WM_CONFIG_PROFILE_SELECTED, 0, 0}}));
  EXPECT_EQ(ReadProfileId(), 0u);
}

TEST_F(DispatchWindows, WithoutTheConfigurationProgramTheProfileIsStillRecorded) {
  ::DestroyWindow(config_);
  config_ = nullptr;
  // Report 8 with kind 1 still writes ProfileID 4 although no configuration window is found.
  Report(8, {1, 4, 0, 0, 0, 0, 0});
  Report(8, {2, 7, 0, 0, 0, 0, 0});
  Pump();
  EXPECT_EQ(ReadProfileId(), 4u);
  EXPECT_TRUE(received_.empty());
}

// SendMessageW is handled before it returns, so counts are visible without Pump: RELOAD_PROFILES
// calls all three loads and records lParam 2, RELOAD_ALL adds one load and one language
// application.
TEST_F(DispatchWindows, ConfigurationProgramMessagesReloadAndRecord) {
  ::SendMessageW(monitor_, app::WM_MONITOR_RELOAD_PROFILES, 0, 2);
  EXPECT_EQ(host_.reloads, 3);
  EXPECT_EQ(ReadProfileId(), 2u);
  ::SendMessageW(monitor_, app::WM_MONITOR_RELOAD_ALL, 0, 0);
  EXPECT_EQ(host_.reloads, 4);
  EXPECT_EQ(host_.languages, 1);
}

// Third byte 0x10 is bit 16+4 = 20, and key 26 is posted directly; both throw while handled,
// giving refused_ 2, while button 0 (0x01, code 28) between them still mutes once.
TEST_F(DispatchWindows, KeyWithoutMeaningIsRefusedAndTheNextIsHandled) {
  host_.codes[0] = 28;
  Report(7, {0, 0, 0x10, 0, 0, 0, 0});  // mask bit 20
  Report(7, {0x01, 0, 0, 0, 0, 0, 0});
  ::PostMessageW(monitor_, app::WM_MONITOR_DEVICE_KEY, 26, 1);
  Pump();
  EXPECT_EQ(refused_, 2);
  EXPECT_EQ(host_.mutes, 1);
  EXPECT_FALSE(dispatch_->HandleMessage(WM_USER, 0, 0));
}

}  // namespace
