// The tray icon's pop-up menu.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "win32/handle.h"

namespace app {

// Command ids the menu sends to its owner window in WM_COMMAND.
inline constexpr UINT kConfig1Id = 101;
inline constexpr UINT kAbout1Id = 102;
inline constexpr UINT kExit1Id = 103;

struct MenuItem {
  UINT id;
  std::wstring caption;
  bool visible;
};

using UniqueMenu = win32::UniqueMenu;

// Three items by position: "Config", "About" (hidden), "Exit". Captions are shown as they
// stand: no hot keys are added.
class PopupMenu {
 public:
  MenuItem Config1{kConfig1Id, L"Config", true};
  MenuItem About1{kAbout1Id, L"About", false};
  MenuItem Exit1{kExit1Id, L"Exit", true};

  static constexpr std::size_t kCount = 3;
  // The item at `position` (0, 1, 2); throws std::out_of_range beyond.
  MenuItem& ItemAt(std::size_t position);

  // A menu holding the visible items in order.
  UniqueMenu Build() const;

  // Shows the menu at `screenPoint` for `owner`; the chosen item arrives as WM_COMMAND. The
  // menu closes when the user clicks elsewhere.
  void Popup(HWND owner, POINT screenPoint) const;
};

}  // namespace app
