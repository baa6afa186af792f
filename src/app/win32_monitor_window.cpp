#include "app/win32_monitor_window.h"

#include <optional>
#include <stdexcept>

#include "app/about/layout.h"
#include "app/win32_config_program.h"
#include "app/language_choice.h"
#include "app/microphone/win32_toggle.h"
#include "app/win32_process_messages.h"
#include "app/dispatch/messages.h"
#include "app/dispatch/profile_source.h"
#include "app/dispatch/win32_monitor.h"
#include "hid/win32_data.h"
#include "hid/win32_event.h"
#include "hid/usage_and_page.h"
#include "hook/win32_hook.h"
#include "lang/component.h"
#include "lang/dictionary.h"
#include "lang/ui_language.h"
#include "lang/win32_platform.h"
#include "profile/data_module.h"
#include "profile/shared_texts.h"
#include "win32/debug_trace.h"
#include "win32/error_report.h"
#include "win32/module_path.h"
#include "win32/wide.h"

namespace app {

namespace {

constexpr UINT kTrayIconId = 1;
constexpr UINT_PTR kTimerDeviceArrialId = 1;
constexpr UINT_PTR kTrayIconRetryId = 2;
// Posted by the microphone when its mute state may have changed.
constexpr UINT kMicrophoneStateMessage = kTrayIconMessage + 1;

std::wstring Translate(const wchar_t* text) {
  return win32::ToWide(lang::TranslateText(win32::FromWide(text)));
}

// Borderless, centred, never shown at start; a tool window gets no task-bar button, and the
// layered style lets the About picture's transparent pixels fall through.
win32::MessageWindow::Options MonitorWindowOptions(HINSTANCE instance) {
  win32::MessageWindow::Options options;
  options.exStyle = WS_EX_TOOLWINDOW | WS_EX_LAYERED;
  options.style = WS_POPUP;
  options.parent = nullptr;
  options.title = profile::kMonitorTitle;
  options.x = (::GetSystemMetrics(SM_CXSCREEN) - about_layout::kWidth) / 2;
  options.y = (::GetSystemMetrics(SM_CYSCREEN) - about_layout::kHeight) / 2;
  options.width = about_layout::kWidth;
  options.height = about_layout::kHeight;
  options.classIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
  options.classCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  return options;
}

}  // namespace

MonitorWindow::MonitorWindow(HINSTANCE instance, profile::TDM* dm)
    : instance_(instance),
      DM(dm),
      folder_(win32::ProgramFolder()),
      configProgram_(folder_),
      taskbarCreated_(::RegisterWindowMessageW(L"TaskbarCreated")),
      TrayIconRetry(kTrayIconRetryId, kTrayIconRetryMs),
      TimerDeviceArrial(kTimerDeviceArrialId, kDeviceArrivalQuietMs),
      window_(
          profile::kMonitorWindowClass,
          [this](UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
            // An error in a handler reaches the general error report; the program goes on.
            win32::Guarded([&] { result = Dispatch(message, wparam, lparam); });
            return true;
          },
          MonitorWindowOptions(instance)) {
  CreateComponents();
  FormCreate();
}

MonitorWindow::~MonitorWindow() {
  window_.Destroy();
}

void MonitorWindow::CreateComponents() {
  if (DM) {
    profiles_ = std::make_unique<TdmProfileSource>(*DM);
  } else {
    profiles_ = std::make_unique<NoProfileSource>();
  }
  microphone_ = std::make_unique<Microphone>();
  dispatch_ = std::make_unique<MonitorDispatch>(window_.get(), *profiles_, *microphone_, *this,
                                                &FindConfigWindow);

  // A missing hook library is reported here, once; the monitor goes on without hooks.
  uiHook1 = hook::CreateWin32Hook(window_.get());
  win32::Trace(uiHook1->DLLLoaded() ? L"Hook library loaded" : L"Hook library not loaded");

  form_ = std::make_unique<lang::Component>(u"TZEZURAZMAIN", u"ZEZURAZMAIN", nullptr,
                                            lang::ComponentKind::kForm);
  uiLanguage1 = lang::CreateWin32Language(form_.get());
  uiLanguage1->SetActive(false);
  uiLanguage1->SetActiveLoadFromFile(false);

  uiHIDData1 = std::make_unique<hid::TuiHIDData>();
  // Reports are handed to the main thread, where everything else of the monitor runs.
  uiHIDData1->FastOnData = false;
  uiHIDData1->OnData = [this](const std::wstring&, const std::wstring&, std::uint8_t ReportID,
                              const std::uint8_t* Data,
                              std::uint16_t Size) { uiHIDData1Data(ReportID, Data, Size); };

  TimerDeviceArrial.SetWindow(window_.get());
  // Raises its first arrival shortly after this, so that a mouse plugged in before the start
  // gets opened too.
  uiHIDEvent1 = std::make_unique<hid::TuiHIDEvent>();
  uiHIDEvent1->OnDeviceArrival = [this](hid::TuiHIDEvent&) { uiHIDEvent1DeviceArrival(); };
}

void MonitorWindow::FormCreate() {
  TrayIcon1 = std::make_unique<TrayIcon>(window_.get(), kTrayIconId);
  TrayIconRetry.SetWindow(window_.get());
  TrayIcon1->SetIcon(LoadTrayIconPicture(instance_, folder_));
  vgScene1 = std::make_unique<AboutWindow>(window_.get());
  ApplyLanguage();
  ShowTrayIcon();
  // The microphone is prepared now (Core Audio only; older systems use the mixer at each
  // toggle). The mouse is not opened here: the arrival path does that.
  microphone_->WatchState(window_.get(), kMicrophoneStateMessage);
  microphone_->InitMicrophoneEndpoint();
  MicrophoneStateChanged();
}

void MonitorWindow::ShowTrayIcon() {
  if (!TrayIcon1) return;
  if (TrayIcon1->Show()) {
    if (TrayIconRetry.Enabled()) win32::Trace(L"Tray icon added");
    TrayIconRetry.SetEnabled(false);
  } else if (!TrayIconRetry.Enabled()) {
    // The timer repeats until the add succeeds, and stops then.
    win32::Trace(L"Tray icon not added; trying again every " + std::to_wstring(kTrayIconRetryMs) +
                 L" ms");
    TrayIconRetry.SetEnabled(true);
  }
}

void MonitorWindow::FormDestroy() {
  TimerDeviceArrial.SetEnabled(false);
  TrayIconRetry.SetEnabled(false);
  if (uiHIDData1) uiHIDData1->HidStopRead();
  // The hooks go with the window: the library is released and the worker joined.
  uiHook1.reset();
}

void MonitorWindow::ApplyLanguage() {
  if (uiLanguage1) {
    std::optional<int> chosen;
    if (DM) chosen = DM->FAllProfileSettingInfo.CurrentLanguage;
    FollowLanguageChoice(*uiLanguage1, chosen);
  }
  MyPopupMenu.ItemAt(0).caption = Translate(L"Config");
  MyPopupMenu.ItemAt(1).caption = Translate(L"About");
  MyPopupMenu.ItemAt(2).caption = Translate(L"Exit");
  if (TrayIcon1) TrayIcon1->SetHint(Translate(profile::kTrayHint));
  ::SetWindowTextW(window_.get(), Translate(profile::kMonitorTitle).c_str());
  TraceLanguage();
}

void MonitorWindow::TraceLanguage() const {
  // What the user now sees, as it stands in the menu, the tray icon and the title.
  const auto quoted = [](const std::wstring& text) { return L"\"" + text + L"\""; };
  wchar_t title[256] = {};
  ::GetWindowTextW(window_.get(), title, 256);
  std::wstring text = L"Language " + quoted(uiLanguage1 ? win32::ToWide(uiLanguage1->Lang()) : L"");
  text += L": menu " + quoted(MyPopupMenu.Config1.caption) + L", " +
          quoted(MyPopupMenu.About1.caption) + L", " + quoted(MyPopupMenu.Exit1.caption);
  text += L"; hint " + quoted(TrayIcon1 ? TrayIcon1->Hint() : L"");
  text += L"; title " + quoted(title);
  win32::Trace(text);
}

void MonitorWindow::uiHIDData1Data(std::uint8_t ReportID, const std::uint8_t* Data,
                                   std::uint16_t Size) {
  // An error here is reported and the reader goes on with the next report.
  win32::Guarded([&] { dispatch_->OnData(ReportID, Data, Size); });
}

void MonitorWindow::uiHIDEvent1DeviceArrival() {
  // Each arrival starts the wait again: a burst of arrivals reopens the mouse once.
  TimerDeviceArrial.Restart();
}

void MonitorWindow::TimerDeviceArrialTimer() {
  if (!TimerDeviceArrial.Enabled()) return;  // a tick queued before the timer was stopped
  TimerDeviceArrial.SetEnabled(false);
  uiHIDData1->HidStopRead();
  ProcessMessageAndSleep50ms();
  // The messages handled meanwhile may have closed the window.
  if (!window_.get()) return;
  uiHIDData1->HidFindAndReadDevice(hid::DeviceUsageAndPage, L"*");
  win32::Trace(L"Mouse opened: " + std::to_wstring(uiHIDData1->RunningReaders()) + L" reader(s)");
}

void MonitorWindow::PowerBroadcast(WPARAM event) {
  // After sleep the device handles may be stale; open the mouse again once things settle.
  if (event == PBT_APMRESUMEAUTOMATIC || event == PBT_APMRESUMESUSPEND) {
    TimerDeviceArrial.Restart();
  }
}

void MonitorWindow::MicrophoneStateChanged() {
  // No microphone, or none whose state can be read: the ordinary icon.
  const bool muted = microphone_->MutedNow().value_or(false);
  if (!TrayIcon1 || muted == trayShowsMuted_) return;
  TrayIcon1->SetIcon(muted ? LoadMutedTrayIconPicture(instance_)
                           : LoadTrayIconPicture(instance_, folder_));
  trayShowsMuted_ = muted;
  win32::Trace(muted ? L"Tray icon: muted" : L"Tray icon: live");
}

void MonitorWindow::TrayIconDblClick() {
  configProgram_.Open();
}

void MonitorWindow::Config1Click() {
  configProgram_.Open();
}

void MonitorWindow::About1Click() {
  vgScene1->Show();
}

void MonitorWindow::Exit1Click() {
  TellConfigProgramMonitorExits();
  // Destroying the window removes the tray icon and ends the message loop.
  window_.Destroy();
}

void MonitorWindow::TrayIconMessage(LPARAM mouseMessage) {
  switch (LOWORD(mouseMessage)) {
    case WM_LBUTTONUP:
      TrayIconDblClick();
      break;
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU: {
      // The menu's own message loop runs the clicks queued behind this one: they must not open
      // a menu inside the menu, or a pile of clicks nests loops until messages are dropped
      // (the window's destruction among them).
      if (menuOpen_) break;
      menuOpen_ = true;
      struct Closed {
        bool& open;
        ~Closed() { open = false; }
      } closed{menuOpen_};
      POINT at{};
      ::GetCursorPos(&at);
      MyPopupMenu.Popup(window_.get(), at);
      break;
    }
    default:
      break;
  }
}

LRESULT MonitorWindow::Dispatch(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == taskbarCreated_ && message != 0) {
    ShowTrayIcon();
    return 0;
  }
  switch (message) {
    case WM_MONITOR_DEVICE_KEY:
    case WM_MONITOR_RELOAD_PROFILES:
    case WM_MONITOR_RELOAD_ALL:
      // A refused key or a failed reload reaches the general error report; the next message
      // is handled as usual.
      win32::Guarded([&] {
        if (dispatch_) dispatch_->HandleMessage(message, wparam, lparam);
      });
      return 0;
    case WM_TIMER:
      if (wparam == TrayIconRetry.id()) {
        if (TrayIconRetry.Enabled()) ShowTrayIcon();
        return 0;
      }
      if (wparam != TimerDeviceArrial.id()) break;
      TimerDeviceArrialTimer();
      return 0;
    case WM_POWERBROADCAST:
      PowerBroadcast(wparam);
      return TRUE;
    case kTrayIconMessage:
      TrayIconMessage(lparam);
      return 0;
    case kMicrophoneStateMessage:
      MicrophoneStateChanged();
      return 0;
    case WM_COMMAND:
      if (HIWORD(wparam) != 0) break;  // only menu commands
      switch (LOWORD(wparam)) {
        case kConfig1Id:
          Config1Click();
          return 0;
        case kAbout1Id:
          About1Click();
          return 0;
        case kExit1Id:
          Exit1Click();
          return 0;
        default:
          break;
      }
      break;
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      if (vgScene1 && vgScene1->HandleMouse(message, wparam, lparam)) return 0;
      break;
    case WM_DESTROY:
      FormDestroy();
      if (TrayIcon1) TrayIcon1->Remove();
      ::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(window_.get(), message, wparam, lparam);
}

}  // namespace app
