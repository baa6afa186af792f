// The translator's window: one tab per language with a grid of source texts and translations,
// a tool bar to add, delete and page through languages, and a status bar to add and delete
// source texts, edit the bulk list and save. It shows LanguageDesign and forwards the user's
// actions to it; every text it shows passes through TranslateText.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "lang/component.h"
#include "lang/tool/design_model.h"
#include "lang/tool/win32_files.h"
#include "win32/handle.h"
#include "win32/message_window.h"

namespace lang {
class TuiLanguage;
}

namespace langtool {

inline constexpr wchar_t kDesignFormClass[] = L"TuiLanguageDesignForm";
inline constexpr wchar_t kTextListClass[] = L"TuiLanguageTextList";
inline constexpr int kFormWidth = 930;  // client area
inline constexpr int kFormHeight = 508;
inline constexpr int kStatusHeight = 40;

// Control ids (WM_COMMAND of the buttons; tests send them too).
enum ControlId : int {
  kIdAddLanguage = 101,
  kIdDeleteLanguage,
  kIdPrevPage,
  kIdNextPage,
  kIdExportPo,
  kIdImportPo,
  kIdLangCombo = 110,
  kIdLangLabel,
  kIdAddConstText = 120,
  kIdDeleteItem,
  kIdSaveToFile,
  kIdTextList,
  kIdConstText,
  kIdConstLabel,
  kIdTabs = 130,
  kIdGrid,
  kIdCellEdit,
  kIdMemo = 140,
  kIdSaveTextList,
};

class DesignForm {
 public:
  // Creates the window (hidden) on the opened store.
  DesignForm(HINSTANCE instance, OpenedStore opened);
  ~DesignForm();
  DesignForm(const DesignForm&) = delete;
  DesignForm& operator=(const DesignForm&) = delete;

  // The window, or null once it is destroyed.
  HWND hwnd() const { return window_ ? window_->get() : nullptr; }
  // Shows the window, tells about a store that could not be read, and runs the message loop
  // until the window is closed. Returns the exit code.
  int Run(int show);

 private:
  // The open text list, or null.
  HWND TextList() const { return textList_ ? textList_->get() : nullptr; }
  bool TextListMessage(UINT message, WPARAM wp, LRESULT& result);
  static LRESULT CALLBACK ForwardCommands(HWND hwnd, UINT message, WPARAM wp, LPARAM lp,
                                          UINT_PTR id, DWORD_PTR form);
  static LRESULT CALLBACK CellEditProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp, UINT_PTR id,
                                       DWORD_PTR form);
  LRESULT Handle(UINT message, WPARAM wp, LPARAM lp);

  void CreateControls();
  void CreateToolBar();
  void CreateStatusBar();
  void Layout();
  void ShowTabs();
  void ShowRows();
  void Refresh() {
    ShowTabs();
    ShowRows();
  }
  void OnCommand(int id);
  LRESULT OnNotify(const NMHDR& header);
  int SelectedRow() const;
  void BeginEdit(int row);
  void EndEdit(bool commit);
  void OpenTextList();
  void SaveTextList(HWND popup);
  bool Save();
  void ExportPo();
  void ImportPo();
  bool AskFile(bool save, const wchar_t* filter, const wchar_t* extension, std::wstring& path);
  int Message(const std::wstring& text, UINT flags) const;

  HINSTANCE instance_;
  lang::LanguageDesign model_;
  std::wstring path_;
  std::wstring problem_;
  // The window as the language runtime sees it: a form that owns a language component, so that
  // it is one of the translated windows.
  lang::Component component_;
  std::unique_ptr<lang::TuiLanguage> uiLanguage1;
  win32::UniqueGdiObject<HFONT> font_;
  std::optional<win32::MessageWindow> window_;
  HWND toolbar_ = nullptr;
  HWND combo_ = nullptr;
  HWND tabs_ = nullptr;
  HWND grid_ = nullptr;
  HWND status_ = nullptr;
  HWND constText_ = nullptr;
  HWND cellEdit_ = nullptr;
  int editRow_ = -1;
  std::optional<win32::MessageWindow> textList_;
  std::wstring cellText_;  // the text handed to the grid for one cell
};

}  // namespace langtool
