/*
 * Holds the translator tool's editing state: sorted source texts as rows, one tab per language
 * with one cell per row, a paged tab strip with a selection, and a modified flag. Open keeps the
 * given store as opened_, which seeds new cells through InitialCell, and makes tabs only for ids
 * found among the system locales; BuildStore turns rows and cells back into a store. Each edit
 * keeps every tab's cells the same length and order as sources_. ExportMessages and ImportMessages
 * move one tab's texts to and from PO messages.
 */
#include "lang/tool/design_model.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace lang {

namespace {

// Translation returns this by reference for an index out of range, so it must live as long as the
// program.
const std::u16string kNoText;

// The first language of `store` with exactly this id, or null.
const Language* FindLanguage(const StoreContent& store, std::u16string_view id) {
  for (const auto& language : store.languages) {
    if (language.id == id) return &language;
  }
  return nullptr;
}

}  // namespace

LanguageDesign::LanguageDesign(std::vector<LocaleEntry> locales) {
  for (auto& locale : locales) {
    // Locales with an empty id are dropped, and for a repeated id only the first entry is kept.
    if (locale.id.empty() || LocaleIndexOf(locale.id) >= 0) continue;
    locales_.push_back(std::move(locale));
  }
}

int LanguageDesign::LocaleIndexOf(std::u16string_view id) const {
  for (std::size_t i = 0; i < locales_.size(); ++i) {
    if (locales_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

void LanguageDesign::Open(StoreContent store) {
  opened_ = std::move(store);
  sources_.clear();
  // An empty source text is never looked up (an empty text translates to itself), and as a row
  // it would read as the end of the list.
  for (const auto& line : opened_.original.Lines()) {
    if (!line.empty()) sources_.push_back(line);
  }
  opened_.original.Clear();  // the rows hold them now
  tabs_.clear();
  for (const auto& language : opened_.languages) {
    const int locale = LocaleIndexOf(language.id);
    // A language whose id is not a known locale, or that repeats an earlier id, gets no tab and is
    // therefore left out of BuildStore.
    if (locale < 0 || TabOfLanguage(language.id) >= 0) continue;
    tabs_.push_back(MakeTab(locales_[static_cast<std::size_t>(locale)]));
  }
  firstVisible_ = 0;
  selected_ = tabs_.empty() ? -1 : 0;
  modified_ = false;
}

int LanguageDesign::RowOf(std::u16string_view source) const {
  const auto it = std::lower_bound(
      sources_.begin(), sources_.end(), source,
      [](const std::u16string& a, std::u16string_view b) { return std::u16string_view(a) < b; });
  if (it == sources_.end() || *it != source) return -1;
  return static_cast<int>(it - sources_.begin());
}

int LanguageDesign::TabOfLanguage(std::u16string_view id) const {
  for (std::size_t i = 0; i < tabs_.size(); ++i) {
    if (tabs_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

bool LanguageDesign::Select(int index) {
  if (index < 0 || index >= TabCount()) return false;
  selected_ = index;
  // The page moves only as far as needed, so that the selected tab becomes its first or its last
  // tab.
  if (selected_ < firstVisible_) firstVisible_ = selected_;
  if (selected_ >= firstVisible_ + kVisibleTabs) firstVisible_ = selected_ - kVisibleTabs + 1;
  return true;
}

int LanguageDesign::VisibleCount() const {
  // Fewer than a page when the tabs run out before the page ends.
  return std::min(kVisibleTabs, TabCount() - firstVisible_);
}

bool LanguageDesign::NextPage() {
  // Moves by one tab, not a whole page, and stops once the last tab is shown.
  if (TabCount() - firstVisible_ <= kVisibleTabs) return false;
  ++firstVisible_;
  KeepSelectionVisible();
  return true;
}

bool LanguageDesign::PrevPage() {
  if (firstVisible_ <= 0) return false;
  --firstVisible_;
  KeepSelectionVisible();
  return true;
}

void LanguageDesign::KeepSelectionVisible() {
  // No page may start so late that fewer tabs are shown than there are to show.
  firstVisible_ = std::max(0, std::min(firstVisible_, TabCount() - kVisibleTabs));
  if (selected_ < 0) return;
  // Paging drags the selection along: a selected tab scrolled off the page becomes the nearest
  // visible one.
  selected_ = std::clamp(selected_, firstVisible_, firstVisible_ + VisibleCount() - 1);
}

int LanguageDesign::AddLanguage(int localeIndex) {
  if (localeIndex < 0 || localeIndex >= static_cast<int>(locales_.size())) return -1;
  const LocaleEntry& locale = locales_[static_cast<std::size_t>(localeIndex)];
  // A locale that already has a tab is only selected, and modified_ stays as it was.
  int tab = TabOfLanguage(locale.id);
  if (tab < 0) {
    tabs_.push_back(MakeTab(locale));
    tab = TabCount() - 1;
    modified_ = true;
  }
  Select(tab);
  return tab;
}

bool LanguageDesign::DeleteLanguage() {
  if (selected_ < 0) return false;
  const int removed = selected_;
  tabs_.erase(tabs_.begin() + removed);
  modified_ = true;
  // The tab before the removed one is chosen, or the new first tab when tab 0 was removed;
  // removing tab 0 of 3 selects what was tab 1.
  selected_ = tabs_.empty() ? -1 : std::max(0, removed - 1);
  // Pulls the page back within the shorter list, and this may move the selection onto a visible
  // tab.
  KeepSelectionVisible();
  if (selected_ >= 0) Select(selected_);
  return true;
}

bool LanguageDesign::Storable(std::u16string_view text) {
  // Only CR LF is refused: the store ends its lines with it, so a text holding one would come back
  // from a reload as two lines. A lone CR or LF passes.
  return text.find(u"\r\n") == std::u16string_view::npos;
}

bool LanguageDesign::AddSourceText(std::u16string_view text) {
  // Empty texts are refused as in Open, and duplicates too, since each source is one row.
  if (text.empty() || !Storable(text) || RowOf(text) >= 0) return false;
  const auto at = std::lower_bound(
      sources_.begin(), sources_.end(), text,
      [](const std::u16string& a, std::u16string_view b) { return std::u16string_view(a) < b; });
  const auto row = at - sources_.begin();
  const std::u16string source(text);
  sources_.insert(at, source);
  // Every tab gets a cell at the same row, so cells stay aligned with sources_; it starts from the
  // opened store's translation, or from the source itself.
  for (auto& tab : tabs_) tab.cells.insert(tab.cells.begin() + row, InitialCell(tab.id, source));
  modified_ = true;
  return true;
}

bool LanguageDesign::DeleteSourceText(int row) {
  if (row < 0 || row >= RowCount()) return false;
  sources_.erase(sources_.begin() + row);
  for (auto& tab : tabs_) tab.cells.erase(tab.cells.begin() + row);
  modified_ = true;
  return true;
}

bool LanguageDesign::SetTranslation(int tab, int row, std::u16string text) {
  if (tab < 0 || tab >= TabCount() || row < 0 || row >= RowCount()) return false;
  if (!Storable(text)) return false;
  auto& cell = tabs_[static_cast<std::size_t>(tab)].cells[static_cast<std::size_t>(row)];
  // An unchanged text counts as success without marking the design modified.
  if (cell == text) return true;
  cell = std::move(text);
  modified_ = true;
  return true;
}

const std::u16string& LanguageDesign::Translation(int tab, int row) const {
  if (tab < 0 || tab >= TabCount() || row < 0 || row >= RowCount()) return kNoText;
  return tabs_[static_cast<std::size_t>(tab)].cells[static_cast<std::size_t>(row)];
}

std::u16string LanguageDesign::TextList() const {
  std::u16string text;
  if (selected_ < 0) return text;
  const auto& cells = tabs_[static_cast<std::size_t>(selected_)].cells;
  // Each row is written as source=cell, and an untranslated cell holds its source, so every line
  // has a value.
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    text += sources_[i];
    text += u'=';
    text += cells[i];
    text += u"\r\n";
  }
  return text;
}

bool LanguageDesign::SetTextList(std::u16string_view lines) {
  if (selected_ < 0) return false;
  std::unordered_map<std::u16string, std::u16string> values;
  std::vector<std::u16string> sources;
  std::size_t start = 0;
  // `<=` also reads a last line that has no line end; a text that ends in a line end yields a
  // final empty line, which is skipped because it has no name.
  while (start <= lines.size()) {
    std::size_t end = lines.find(u'\n', start);
    if (end == std::u16string_view::npos) end = lines.size();
    std::u16string_view line = lines.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    start = end + 1;
    const std::size_t eq = line.find(u'=');
    // With no "=", the whole line is the name and the value stays empty, so a line "Open" keeps
    // "Open" as its own translation.
    std::u16string name(line.substr(0, eq));
    if (name.empty()) continue;
    // A repeated name keeps its first value, as a lookup finds the first line of a name.
    if (values.count(name) == 0) {
      values.emplace(name, eq == std::u16string_view::npos ? std::u16string()
                                                           : std::u16string(line.substr(eq + 1)));
      sources.push_back(std::move(name));
    }
  }
  std::sort(sources.begin(), sources.end());
  // Rows missing from the list are removed from every tab and new rows are added to every tab; for
  // rows that stay, the other tabs keep their cells.
  ReplaceSources(std::move(sources));
  auto& tab = tabs_[static_cast<std::size_t>(selected_)];
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    const auto& value = values[sources_[i]];
    // An empty value stands for the source itself, as in InitialCell.
    tab.cells[i] = value.empty() ? sources_[i] : value;
  }
  modified_ = true;
  return true;
}

void LanguageDesign::ReplaceSources(std::vector<std::u16string> sources) {
  for (auto& tab : tabs_) {
    std::unordered_map<std::u16string, std::u16string> kept;
    // Cells are moved out keyed by their source, so a row keeps its cell whatever its new index.
    for (std::size_t i = 0; i < sources_.size(); ++i) kept[sources_[i]] = std::move(tab.cells[i]);
    std::vector<std::u16string> cells;
    cells.reserve(sources.size());
    for (const auto& source : sources) {
      const auto it = kept.find(source);
      cells.push_back(it != kept.end() ? std::move(it->second) : InitialCell(tab.id, source));
    }
    tab.cells = std::move(cells);
  }
  sources_ = std::move(sources);
}

StoreContent LanguageDesign::BuildStore() const {
  StoreContent store;
  for (const auto& source : sources_) store.original.Add(source);
  for (const auto& tab : tabs_) {
    Language language{tab.id, {}};
    for (std::size_t i = 0; i < sources_.size(); ++i) {
      // An empty cell writes no line for that row; a cell equal to its source is still written, as
      // source=source.
      if (!tab.cells[i].empty()) language.translations.Add(sources_[i] + u"=" + tab.cells[i]);
    }
    store.languages.push_back(std::move(language));
  }
  return store;
}

DesignTab LanguageDesign::MakeTab(const LocaleEntry& locale) const {
  DesignTab tab{locale.id, locale.name, {}};
  tab.cells.reserve(sources_.size());
  for (const auto& source : sources_) tab.cells.push_back(InitialCell(locale.id, source));
  return tab;
}

std::u16string LanguageDesign::InitialCell(std::u16string_view id,
                                           const std::u16string& source) const {
  // Seeds from the languages as they were opened, not from later edits; a tab for a language the
  // opened store lacks starts with every cell equal to its source.
  const Language* language = FindLanguage(opened_, id);
  if (!language) return source;
  std::u16string value = language->translations.Value(source);
  return value.empty() ? source : value;
}

std::vector<PoMessage> ExportMessages(const LanguageDesign& design, int tab) {
  std::vector<PoMessage> messages;
  if (tab < 0 || tab >= design.TabCount()) return messages;
  messages.reserve(design.Sources().size());
  for (int row = 0; row < design.RowCount(); ++row) {
    const auto& source = design.Sources()[static_cast<std::size_t>(row)];
    const auto& cell = design.Translation(tab, row);
    // A cell equal to its source is exported with an empty translation, whether it was never
    // translated or was set to the source text.
    messages.push_back(PoMessage{source, cell == source ? std::u16string() : cell, false});
  }
  return messages;
}

PoImportCounts ImportMessages(LanguageDesign& design, int tab,
                              const std::vector<PoMessage>& messages) {
  PoImportCounts counts;
  if (tab < 0 || tab >= design.TabCount()) return counts;
  for (const auto& message : messages) {
    if (message.source.empty()) continue;
    if (!LanguageDesign::Storable(message.source) ||
        !LanguageDesign::Storable(message.translation)) {
      ++counts.unstorable;
      continue;
    }
    // A new source adds a row to every tab and is counted even when its translation is then
    // skipped.
    if (design.AddSourceText(message.source)) ++counts.addedSources;
    // An empty translation leaves the cell as InitialCell seeded it.
    if (message.translation.empty()) continue;
    if (message.fuzzy) {
      ++counts.fuzzySkipped;
      continue;
    }
    // RowOf finds the row whether the source was just added or already present; SetTranslation
    // also counts an unchanged cell as translated.
    if (design.SetTranslation(tab, design.RowOf(message.source), message.translation)) {
      ++counts.translated;
    }
  }
  return counts;
}

}  // namespace lang
