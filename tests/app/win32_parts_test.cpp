// The monitor's parts inside the test process.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/about/win32_picture.h"
#include "app/about/win32_window.h"
#include "app/win32_monitor_window.h"
#include "app/win32_popup_menu.h"
#include "app/dispatch/messages.h"
#include "app/win32_single_instance.h"
#include "profile/shared_texts.h"
#include "lang/dictionary.h"
#include "lang/string_list.h"
#include "lang/ui_language.h"

namespace {

TEST(SingleInstance, OnlyOneHolderAtATimeAndFreeAgainAfterwards) {
  const std::wstring name = L"MonitorTest-" + std::to_wstring(::GetCurrentProcessId());
  {
    auto first = app::SingleInstance::Acquire(name);
    ASSERT_TRUE(first);
    EXPECT_FALSE(app::SingleInstance::Acquire(name));
    auto moved = std::move(*first);
    first.reset();  // the moved-from holder owns nothing
    EXPECT_FALSE(app::SingleInstance::Acquire(name));
  }
  EXPECT_TRUE(app::SingleInstance::Acquire(name));
}

struct ShownItem {
  UINT id;
  std::wstring caption;
};

std::vector<ShownItem> Shown(const app::PopupMenu& menu) {
  std::vector<ShownItem> items;
  app::UniqueMenu m = menu.Build();
  for (int i = 0; i < ::GetMenuItemCount(m.get()); ++i) {
    wchar_t text[64] = {};
    ::GetMenuStringW(m.get(), i, text, 64, MF_BYPOSITION);
    items.push_back({::GetMenuItemID(m.get(), i), text});
  }
  return items;
}

TEST(PopupMenu, ShowsConfigAndExitWhileAboutStaysHidden) {
  app::PopupMenu menu;
  auto items = Shown(menu);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].id, app::kConfig1Id);
  EXPECT_EQ(items[0].caption, L"Config");
  EXPECT_EQ(items[1].id, app::kExit1Id);
  EXPECT_EQ(items[1].caption, L"Exit");

  // Captions are set by position; the hidden item keeps its place in between.
  menu.ItemAt(0).caption = L"Einstellungen";
  menu.ItemAt(1).visible = true;
  items = Shown(menu);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].caption, L"Einstellungen");
  EXPECT_EQ(items[1].id, app::kAbout1Id);
  EXPECT_EQ(items[2].id, app::kExit1Id);
  EXPECT_THROW(menu.ItemAt(3), std::out_of_range);
}

TEST(AboutPicture, IsValidPremultipliedArgbCutToItsOutline) {
  app::AboutPicture picture;
  const app::AboutTexts texts{
      L"Hardware & Software Information:", L"Hardware Core:1.00.00",   L"Software Core:1.00.00",
      L"Software Update Website:",         L"https://www.example.com", L"OK"};
  picture.Render(texts, app::ButtonState::Normal, app::ButtonState::Normal);
  namespace layout = app::about_layout;
  for (int y = 0; y < layout::kHeight; ++y) {
    for (int x = 0; x < layout::kWidth; ++x) {
      const std::uint32_t p = picture.Pixel(x, y);
      const std::uint32_t a = p >> 24;
      ASSERT_EQ(a, layout::InsideBackground(x, y) ? 0xffu : 0u) << x << "," << y;
      // Premultiplied: no colour channel above alpha.
      ASSERT_LE((p >> 16) & 0xff, a) << x << "," << y;
      ASSERT_LE((p >> 8) & 0xff, a) << x << "," << y;
      ASSERT_LE(p & 0xff, a) << x << "," << y;
    }
  }
  // The button states are told apart: the fill under the pointer changes.
  const int x = layout::BtnOK.x + 4, y = layout::BtnOK.y + layout::BtnOK.h / 2;
  const std::uint32_t normal = picture.Pixel(x, y);
  picture.Render(texts, app::ButtonState::Hot, app::ButtonState::Normal);
  const std::uint32_t hot = picture.Pixel(x, y);
  picture.Render(texts, app::ButtonState::Pressed, app::ButtonState::Normal);
  EXPECT_NE(normal, hot);
  EXPECT_NE(hot, picture.Pixel(x, y));
}

TEST(AboutWindow, TextsFollowTheLanguageAndTheAddressStays) {
  HWND host = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(host, nullptr);
  {
    lang::StringList german;
    german.SetValue(u"OK", u"Gut");
    german.SetValue(u"Software Update Website:", u"Webseite:");
    lang::InstallDictionary(german);
    app::AboutWindow about(host);
    EXPECT_EQ(about.Texts().BtnOK, L"Gut");  // translated when made
    EXPECT_EQ(about.Texts().Label4, L"Webseite:");
    EXPECT_EQ(about.Texts().Label2, L"Hardware Core:1.00.00");  // no translation: as designed

    lang::StringList french;
    french.SetValue(u"OK", u"D'accord");
    lang::InstallDictionary(french);  // a language change reaches the registered window
    EXPECT_EQ(about.Texts().BtnOK, L"D'accord");
    EXPECT_EQ(about.Texts().Label4, L"Software Update Website:");
    lang::RemoveDictionary();
    EXPECT_EQ(about.Texts().BtnOK, L"OK");
    EXPECT_EQ(about.Texts().TextWeb.rfind(L"http", 0), 0u);
  }
  lang::StringList later;
  later.SetValue(u"OK", u"Gut");
  lang::InstallDictionary(later);  // the destroyed window left the list: nothing dangles
  lang::RemoveDictionary();
  ::DestroyWindow(host);
}

// Closes the message boxes of this process while it lives and counts them.
class MessageBoxWatch {
 public:
  MessageBoxWatch() : thread_([this] { Run(); }) {}
  ~MessageBoxWatch() {
    stop_ = true;
    thread_.join();
  }
  int Closed() const { return closed_; }

 private:
  static BOOL CALLBACK CloseBox(HWND w, LPARAM self) {
    wchar_t name[16] = {};
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    if (pid == ::GetCurrentProcessId() && ::GetClassNameW(w, name, 16) &&
        std::wstring(name) == L"#32770" && ::IsWindowVisible(w)) {
      ::PostMessageW(w, WM_COMMAND, IDOK, 0);
      ++reinterpret_cast<MessageBoxWatch*>(self)->closed_;
      ::Sleep(200);  // let it go before it is counted again
    }
    return TRUE;
  }
  void Run() {
    while (!stop_) {
      ::EnumWindows(CloseBox, reinterpret_cast<LPARAM>(this));
      ::Sleep(20);
    }
  }

  std::atomic<bool> stop_{false};
  std::atomic<int> closed_{0};
  std::thread thread_;
};

TEST(MonitorWindow, WithoutAProfileManagerKeysAndReloadsDoNothingAndExitStillWorks) {
  ::RegDeleteValueW(HKEY_CURRENT_USER, L"ProfileID");
  MessageBoxWatch boxes;
  app::MonitorWindow window(::GetModuleHandleW(nullptr), nullptr);
  HWND w = window.handle();
  ASSERT_NE(w, nullptr);
  // Its language component walks it when a language is chosen.
  EXPECT_EQ(lang::TuiLanguage::uiParentFormCount(), 1);
  // No language to choose from: the texts stay as designed.
  wchar_t title[64] = {};
  ::GetWindowTextW(w, title, 64);
  EXPECT_STREQ(title, profile::kMonitorTitle);

  for (WPARAM key : {0, 5, 18, 21, 25}) ::SendMessageW(w, app::WM_MONITOR_DEVICE_KEY, key, 1);
  ::SendMessageW(w, app::WM_MONITOR_RELOAD_PROFILES, 0, 2);
  ::SendMessageW(w, app::WM_MONITOR_RELOAD_ALL, 0, 0);
  EXPECT_EQ(boxes.Closed(), 0);
  // With no settings key there is nowhere to record a profile id.
  EXPECT_NE(::RegQueryValueExW(HKEY_CURRENT_USER, L"ProfileID", nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  // A key without meaning is still refused through the error report.
  ::SendMessageW(w, app::WM_MONITOR_DEVICE_KEY, 19, 1);
  EXPECT_EQ(boxes.Closed(), 1);

  ::SendMessageW(w, WM_COMMAND, app::kExit1Id, 0);
  EXPECT_EQ(window.handle(), nullptr);
  MSG quit{};
  EXPECT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace
