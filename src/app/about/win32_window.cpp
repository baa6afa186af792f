/*
 * Drives the About window by keeping its texts both as designed and as translated. AboutPicture
 * renders the translated set with the ButtonTracker's states, and UpdateLayeredWindow puts the
 * result on the window with per-pixel alpha. Mouse messages update the tracker and redraw only
 * when a state changed. A completed click either hides the window or opens the web address.
 */
#include "app/about/win32_window.h"

#include <shellapi.h>
#include <windowsx.h>

#include "app/win32_process_messages.h"
#include "win32/wide.h"

namespace app {

namespace {

// The web site shown in TextWeb and opened by the web picture.
constexpr wchar_t kWebSite[] = L"https://www.example.com/support";

std::wstring Translate(const std::wstring& text) {
  // The dictionary works on narrow strings, so the text is converted there and back.
  return win32::ToWide(lang::TranslateText(win32::FromWide(text)));
}

}  // namespace

AboutWindow::AboutWindow(HWND window) : window_(window) {
  source_.Label1 = L"Hardware & Software Information:";
  source_.Label2 = L"Hardware Core:1.00.00";
  source_.Label3 = L"Software Core:1.00.00";
  source_.Label4 = L"Software Update Website:";
  source_.TextWeb = kWebSite;
  source_.BtnOK = L"OK";
  shown_ = source_;
  // Retranslate redraws only when the window is already visible; otherwise it just fills shown_.
  Retranslate();
  lang::RegisterTranslatable(*this);
}

AboutWindow::~AboutWindow() {
  lang::UnregisterTranslatable(*this);
}

void AboutWindow::Retranslate() {
  shown_.Label1 = Translate(source_.Label1);
  shown_.Label2 = Translate(source_.Label2);
  shown_.Label3 = Translate(source_.Label3);
  shown_.Label4 = Translate(source_.Label4);
  shown_.BtnOK = Translate(source_.BtnOK);
  shown_.TextWeb = source_.TextWeb;  // an address is not translated
  if (Visible()) Redraw();
}

bool AboutWindow::Visible() const {
  return ::IsWindowVisible(window_) != FALSE;
}

void AboutWindow::Redraw() {
  // The picture is made on first use, and its constructor may throw std::runtime_error.
  if (!picture_) picture_ = std::make_unique<AboutPicture>();
  picture_->Render(shown_, buttons_.StateOf(SceneButton::OK), buttons_.StateOf(SceneButton::GoWeb));
  RECT rc;
  ::GetWindowRect(window_, &rc);
  POINT at{rc.left, rc.top};
  SIZE size{about_layout::kWidth, about_layout::kHeight};
  POINT origin{0, 0};
  // AC_SRC_ALPHA applies the picture's per-pixel alpha, so the pixels Render cleared outside the
  // rounded outline are not shown.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ::UpdateLayeredWindow(window_, nullptr, &at, &size, picture_->dc(), &origin, 0, &blend,
                        ULW_ALPHA);
}

void AboutWindow::Show() {
  // A fresh tracker drops any hot or pressed state left from the last time the window was shown.
  buttons_ = ButtonTracker{};
  Redraw();
  ::ShowWindow(window_, SW_SHOW);
  ProcessMessageAndSleep50ms();
  ::SetForegroundWindow(window_);
}

void AboutWindow::BtnOKClick() {
  ::ShowWindow(window_, SW_HIDE);
}

void AboutWindow::BtnGoWebClick() {
  ::ShellExecuteW(window_, L"open", shown_.TextWeb.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void AboutWindow::Click(SceneButton button) {
  switch (button) {
    case SceneButton::OK:
      BtnOKClick();
      break;
    case SceneButton::GoWeb:
      BtnGoWebClick();
      break;
    case SceneButton::None:
      break;
  }
}

bool AboutWindow::HandleMouse(UINT message, WPARAM, LPARAM lparam) {
  const int x = GET_X_LPARAM(lparam);
  const int y = GET_Y_LPARAM(lparam);
  switch (message) {
    case WM_MOUSEMOVE:
      if (!trackingLeave_) {
        TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, window_, 0};
        // TrackMouseEvent reports one leave per request, so tracking is requested again only after
        // WM_MOUSELEAVE clears the flag.
        trackingLeave_ = ::TrackMouseEvent(&t) != FALSE;
      }
      if (buttons_.Move(x, y)) Redraw();
      return true;
    case WM_MOUSELEAVE:
      trackingLeave_ = false;
      if (buttons_.Leave()) Redraw();
      return true;
    case WM_LBUTTONDOWN:
      // Capture is set when Press reports a change, and it is released below when Release reports
      // one.
      if (buttons_.Press(x, y)) {
        ::SetCapture(window_);
        Redraw();
      }
      return true;
    case WM_LBUTTONUP: {
      bool changed = false;
      const SceneButton clicked = buttons_.Release(x, y, &changed);
      if (changed) ::ReleaseCapture();
      if (changed && Visible()) Redraw();
      // The click runs after the redraw, so OK hides a window already drawn in its released state.
      Click(clicked);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace app
