#include "app/monitor_window.h"

#include <stdexcept>

#include "app/about_layout.h"
#include "app/config_program.h"
#include "lang/dictionary.h"
#include "profile/shared_texts.h"
#include "win32/error_report.h"
#include "win32/module_path.h"
#include "win32/wide.h"

namespace app {

namespace {

constexpr UINT kTrayIconId = 1;

std::wstring Translate(const wchar_t* text) {
  return win32::ToWide(lang::TranslateText(win32::FromWide(text)));
}

ATOM RegisterMonitorClass(HINSTANCE instance, WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = profile::kMonitorWindowClass;
  return ::RegisterClassExW(&wc);
}

}  // namespace

MonitorWindow::MonitorWindow(HINSTANCE instance, profile::TDM* dm)
    : instance_(instance),
      DM_(dm),
      folder_(win32::ProgramFolder()),
      taskbar_created_(::RegisterWindowMessageW(L"TaskbarCreated")) {
  if (!RegisterMonitorClass(instance, &MonitorWindow::WindowProc) &&
      ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw std::runtime_error("cannot register the monitor window class");
  }
  // Borderless, centred, never shown at start; a tool window gets no task-bar button, and the
  // layered style lets the About picture's transparent pixels fall through.
  const int x = (::GetSystemMetrics(SM_CXSCREEN) - about_layout::kWidth) / 2;
  const int y = (::GetSystemMetrics(SM_CYSCREEN) - about_layout::kHeight) / 2;
  ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_LAYERED, profile::kMonitorWindowClass,
                    profile::kMonitorTitle, WS_POPUP, x, y, about_layout::kWidth,
                    about_layout::kHeight, nullptr, nullptr, instance, this);
  if (!hwnd_) throw std::runtime_error("cannot create the monitor window");
  FormCreate();
}

MonitorWindow::~MonitorWindow() {
  if (hwnd_) ::DestroyWindow(hwnd_);
}

void MonitorWindow::FormCreate() {
  TrayIcon1 = std::make_unique<TrayIcon>(hwnd_, kTrayIconId);
  TrayIcon1->SetIcon(LoadTrayIconPicture(instance_, folder_));
  vgScene1 = std::make_unique<AboutWindow>(hwnd_);
  ApplyLanguage();
  TrayIcon1->Show();
  // TODO(wiring): the language component, the audio objects and the device arrival path join
  // here, in that order, after the tray icon.
}

void MonitorWindow::ApplyLanguage() {
  // TODO(wiring): first bring the language component in line with the profile manager's
  // language choice; the texts below then follow it.
  MyPopupMenu.ItemAt(0).caption = Translate(L"Config");
  MyPopupMenu.ItemAt(1).caption = Translate(L"About");
  MyPopupMenu.ItemAt(2).caption = Translate(L"Exit");
  if (TrayIcon1) TrayIcon1->SetHint(Translate(profile::kTrayHint));
  ::SetWindowTextW(hwnd_, Translate(profile::kMonitorTitle).c_str());
}

void MonitorWindow::TrayIconDblClick() {
  OpenConfigProgram(folder_);
}

void MonitorWindow::Config1Click() {
  OpenConfigProgram(folder_);
}

void MonitorWindow::About1Click() {
  vgScene1->Show();
}

void MonitorWindow::Exit1Click() {
  TellConfigProgramMonitorExits();
  // Destroying the window removes the tray icon and ends the message loop.
  ::DestroyWindow(hwnd_);
}

void MonitorWindow::TrayIconMessage(LPARAM mouse_message) {
  switch (LOWORD(mouse_message)) {
    case WM_LBUTTONUP:
      TrayIconDblClick();
      break;
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU: {
      POINT at{};
      ::GetCursorPos(&at);
      MyPopupMenu.Popup(hwnd_, at);
      break;
    }
    default:
      break;
  }
}

LRESULT MonitorWindow::Dispatch(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == taskbar_created_ && message != 0) {
    if (TrayIcon1) TrayIcon1->Show();
    return 0;
  }
  switch (message) {
    case kTrayIconMessage:
      TrayIconMessage(lparam);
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
      if (TrayIcon1) TrayIcon1->Remove();
      ::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd_, message, wparam, lparam);
}

LRESULT CALLBACK MonitorWindow::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<MonitorWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->hwnd_ = hwnd;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MonitorWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return ::DefWindowProcW(hwnd, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    return ::DefWindowProcW(hwnd, message, wparam, lparam);
  }
  // An error in a handler reaches the general error report; the program goes on.
  LRESULT result = 0;
  win32::Guarded([&] { result = self->Dispatch(message, wparam, lparam); });
  return result;
}

}  // namespace app
