#include "app/win32_popup_menu.h"

#include <stdexcept>

namespace app {

MenuItem& PopupMenu::ItemAt(std::size_t position) {
  switch (position) {
    case 0:
      return Config1;
    case 1:
      return About1;
    case 2:
      return Exit1;
    default:
      throw std::out_of_range("menu item position out of range");
  }
}

UniqueMenu PopupMenu::Build() const {
  UniqueMenu menu(::CreatePopupMenu());
  if (!menu) return menu;
  for (const MenuItem* item : {&Config1, &About1, &Exit1}) {
    if (item->visible) ::AppendMenuW(menu.get(), MF_STRING, item->id, item->caption.c_str());
  }
  return menu;
}

void PopupMenu::Popup(HWND owner, POINT screenPoint) const {
  UniqueMenu menu = Build();
  if (!menu) return;
  // Without the owner in the foreground the menu would stay open after a click elsewhere; the
  // empty message afterwards lets the menu's own exit finish.
  ::SetForegroundWindow(owner);
  ::TrackPopupMenu(menu.get(), TPM_RIGHTBUTTON | TPM_BOTTOMALIGN, screenPoint.x, screenPoint.y, 0,
                   owner, nullptr);
  ::PostMessageW(owner, WM_NULL, 0, 0);
}

}  // namespace app
