/*
 * Win32 window of the translation editor: a tool bar, a tab control over an owner-data list view
 * grid, and a status bar of controls that show a LanguageDesign model and turn the user's clicks
 * into model calls. The constructor sets the window's language, opens the store into the model,
 * creates the window, font and controls, and then lays them out and fills them; Run shows the
 * window and runs the message loop. Child controls on the tool and status bars send WM_COMMAND to
 * those bars, so both bars are subclassed to forward it to the main window's OnCommand. Commands
 * that touch the model first end any in-place cell edit, so the edit box never outlives its row or
 * tab. The grid asks for cell texts through LVN_GETDISPINFOW; the text list popup runs a modal
 * loop of its own; Save and the PO export and import use file dialogs and report failures in
 * message boxes.
 */
#include "lang/tool/win32_design_form.h"

#include <commctrl.h>
#include <commdlg.h>

#include <stdexcept>
#include <vector>

#include "lang/dictionary.h"
#include "lang/tool/po_file.h"
#include "lang/ui_language.h"
#include "lang/win32_platform.h"
#include "win32/atomic_file.h"
#include "win32/error_report.h"
#include "win32/wide.h"

namespace langtool {

namespace {

constexpr wchar_t kCaption[] = L"Language Translate v1.2.1 Lomarin INC.";
constexpr int kLabelWidth = 74;
constexpr int kComboWidth = 240;
constexpr int kTextListWidth = 667;
constexpr int kTextListHeight = 368;
// The largest PO file ImportPo reads: 16 MiB.
constexpr std::size_t kMaxPoBytes = 16u * 1024u * 1024u;

// Passes a window text through lang::TranslateText, converting between wide strings and the
// library's strings in both directions.
std::wstring T(const wchar_t* text) {
  return win32::ToWide(lang::TranslateText(win32::FromWide(text)));
}

// Reads a window's whole text. The buffer leaves room for the terminator, and it is trimmed to the
// characters actually copied, which gives an empty string on failure.
std::wstring WindowText(HWND hwnd) {
  const int n = ::GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  const int got = ::GetWindowTextW(hwnd, text.data(), n + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

// The icon, cursor and background shared by the main window and the text list popup.
win32::MessageWindow::Options ClassLook(HINSTANCE instance) {
  win32::MessageWindow::Options options;
  options.classIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
  options.classCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  // A system colour is given as a class brush by its index plus one.
  options.classBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  return options;
}

}  // namespace

DesignForm::DesignForm(HINSTANCE instance, OpenedStore opened)
    : instance_(instance),
      model_(SystemLocales()),
      path_(std::move(opened.path)),
      problem_(std::move(opened.problem)),
      component_(u"TuiLanguageDesignForm", u"uiLanguageDesignForm", nullptr,
                 lang::ComponentKind::kForm) {
  // The window's own texts follow the system's language when the store beside it has it.
  uiLanguage1 = lang::CreateWin32Language(&component_);
  // The language is set before any T() call below, so the caption and control texts are
  // translated.
  uiLanguage1->SetLang(uiLanguage1->GetOSDefaultLang());
  // The store is in the model before Refresh shows its tabs and rows.
  model_.Open(std::move(opened.content));

  // Grows the wanted client size to the outer window size for this style.
  RECT r{0, 0, kFormWidth, kFormHeight};
  const std::wstring caption = T(kCaption);
  win32::MessageWindow::Options options = ClassLook(instance);
  options.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  options.parent = nullptr;
  options.title = caption.c_str();
  ::AdjustWindowRectEx(&r, options.style, FALSE, 0);
  options.x = CW_USEDEFAULT;
  options.y = CW_USEDEFAULT;
  options.width = r.right - r.left;
  options.height = r.bottom - r.top;
  window_.emplace(
      kDesignFormClass,
      [this](UINT message, WPARAM wp, LPARAM lp, LRESULT& result) {
        // The result is preset to 0 so that a run of Handle that Guarded cuts short still returns
        // 0. Returning true marks the message as handled.
        result = 0;
        win32::Guarded([&] { result = Handle(message, wp, lp); });
        return true;
      },
      options);
  // A negative height asks for a character height of 11 logical units rather than a cell height.
  font_.reset(::CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            DEFAULT_PITCH | FF_DONTCARE, L"Tahoma"));
  // The order matters: the controls need the font, Layout needs the bars to exist, and Refresh
  // fills the tabs and rows from the model.
  CreateControls();
  Layout();
  Refresh();
}

DesignForm::~DesignForm() {
  // The windows go with their handlers still attached, then the font they drew with.
  if (textList_) textList_->Destroy();
  if (window_) window_->Destroy();
}

int DesignForm::Run(int show) {
  ::ShowWindow(hwnd(), show);
  ::UpdateWindow(hwnd());
  // A store that could not be read is reported only once the window is visible, so the message box
  // has a shown owner.
  if (!problem_.empty()) {
    Message(T(L"The language file could not be read:") + L"\n" + path_ + L"\n\n" + problem_ +
                L"\n\n" + T(L"It opens without its languages; saving replaces it."),
            MB_OK | MB_ICONWARNING);
  }
  MSG msg;
  // GetMessageW returns 0 on WM_QUIT and -1 on error, and both end the loop.
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

LRESULT DesignForm::Handle(UINT message, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_SIZE:
      Layout();
      return 0;
    case WM_COMMAND:
      // Only the control id is used: a notification code in the high word, such as a change in the
      // text box, falls into OnCommand's default.
      OnCommand(LOWORD(wp));
      return 0;
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<const NMHDR*>(lp));
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(hwnd(), message, wp, lp);
  }
}

// Buttons, the combo box and the text box sit on the tool bar and the status bar, which receive
// their notifications; the window acts on them.
LRESULT CALLBACK DesignForm::ForwardCommands(HWND hwnd, UINT message, WPARAM wp, LPARAM lp,
                                             UINT_PTR, DWORD_PTR form) {
  // lp holds the handle of the control that sent the message. Commands from menus or accelerators
  // have 0 there and get the default handling.
  if (message == WM_COMMAND && lp != 0) {
    return ::SendMessageW(reinterpret_cast<DesignForm*>(form)->hwnd(), message, wp, lp);
  }
  return ::DefSubclassProc(hwnd, message, wp, lp);
}

// The grid is owner-data: it keeps only a row count and asks for each cell's text through
// LVN_GETDISPINFOW.
void DesignForm::CreateControls() {
  CreateToolBar();
  CreateStatusBar();
  tabs_ = ::CreateWindowExW(0, WC_TABCONTROLW, nullptr,
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TCS_FOCUSNEVER, 0, 0, 0, 0,
                            hwnd(), reinterpret_cast<HMENU>(kIdTabs), instance_, nullptr);
  grid_ =
      ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, nullptr,
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA |
                            LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                        0, 0, 0, 0, hwnd(), reinterpret_cast<HMENU>(kIdGrid), instance_, nullptr);
  ::SendMessageW(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  ::SendMessageW(grid_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  ListView_SetExtendedListViewStyle(grid_,
                                    LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
  const struct {
    const wchar_t* title;
    int width;
  } columns[] = {{L"Source text", 380}, {L"Translation", 440}};
  // Column 0 shows the source text, and column 1 the translation that is edited in place.
  for (int i = 0; i < 2; ++i) {
    std::wstring title = T(columns[i].title);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = title.data();
    column.cx = columns[i].width;
    column.iSubItem = i;
    ListView_InsertColumn(grid_, i, &column);
  }
  ::SetWindowPos(grid_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// The buttons show text only: the bitmap size is zero and each button uses I_IMAGENONE.
void DesignForm::CreateToolBar() {
  toolbar_ = ::CreateWindowExW(
      0, TOOLBARCLASSNAMEW, nullptr,
      WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | CCS_TOP | CCS_NODIVIDER, 0, 0, 0, 0,
      hwnd(), nullptr, instance_, nullptr);
  ::SendMessageW(toolbar_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  ::SendMessageW(toolbar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  ::SendMessageW(toolbar_, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
  const struct {
    int id;
    const wchar_t* text;  // null: the place of the language label and list
  } items[] = {{kIdAddLanguage, L"Add Language"},
               {0, nullptr},
               {kIdDeleteLanguage, L"Delete Language"},
               {kIdPrevPage, L"Prev Page"},
               {kIdNextPage, L"Next Page"},
               {kIdExportPo, L"Export PO..."},
               {kIdImportPo, L"Import PO..."}};
  // The reserve keeps the vector from reallocating, so the c_str pointers stored in iString stay
  // valid until TB_ADDBUTTONSW.
  std::vector<std::wstring> texts;
  texts.reserve(std::size(items));
  std::vector<TBBUTTON> buttons;
  for (const auto& item : items) {
    TBBUTTON b{};
    if (item.text) {
      texts.push_back(T(item.text));
      b.iBitmap = I_IMAGENONE;
      b.idCommand = item.id;
      b.fsState = TBSTATE_ENABLED;
      b.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE;
      b.iString = reinterpret_cast<INT_PTR>(texts.back().c_str());
    } else {
      // The separator leaves a gap as wide as the label and the combo plus a margin; both are
      // placed over that gap below.
      b.iBitmap = kLabelWidth + kComboWidth + 8;  // a separator's width
      b.fsStyle = BTNS_SEP;
    }
    buttons.push_back(b);
  }
  ::SendMessageW(toolbar_, TB_ADDBUTTONSW, buttons.size(),
                 reinterpret_cast<LPARAM>(buttons.data()));
  ::SendMessageW(toolbar_, TB_AUTOSIZE, 0, 0);

  // Item 1 is that separator, and its rectangle positions the label and the combo.
  RECT place{};
  ::SendMessageW(toolbar_, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&place));
  HWND label = ::CreateWindowExW(0, WC_STATICW, T(L"Langs List\uff1a").c_str(),
                                 WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE | SS_RIGHT, place.left,
                                 place.top, kLabelWidth, place.bottom - place.top, toolbar_,
                                 reinterpret_cast<HMENU>(kIdLangLabel), instance_, nullptr);
  // The height of 300 includes the drop-down list.
  combo_ = ::CreateWindowExW(0, WC_COMBOBOXW, nullptr,
                             WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST,
                             place.left + kLabelWidth + 4, place.top + 1, kComboWidth, 300,
                             toolbar_, reinterpret_cast<HMENU>(kIdLangCombo), instance_, nullptr);
  ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  ::SendMessageW(combo_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  // Without CBS_SORT the combo keeps the model's order, so its selection index is a locale index
  // for AddLanguage.
  for (const auto& locale : model_.Locales()) {
    ::SendMessageW(combo_, CB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(win32::ToWide(locale.name).c_str()));
  }
  ::SetWindowSubclass(toolbar_, &DesignForm::ForwardCommands, 1, reinterpret_cast<DWORD_PTR>(this));
}

// The status bar is raised to kStatusHeight to hold a row of controls, and the WM_SIZE makes it
// take that height now.
void DesignForm::CreateStatusBar() {
  status_ = ::CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                              hwnd(), nullptr, instance_, nullptr);
  ::SendMessageW(status_, SB_SETMINHEIGHT, kStatusHeight, 0);
  ::SendMessageW(status_, WM_SIZE, 0, 0);
  const struct {
    int id;
    const wchar_t* cls;
    const wchar_t* text;
    int width;
    DWORD style;
  } items[] = {
      {kIdConstLabel, WC_STATICW, L"Type Text to translate:", 130, SS_CENTERIMAGE | SS_RIGHT},
      {kIdConstText, WC_EDITW, L"", 200, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
      {kIdAddConstText, WC_BUTTONW, L"Add Const Text", 110, WS_TABSTOP | BS_PUSHBUTTON},
      {kIdDeleteItem, WC_BUTTONW, L"Delete Item From List", 140, WS_TABSTOP | BS_PUSHBUTTON},
      {kIdSaveToFile, WC_BUTTONW, L"Save to language file", 140, WS_TABSTOP | BS_PUSHBUTTON},
      {kIdTextList, WC_BUTTONW, L"Get/Set Text List", 120, WS_TABSTOP | BS_PUSHBUTTON},
  };
  // The controls run left to right from x = 6 with 6 pixels between them, so the second one starts
  // at 6+130+6 = 142.
  int x = 6;
  for (const auto& item : items) {
    HWND control = ::CreateWindowExW(0, item.cls, T(item.text).c_str(),
                                     WS_CHILD | WS_VISIBLE | item.style, x, 8, item.width, 24,
                                     status_, reinterpret_cast<HMENU>(item.id), instance_, nullptr);
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    // Only the text box's handle is kept; the buttons are told apart by their ids in OnCommand.
    if (item.id == kIdConstText) constText_ = control;
    x += item.width + 6;
  }
  ::SetWindowSubclass(status_, &DesignForm::ForwardCommands, 1, reinterpret_cast<DWORD_PTR>(this));
}

// Does nothing until both bars exist.
void DesignForm::Layout() {
  if (!toolbar_ || !status_) return;
  ::SendMessageW(toolbar_, TB_AUTOSIZE, 0, 0);
  ::SendMessageW(status_, WM_SIZE, 0, 0);
  RECT client{}, bar{}, status{};
  ::GetClientRect(hwnd(), &client);
  ::GetWindowRect(toolbar_, &bar);
  ::GetWindowRect(status_, &status);
  // The tab control fills the space between the bars. TabCtrl_AdjustRect then shrinks that space
  // to the tab control's display area, where the grid is placed.
  const int top = bar.bottom - bar.top;
  const int bottom = client.bottom - (status.bottom - status.top);
  ::MoveWindow(tabs_, 0, top, client.right, bottom - top, TRUE);
  RECT area{0, top, client.right, bottom};
  TabCtrl_AdjustRect(tabs_, FALSE, &area);
  ::MoveWindow(grid_, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

// The control holds only the visible page of tabs: control index i is model tab FirstVisible()+i.
// With the first visible tab at 8 and tab 10 selected, control index 2 is selected.
void DesignForm::ShowTabs() {
  TabCtrl_DeleteAllItems(tabs_);
  const int first = model_.FirstVisible();
  for (int i = 0; i < model_.VisibleCount(); ++i) {
    std::wstring caption = win32::ToWide(model_.Tab(first + i).caption);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    TabCtrl_InsertItem(tabs_, i, &item);
  }
  if (model_.Selected() >= 0) TabCtrl_SetCurSel(tabs_, model_.Selected() - first);
  Layout();  // the number of tab rows can change the grid's place
}

void DesignForm::ShowRows() {
  // An open cell edit is committed first, because the row it covers may change.
  EndEdit(true);
  // Without a tab the grid is empty, even when source texts exist.
  const int rows = model_.Selected() < 0 ? 0 : model_.RowCount();
  // LVSICF_NOSCROLL keeps the scroll position when the count changes.
  ListView_SetItemCountEx(grid_, rows, LVSICF_NOSCROLL);
  ::InvalidateRect(grid_, nullptr, TRUE);
}

void DesignForm::OnCommand(int id) {
  switch (id) {
    case kIdAddLanguage: {
      // The combo's index is a locale index, as filled in CreateToolBar. With nothing chosen,
      // nothing happens.
      const auto choice = ::SendMessageW(combo_, CB_GETCURSEL, 0, 0);
      if (choice == CB_ERR) return;
      EndEdit(true);
      model_.AddLanguage(static_cast<int>(choice));
      Refresh();
      return;
    }
    case kIdDeleteLanguage:
      // The edit is dropped rather than committed, because its tab may be the one removed.
      EndEdit(false);
      if (model_.DeleteLanguage()) Refresh();
      return;
    case kIdPrevPage:
      EndEdit(true);
      if (model_.PrevPage()) Refresh();
      return;
    case kIdNextPage:
      EndEdit(true);
      if (model_.NextPage()) Refresh();
      return;
    case kIdAddConstText:
      EndEdit(true);
      // A new source text adds a row to every tab, so only the rows are shown again; the tabs stay
      // as they are.
      if (model_.AddSourceText(win32::FromWide(WindowText(constText_)))) ShowRows();
      return;
    case kIdDeleteItem: {
      // The edit is dropped because its row may be the one removed.
      EndEdit(false);
      const int row = SelectedRow();
      if (model_.Selected() >= 0 && model_.DeleteSourceText(row)) ShowRows();
      return;
    }
    case kIdSaveToFile:
      EndEdit(true);
      Save();
      return;
    case kIdTextList:
      EndEdit(true);
      OpenTextList();
      return;
    case kIdExportPo:
      EndEdit(true);
      ExportPo();
      return;
    case kIdImportPo:
      EndEdit(true);
      ImportPo();
      return;
    default:
      return;
  }
}

LRESULT DesignForm::OnNotify(const NMHDR& header) {
  if (header.hwndFrom == tabs_ && header.code == TCN_SELCHANGE) {
    EndEdit(true);
    // Turns the control index back into a model tab by adding FirstVisible.
    model_.Select(model_.FirstVisible() + TabCtrl_GetCurSel(tabs_));
    ShowRows();
    return 0;
  }
  if (header.hwndFrom != grid_) return 0;
  switch (header.code) {
    case LVN_GETDISPINFOW: {
      // The NMHDR is the first member of NMLVDISPINFOW. The list view expects the text to be
      // written into its own buffer.
      auto& info = reinterpret_cast<NMLVDISPINFOW&>(const_cast<NMHDR&>(header));
      if (!(info.item.mask & LVIF_TEXT) || info.item.cchTextMax <= 0) return 0;
      const int row = info.item.iItem;
      // Column 0 takes the sorted source text and column 1 the selected tab's cell. A row outside
      // the model shows empty.
      cellText_ = row >= 0 && row < model_.RowCount()
                      ? win32::ToWide(info.item.iSubItem == 0
                                          ? model_.Sources()[static_cast<std::size_t>(row)]
                                          : model_.Translation(model_.Selected(), row))
                      : std::wstring();
      // Line breaks would show as boxes; the cell shows them as spaces.
      const auto n = std::min<std::size_t>(cellText_.size(),
                                           static_cast<std::size_t>(info.item.cchTextMax - 1));
      // Copies at most cchTextMax-1 characters so the terminator fits; a longer text is cut off.
      for (std::size_t i = 0; i < n; ++i) {
        const wchar_t c = cellText_[i];
        info.item.pszText[i] = (c == L'\r' || c == L'\n' || c == L'\t') ? L' ' : c;
      }
      info.item.pszText[n] = L'\0';
      return 0;
    }
    case NM_DBLCLK: {
      const auto& activate = reinterpret_cast<const NMITEMACTIVATE&>(header);
      // iItem is -1 for a double click below the rows, and BeginEdit ignores it.
      BeginEdit(activate.iItem);
      return 0;
    }
    case NM_RETURN:
      BeginEdit(SelectedRow());
      return 0;
    case LVN_KEYDOWN:
      if (reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey == VK_F2) BeginEdit(SelectedRow());
      return 0;
    case LVN_BEGINSCROLL:
      // Scrolling would leave the box over another row, so the edit is committed first.
      EndEdit(true);
      return 0;
    default:
      return 0;
  }
}

// The index of the selected row (the grid is single-selection), or -1 when no row is selected.
int DesignForm::SelectedRow() const {
  return static_cast<int>(::SendMessageW(grid_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                         MAKELPARAM(LVNI_SELECTED, 0)));
}

// The translation column is edited in place by a text box over the cell: Enter or leaving it
// keeps the text, Escape drops it.
void DesignForm::BeginEdit(int row) {
  // Any previous edit is committed, so at most one box exists.
  EndEdit(true);
  if (model_.Selected() < 0 || row < 0 || row >= model_.RowCount()) return;
  ListView_EnsureVisible(grid_, row, FALSE);
  RECT cell{};
  // For LVM_GETSUBITEMRECT, top carries the column index and left the kind of rectangle; the call
  // overwrites both with the cell's bounds.
  cell.top = 1;  // the column
  cell.left = LVIR_BOUNDS;
  if (!::SendMessageW(grid_, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                      reinterpret_cast<LPARAM>(&cell))) {
    return;
  }
  // editRow_ records the row the box belongs to, for EndEdit.
  editRow_ = row;
  cellEdit_ = ::CreateWindowExW(0, WC_EDITW,
                                win32::ToWide(model_.Translation(model_.Selected(), row)).c_str(),
                                WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, cell.left,
                                cell.top, cell.right - cell.left, cell.bottom - cell.top + 2, grid_,
                                reinterpret_cast<HMENU>(kIdCellEdit), instance_, nullptr);
  // If the box cannot be created, no edit is in progress.
  if (!cellEdit_) {
    editRow_ = -1;
    return;
  }
  ::SendMessageW(cellEdit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  ::SetWindowSubclass(cellEdit_, &DesignForm::CellEditProc, 1, reinterpret_cast<DWORD_PTR>(this));
  ::SendMessageW(cellEdit_, EM_SETSEL, 0, -1);
  ::SetFocus(cellEdit_);
}

LRESULT CALLBACK DesignForm::CellEditProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp, UINT_PTR,
                                          DWORD_PTR data) {
  auto* form = reinterpret_cast<DesignForm*>(data);
  switch (message) {
    case WM_GETDLGCODE:
      // Enter and Escape then reach WM_KEYDOWN instead of being taken as dialog keys.
      return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (wp == VK_RETURN || wp == VK_ESCAPE) {
        // Enter commits and Escape discards. EndEdit has already cleared cellEdit_, so the focus
        // loss that follows ends nothing a second time.
        form->EndEdit(wp == VK_RETURN);
        ::SetFocus(form->grid_);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wp == L'\r' || wp == 27) return 0;  // no beep for the keys handled above
      break;
    case WM_KILLFOCUS: {
      // Ending the edit destroys this box: its own handling comes first.
      const LRESULT result = ::DefSubclassProc(hwnd, message, wp, lp);
      // Clicking elsewhere also keeps the text.
      form->EndEdit(true);
      return result;
    }
    // The subclass goes with the window, so its data pointer is not used after the box is
    // destroyed.
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(hwnd, &DesignForm::CellEditProc, 1);
      break;
    default:
      break;
  }
  return ::DefSubclassProc(hwnd, message, wp, lp);
}

void DesignForm::EndEdit(bool commit) {
  if (!cellEdit_) return;
  // Cleared first: destroying the box takes its focus away, which ends the edit again.
  HWND edit = cellEdit_;
  // Copied before the fields are cleared, because the commit and redraw below need them.
  const int row = editRow_;
  cellEdit_ = nullptr;
  editRow_ = -1;
  if (commit) {
    // SetTranslation refuses a text that cannot be stored, and the cell then keeps its old text.
    model_.SetTranslation(model_.Selected(), row, win32::FromWide(WindowText(edit)));
  }
  ::DestroyWindow(edit);
  // Redraws the row so the grid asks again for its cell text.
  ListView_RedrawItems(grid_, row, row);
}

void DesignForm::OpenTextList() {
  // Needs a selected tab; while TextList() is true, a second popup does not open.
  if (model_.Selected() < 0 || TextList()) return;
  RECT bar{};
  ::GetWindowRect(toolbar_, &bar);
  const std::wstring caption = T(L"Get/Set Text List");
  win32::MessageWindow::Options options = ClassLook(instance_);
  options.exStyle = WS_EX_DLGMODALFRAME;
  options.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  options.parent = hwnd();
  options.title = caption.c_str();
  // The popup opens just under the tool bar's screen position.
  options.x = bar.left;
  options.y = bar.bottom;
  options.width = kTextListWidth;
  options.height = kTextListHeight;
  try {
    textList_.emplace(
        kTextListClass,
        [this](UINT message, WPARAM wp, LPARAM, LRESULT& result) {
          return TextListMessage(message, wp, result);
        },
        options);
  } catch (const std::runtime_error&) {
    // If the popup cannot be created, nothing opens and the main window stays enabled.
    return;
  }
  const HWND list = textList_->get();
  RECT client{};
  ::GetClientRect(list, &client);
  HWND memo = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, nullptr,
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                    ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN,
                                4, 4, client.right - 8, client.bottom - 40, list,
                                reinterpret_cast<HMENU>(kIdMemo), instance_, nullptr);
  HWND save =
      ::CreateWindowExW(0, WC_BUTTONW, T(L"Save").c_str(), WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON,
                        client.right - 94, client.bottom - 32, 90, 26, list,
                        reinterpret_cast<HMENU>(kIdSaveTextList), instance_, nullptr);
  ::SendMessageW(memo, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  ::SendMessageW(save, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  // A memo limits its text to 32 K characters unless told otherwise.
  ::SendMessageW(memo, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
  ::SetWindowTextW(memo, win32::ToWide(model_.TextList()).c_str());
  ::ShowWindow(list, SW_SHOW);
  ::SetFocus(memo);

  // Modal: the window waits until the list is saved or closed.
  ::EnableWindow(hwnd(), FALSE);
  MSG msg;
  // A nested message loop that runs until the popup is gone, whether closed or saved.
  while (TextList()) {
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // A WM_QUIT received here is posted again so that Run's own loop ends too.
      if (got == 0) ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  ::EnableWindow(hwnd(), TRUE);
  // The popup object is released only after its window has left the loop.
  textList_.reset();
  ::SetActiveWindow(hwnd());
}

bool DesignForm::TextListMessage(UINT message, WPARAM wp, LRESULT& result) {
  // Handles Save and close; any other message returns false and gets the default handling.
  const HWND list = textList_->get();
  if (message == WM_COMMAND && LOWORD(wp) == kIdSaveTextList) {
    // The save runs guarded, and the popup closes afterwards whether or not SetTextList accepted
    // the text.
    win32::Guarded([&] { SaveTextList(list); });
  } else if (message != WM_CLOSE) {
    return false;
  }
  ::EnableWindow(hwnd(), TRUE);
  // The owner is enabled again before the popup is destroyed, so activation can return to it.
  textList_->Destroy();
  result = 0;
  return true;
}

void DesignForm::SaveTextList(HWND popup) {
  // SetTextList returns false and changes nothing when there is no tab, and the rows are then not
  // shown again.
  if (model_.SetTextList(win32::FromWide(WindowText(::GetDlgItem(popup, kIdMemo))))) ShowRows();
}

int DesignForm::Message(const std::wstring& text, UINT flags) const {
  // Message boxes are owned by the main window and carry its translated caption.
  return ::MessageBoxW(hwnd(), text.c_str(), T(kCaption).c_str(), flags);
}

bool DesignForm::AskFile(bool save, const wchar_t* filter, const wchar_t* extension,
                         std::wstring& path) {
  // The buffer has room for 32768 characters. The given path becomes the initial name, cut to fit
  // with the terminator left.
  std::vector<wchar_t> name(32768, L'\0');
  path.copy(name.data(), std::min(path.size(), name.size() - 1));
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hwnd();
  ofn.lpstrFilter = filter;
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = static_cast<DWORD>(name.size());
  ofn.lpstrDefExt = extension;
  // Saving asks before overwriting an existing file, and opening requires an existing one.
  // OFN_NOCHANGEDIR leaves the current directory unchanged.
  ofn.Flags =
      OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  const BOOL chosen = save ? ::GetSaveFileNameW(&ofn) : ::GetOpenFileNameW(&ofn);
  if (!chosen) return false;
  path = name.data();
  return true;
}

// Writes the store the tabs describe. A failure leaves the old file as it was and the edits in
// the window, says why and offers another file.
bool DesignForm::Save() {
  // Built once, so every retry writes the same content.
  const lang::StoreContent store = model_.BuildStore();
  std::wstring path = path_;
  for (;;) {
    const DWORD error = SaveStore(path, store);
    // A result of 0 means the file was written; any other value is an error code for ErrorText.
    if (error == 0) {
      // Later saves go to the file that worked.
      path_ = path;
      model_.MarkSaved();
      return true;
    }
    const std::wstring text = T(L"The language file could not be saved:") + L"\n" + path + L"\n\n" +
                              ErrorText(error) + L"\n\n" +
                              T(L"Your changes are still in the window. Save them to another "
                                L"file?");
    if (Message(text, MB_YESNO | MB_ICONERROR) != IDYES) return false;
    // The loop retries with the newly chosen path. Declining or cancelling returns false, and the
    // model stays modified.
    if (!AskFile(true, L"Language Files (*.Local)\0*.Local\0All Files\0*.*\0", L"Local", path)) {
      return false;
    }
  }
}

void DesignForm::ExportPo() {
  const int tab = model_.Selected();
  if (tab < 0) return;
  const auto& chosen = model_.Tab(tab);
  // The suggested file name is the language id followed by ".po".
  std::wstring path = win32::ToWide(chosen.id) + L".po";
  if (!AskFile(true, L"PO Files (*.po)\0*.po\0All Files\0*.*\0", L"po", path)) return;
  std::u16string error;
  const std::string po =
      lang::WritePo(PoLanguageOf(win32::ToWide(chosen.id), win32::ToWide(chosen.caption)),
                    lang::ExportMessages(model_, tab), &error);
  // WritePo returns an empty string only on failure, with the error set.
  if (po.empty()) {
    Message(T(L"The PO file could not be written:") + L"\n" + win32::ToWide(error),
            MB_OK | MB_ICONERROR);
    return;
  }
  // A nonzero result is the error code that ErrorText describes.
  if (const DWORD e = win32::WriteFileAtomically(path, po.data(), po.size())) {
    Message(T(L"The PO file could not be written:") + L"\n" + path + L"\n\n" + ErrorText(e),
            MB_OK | MB_ICONERROR);
  }
}

void DesignForm::ImportPo() {
  const int tab = model_.Selected();
  if (tab < 0) return;
  std::wstring path;
  if (!AskFile(false, L"PO Files (*.po)\0*.po\0All Files\0*.*\0", L"po", path)) return;
  std::string bytes;
  DWORD e = 0;
  // The read is bounded by kMaxPoBytes, and a failure leaves its error code in e.
  if (!ReadWholeFile(path, kMaxPoBytes, bytes, e)) {
    Message(T(L"The PO file could not be read:") + L"\n" + path + L"\n\n" + ErrorText(e),
            MB_OK | MB_ICONERROR);
    return;
  }
  const auto read = lang::ReadPo(bytes);
  // A file with any error imports nothing.
  if (!read.ok()) {
    Message(
        T(L"The PO file could not be read:") + L"\n" + path + L"\n\n" + win32::ToWide(read.error),
        MB_OK | MB_ICONERROR);
    return;
  }
  // Translations go to the selected tab only, while new source texts get a row in every tab.
  const auto counts = lang::ImportMessages(model_, tab, read.messages);
  // The rows are shown again because the import may have added source texts.
  ShowRows();
  Message(T(L"Translations taken:") + L" " + std::to_wstring(counts.translated) + L"\n" +
              T(L"New source texts:") + L" " + std::to_wstring(counts.addedSources) + L"\n" +
              T(L"Fuzzy translations left out:") + L" " + std::to_wstring(counts.fuzzySkipped) +
              L"\n" + T(L"Texts with line breaks a store cannot hold:") + L" " +
              std::to_wstring(counts.unstorable),
          MB_OK | MB_ICONINFORMATION);
}

}  // namespace langtool
