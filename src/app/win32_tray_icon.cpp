/*
 * Loads the tray pictures and keeps one notification-area icon in step with the shell. TrayIcon
 * stores the icon, hint and visibility; every shell call takes its record from Data, which is
 * built from that stored state. Update sends changes only while the icon is shown, so changes made
 * while hidden are just stored until Show sends icon and hint together. The destructor calls
 * Remove, which does nothing unless Show succeeded.
 */
#include "app/win32_tray_icon.h"

#include <shellapi.h>

#include <algorithm>

#include "win32/module_path.h"

namespace app {

UniqueIcon LoadTrayIconPicture(HINSTANCE instance, const std::wstring& programFolder) {
  const int cx = ::GetSystemMetrics(SM_CXSMICON);
  const int cy = ::GetSystemMetrics(SM_CYSMICON);
  // The folder is "0409" whatever the language.
  const std::wstring file = programFolder + L"images\\0409\\icons\\logo.ico";
  // A missing file, or one LoadImageW cannot read, falls through to resource 1; both paths ask for
  // the system's small-icon size.
  if (win32::FileExists(file)) {
    if (HANDLE h = ::LoadImageW(nullptr, file.c_str(), IMAGE_ICON, cx, cy, LR_LOADFROMFILE)) {
      return UniqueIcon(static_cast<HICON>(h));
    }
  }
  return UniqueIcon(
      static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, cx, cy, 0)));
}

UniqueIcon LoadMutedTrayIconPicture(HINSTANCE instance) {
  return UniqueIcon(static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(2), IMAGE_ICON,
                                                    ::GetSystemMetrics(SM_CXSMICON),
                                                    ::GetSystemMetrics(SM_CYSMICON), 0)));
}

TrayIcon::TrayIcon(HWND owner, UINT id) : owner_(owner), id_(id) {}

TrayIcon::~TrayIcon() {
  Remove();
}

// The shell identifies the icon by owner window and id, so every record carries both, whatever the
// flags.
NOTIFYICONDATAW TrayIcon::Data(UINT flags) const {
  NOTIFYICONDATAW d{};
  d.cbSize = sizeof d;
  d.hWnd = owner_;
  d.uID = id_;
  d.uFlags = flags;
  d.uCallbackMessage = kTrayIconMessage;
  d.hIcon = icon_.get();
  // szTip holds 128 units, so a 200-character hint keeps its first 127 and the last slot takes the
  // terminator.
  const size_t n = std::min(hint_.size(), std::size(d.szTip) - 1);
  std::copy_n(hint_.begin(), n, d.szTip);
  d.szTip[n] = L'\0';
  return d;
}

// The full record is always built; `flags` tells the shell which parts to apply.
void TrayIcon::Update(UINT flags) {
  if (!visible_) return;
  NOTIFYICONDATAW d = Data(flags);
  ::Shell_NotifyIconW(NIM_MODIFY, &d);
}

void TrayIcon::SetIcon(UniqueIcon icon) {
  icon_ = std::move(icon);
  Update(NIF_ICON);
}

void TrayIcon::SetHint(const std::wstring& hint) {
  hint_ = hint;
  Update(NIF_TIP);
}

bool TrayIcon::Show() {
  NOTIFYICONDATAW d = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
  // After the task bar was re-created the old icon is gone; an add is always right then.
  visible_ = ::Shell_NotifyIconW(NIM_ADD, &d) != FALSE;
  // The add fails when an icon with this owner and id is still present; a modify then updates it
  // in place.
  if (!visible_) visible_ = ::Shell_NotifyIconW(NIM_MODIFY, &d) != FALSE;
  return visible_;
}

void TrayIcon::Remove() {
  if (!visible_) return;
  // Deleting needs only the owner and id, so no flags are set.
  NOTIFYICONDATAW d = Data(0);
  ::Shell_NotifyIconW(NIM_DELETE, &d);
  visible_ = false;
}

}  // namespace app
