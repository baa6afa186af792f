// What the translator's window edits: one tab per language, each a two-column grid of source
// text and translation, the paging window over the tabs, and the rebuild of the store on save.
// The window shows this model and forwards the user's actions to it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lang/platform.h"
#include "lang/tool/po_file.h"
#include "lang/store.h"

namespace lang {

// One language tab: the language id, its display name and one translation per source text (the
// cell of column 1; a text without a translation shows the source text itself).
struct DesignTab {
  std::u16string id;
  std::u16string caption;
  std::vector<std::u16string> cells;
};

class LanguageDesign {
 public:
  // Tabs shown at once; the others are paged to with NextPage / PrevPage.
  static constexpr int kVisibleTabs = 8;

  // `locales`: the system's supported locales; a language gets a tab only when its id is one of
  // them. Repeated ids keep their first entry.
  explicit LanguageDesign(std::vector<LocaleEntry> locales);

  // Replaces everything by `store`: one tab per language whose id is a locale id (the first
  // language of each id; "CH", "US" and the like get none), the first tab selected.
  void Open(StoreContent store);

  // The supported locales, in the order the language drop-down lists them.
  const std::vector<LocaleEntry>& Locales() const { return locales_; }
  int LocaleIndexOf(std::u16string_view id) const;

  // The source texts, sorted; row i of every tab holds text i.
  const std::vector<std::u16string>& Sources() const { return sources_; }
  int RowCount() const { return static_cast<int>(sources_.size()); }
  int RowOf(std::u16string_view source) const;

  int TabCount() const { return static_cast<int>(tabs_.size()); }
  const DesignTab& Tab(int index) const { return tabs_.at(static_cast<std::size_t>(index)); }
  int TabOfLanguage(std::u16string_view id) const;
  // The selected tab, or -1 when there is none.
  int Selected() const { return selected_; }
  // Selects a tab and pages so that it is visible; false for an index outside the tabs.
  bool Select(int index);

  // The first of the (at most kVisibleTabs) tabs shown.
  int FirstVisible() const { return firstVisible_; }
  int VisibleCount() const;
  // Page by one tab. Next moves only while more than kVisibleTabs tabs lie from the start on;
  // Prev only above the first tab. A selection paged out of view moves to the nearest shown tab.
  bool NextPage();
  bool PrevPage();

  // Adds a tab for the locale at `localeIndex` (translations from the opened store when it
  // held that language) and selects it; a language that has a tab already is only selected.
  // Returns the tab's index, or -1 for an index outside the locales.
  int AddLanguage(int localeIndex);
  // Removes the selected tab; the tab before it (or the first) is selected next.
  bool DeleteLanguage();

  // Whether a text can be a line of a store: one holding CR LF would split into two.
  static bool Storable(std::u16string_view text);

  // Adds a source text (a new row in every tab, translated as the opened store had it); false
  // when it is empty, present already or not storable.
  bool AddSourceText(std::u16string_view text);
  // Removes the source text of `row` from every tab.
  bool DeleteSourceText(int row);

  // The cell of `row` in tab `tab`; false for a position outside the grid or a text that is not
  // storable.
  bool SetTranslation(int tab, int row, std::u16string text);
  const std::u16string& Translation(int tab, int row) const;

  // The selected tab's lines, source=translation, each ended by CR LF (the bulk list).
  std::u16string TextList() const;
  // Replaces the source texts by the names of `lines` (split at CR LF or LF; the part before the
  // first "=") and sets the selected tab's translations to the parts after it. The other tabs
  // keep their translations of texts that remain. False (and nothing changes) without a tab.
  bool SetTextList(std::u16string_view lines);

  // The store the tabs describe: the source texts, and per tab its language with one
  // source=translation line for each non-empty cell.
  StoreContent BuildStore() const;

  // Whether anything changed since Open or the last MarkSaved.
  bool Modified() const { return modified_; }
  void MarkSaved() { modified_ = false; }

 private:
  DesignTab MakeTab(const LocaleEntry& locale) const;
  std::u16string InitialCell(std::u16string_view id, const std::u16string& source) const;
  // Rebuilds every tab's rows for `sources`, keeping each tab's cells by source text.
  void ReplaceSources(std::vector<std::u16string> sources);
  void KeepSelectionVisible();

  std::vector<LocaleEntry> locales_;
  StoreContent opened_;  // the store as opened: translations for tabs and rows added later
  std::vector<std::u16string> sources_;
  std::vector<DesignTab> tabs_;
  int selected_ = -1;
  int firstVisible_ = 0;
  bool modified_ = false;
};

// Tab `tab` as PO messages, in row order; a cell that only repeats its source text is exported
// as not translated.
std::vector<PoMessage> ExportMessages(const LanguageDesign& design, int tab);

struct PoImportCounts {
  int addedSources = 0;  // msgids that were not source texts yet
  int translated = 0;    // cells set from a msgstr
  int fuzzySkipped = 0;  // translations flagged fuzzy, left out
  int unstorable = 0;    // messages holding CR LF, which a store line cannot
};

// Matches `messages` to the rows of tab `tab` by source text: unknown source texts are added,
// non-empty translations set; fuzzy translations and empty ones leave the cell as it was.
PoImportCounts ImportMessages(LanguageDesign& design, int tab,
                              const std::vector<PoMessage>& messages);

}  // namespace lang
