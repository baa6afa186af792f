#include "lang/tool/design_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lang::LanguageDesign;
using lang::LocaleEntry;
using lang::StoreContent;

const std::vector<LocaleEntry> kLocales = {
    {u"0407", u"German (Germany)"},    {u"0409", u"English (United States)"},
    {u"0804", u"Chinese (PRC)"},       {u"040C", u"French (France)"},
    {u"0410", u"Italian (Italy)"},     {u"0411", u"Japanese (Japan)"},
    {u"0412", u"Korean (Korea)"},      {u"0413", u"Dutch (Netherlands)"},
    {u"0414", u"Norwegian"},           {u"0415", u"Polish (Poland)"},
    {u"0416", u"Portuguese (Brazil)"}, {u"0419", u"Russian (Russia)"},
    {u"0407", u"German, again"},  // a repeated id keeps its first entry
};

StoreContent Store(std::u16string original,
                   std::vector<std::pair<std::u16string, std::u16string>> langs) {
  StoreContent store;
  store.original.SetText(original);
  for (auto& [id, lines] : langs) {
    lang::Language language{id, {}};
    language.translations.SetText(lines);
    store.languages.push_back(std::move(language));
  }
  return store;
}

std::vector<std::u16string> TabIds(const LanguageDesign& d) {
  std::vector<std::u16string> ids;
  for (int i = 0; i < d.TabCount(); ++i) ids.push_back(d.Tab(i).id);
  return ids;
}

TEST(LanguageDesign, OpeningMakesATabPerLocaleLanguageOnly) {
  struct Case {
    const char* what;
    StoreContent store;
    std::vector<std::u16string> tabs;
  };
  const Case cases[] = {
      {"ids that are no locale ids", Store(u"Exit", {{u"CH", u"Exit=X"}, {u"US", u""}}), {}},
      {"locale ids in store order, a repeat once",
       Store(u"Exit", {{u"0409", u""}, {u"CH", u""}, {u"0407", u""}, {u"0409", u"Exit=Y"}}),
       {u"0409", u"0407"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LanguageDesign d(kLocales);
    d.Open(c.store);
    EXPECT_EQ(TabIds(d), c.tabs);
    EXPECT_EQ(d.Selected(), c.tabs.empty() ? -1 : 0);
    // Saving rebuilds the languages from the tabs alone: "CH" and "US" leave the store.
    const StoreContent saved = d.BuildStore();
    EXPECT_EQ(saved.original, c.store.original);
    ASSERT_EQ(saved.languages.size(), c.tabs.size());
  }
}

TEST(LanguageDesign, CellsShowTheTranslationOrTheSourceAndSaveBack) {
  LanguageDesign d(kLocales);
  // The empty line is no row: it would otherwise end the list that is saved.
  d.Open(Store(u"\r\nAbout\r\nExit\r\nOK", {{u"0407", u"Exit=Beenden\r\nOK="}}));
  ASSERT_EQ(d.TabCount(), 1);
  EXPECT_EQ(d.Sources(), (std::vector<std::u16string>{u"About", u"Exit", u"OK"}));
  EXPECT_EQ(d.Tab(0).caption, u"German (Germany)");
  EXPECT_EQ(d.Tab(0).cells, (std::vector<std::u16string>{u"About", u"Beenden", u"OK"}));
  EXPECT_FALSE(d.Modified());

  ASSERT_TRUE(d.SetTranslation(0, 0, u"\u00dcber"));
  EXPECT_FALSE(d.SetTranslation(0, 3, u"x"));
  EXPECT_FALSE(d.SetTranslation(1, 0, u"x"));
  ASSERT_TRUE(d.SetTranslation(0, 2, u""));
  EXPECT_TRUE(d.Modified());
  const StoreContent saved = d.BuildStore();
  ASSERT_EQ(saved.languages.size(), 1u);
  EXPECT_EQ(saved.languages[0].id, u"0407");
  // An emptied cell writes no line.
  EXPECT_EQ(saved.languages[0].translations.Text(), u"About=\u00dcber\r\nExit=Beenden\r\n");
  EXPECT_EQ(saved.original.Text(), u"About\r\nExit\r\nOK\r\n");
}

TEST(LanguageDesign, AddingALanguageThatHasATabOnlySelectsIt) {
  LanguageDesign d(kLocales);
  d.Open(Store(u"Exit", {{u"0407", u"Exit=Beenden"}, {u"0409", u""}}));
  d.SetTranslation(0, 0, u"Ende");
  d.MarkSaved();
  ASSERT_EQ(d.Selected(), 0);
  EXPECT_EQ(d.AddLanguage(d.LocaleIndexOf(u"0409")), 1);
  EXPECT_EQ(d.AddLanguage(d.LocaleIndexOf(u"0407")), 0);
  EXPECT_EQ(d.Selected(), 0);
  EXPECT_EQ(d.TabCount(), 2);
  EXPECT_EQ(d.Translation(0, 0), u"Ende");  // the tab is kept as edited
  EXPECT_FALSE(d.Modified());
  EXPECT_EQ(d.AddLanguage(-1), -1);
  EXPECT_EQ(d.AddLanguage(static_cast<int>(d.Locales().size())), -1);
  EXPECT_EQ(d.Locales().size(), kLocales.size() - 1);

  // A new tab takes the opened store's translations when it had that language.
  LanguageDesign e(kLocales);
  e.Open(Store(u"Exit", {{u"040C", u"Exit=Quitter"}, {u"CH", u"Exit=X"}}));
  e.DeleteLanguage();
  const int tab = e.AddLanguage(e.LocaleIndexOf(u"040C"));
  EXPECT_EQ(e.Translation(tab, 0), u"Quitter");
  EXPECT_EQ(e.Translation(e.AddLanguage(e.LocaleIndexOf(u"0411")), 0), u"Exit");
}

TEST(LanguageDesign, TwelveTabsPageToAStartOfFourAndNoFurther) {
  LanguageDesign d(kLocales);
  d.Open(Store(u"Exit", {}));
  for (int i = 0; i < 12; ++i) d.AddLanguage(i);
  ASSERT_EQ(d.TabCount(), 12);
  // Adding selects each new tab, and the page follows the selection.
  EXPECT_EQ(d.Selected(), 11);
  EXPECT_EQ(d.FirstVisible(), 4);
  while (d.PrevPage()) {
  }
  EXPECT_EQ(d.FirstVisible(), 0);
  EXPECT_EQ(d.Selected(), 7);  // paged out of view: the nearest shown tab
  std::vector<int> starts;
  while (d.NextPage()) starts.push_back(d.FirstVisible());
  EXPECT_EQ(starts, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(d.VisibleCount(), 8);

  // Deleting the last tabs pulls the page back so that eight stay shown.
  d.Select(11);
  d.DeleteLanguage();
  EXPECT_EQ(d.Selected(), 10);
  EXPECT_EQ(d.FirstVisible(), 3);
  while (d.TabCount() > 1) d.DeleteLanguage();
  EXPECT_EQ(d.FirstVisible(), 0);
  EXPECT_FALSE(d.NextPage());
  EXPECT_TRUE(d.DeleteLanguage());
  EXPECT_EQ(d.Selected(), -1);
  EXPECT_FALSE(d.DeleteLanguage());
}

TEST(LanguageDesign, DeletingALanguageSelectsTheOneBeforeIt) {
  LanguageDesign d(kLocales);
  d.Open(Store(u"Exit", {{u"0407", u""}, {u"0409", u""}, {u"040C", u""}}));
  d.Select(1);
  ASSERT_TRUE(d.DeleteLanguage());
  EXPECT_EQ(TabIds(d), (std::vector<std::u16string>{u"0407", u"040C"}));
  EXPECT_EQ(d.Selected(), 0);
  ASSERT_TRUE(d.DeleteLanguage());
  EXPECT_EQ(d.Selected(), 0);
  EXPECT_EQ(d.BuildStore().languages.size(), 1u);
}

TEST(LanguageDesign, SourceTextsAddAndDeleteInEveryTab) {
  LanguageDesign d(kLocales);
  d.Open(Store(u"About\r\nExit\r\nOK",
               {{u"0407", u"Exit=Beenden\r\nConfig=Einstellungen"}, {u"040C", u"OK=D'accord"}}));
  d.SetTranslation(1, 0, u"\u00c0 propos");  // typed, not saved yet

  // Deleting a row closes the gap in every tab.
  ASSERT_TRUE(d.DeleteSourceText(1));
  EXPECT_EQ(d.Sources(), (std::vector<std::u16string>{u"About", u"OK"}));
  EXPECT_EQ(d.Tab(0).cells, (std::vector<std::u16string>{u"About", u"OK"}));
  EXPECT_EQ(d.Tab(1).cells, (std::vector<std::u16string>{u"\u00c0 propos", u"D'accord"}));
  EXPECT_FALSE(d.DeleteSourceText(2));
  EXPECT_FALSE(d.DeleteSourceText(-1));

  // Adding one inserts it at its sorted place; typed cells stay, and a text the opened store
  // had translated comes with its translation.
  EXPECT_FALSE(d.AddSourceText(u""));
  EXPECT_FALSE(d.AddSourceText(u"OK"));
  ASSERT_TRUE(d.AddSourceText(u"Config"));
  EXPECT_EQ(d.Sources(), (std::vector<std::u16string>{u"About", u"Config", u"OK"}));
  EXPECT_EQ(d.Tab(0).cells, (std::vector<std::u16string>{u"About", u"Einstellungen", u"OK"}));
  EXPECT_EQ(d.Tab(1).cells,
            (std::vector<std::u16string>{u"\u00c0 propos", u"Config", u"D'accord"}));
  const auto saved = d.BuildStore();
  EXPECT_EQ(saved.original.Text(), u"About\r\nConfig\r\nOK\r\n");
  EXPECT_EQ(saved.languages[0].translations.Value(u"Exit"), u"");
}

TEST(LanguageDesign, TheTextListShowsAndReplacesTheSelectedLanguage) {
  LanguageDesign d(kLocales);
  d.Open(Store(u"About\r\nExit", {{u"0407", u"Exit=Beenden"}, {u"040C", u"Exit=Quitter"}}));
  EXPECT_EQ(d.TextList(), u"About=About\r\nExit=Beenden\r\n");
  // Saving the list unchanged changes nothing.
  ASSERT_TRUE(d.SetTextList(d.TextList()));
  EXPECT_EQ(d.Tab(0).cells, (std::vector<std::u16string>{u"About", u"Beenden"}));

  d.Select(1);
  ASSERT_TRUE(d.SetTextList(u"Exit=Sortir\nNew=Nouveau=!\r\n\r\n=no name\nBare\nExit=again"));
  // The names replace the source texts; the other tab keeps what remains and shows the rest as
  // its source.
  EXPECT_EQ(d.Sources(), (std::vector<std::u16string>{u"Bare", u"Exit", u"New"}));
  EXPECT_EQ(d.Tab(1).cells, (std::vector<std::u16string>{u"Bare", u"Sortir", u"Nouveau=!"}));
  EXPECT_EQ(d.Tab(0).cells, (std::vector<std::u16string>{u"Bare", u"Beenden", u"New"}));

  LanguageDesign none(kLocales);
  none.Open(Store(u"Exit", {{u"CH", u""}}));
  EXPECT_EQ(none.TextList(), u"");
  EXPECT_FALSE(none.SetTextList(u"A=B"));
  EXPECT_EQ(none.Sources(), (std::vector<std::u16string>{u"Exit"}));
}

TEST(LanguageDesign, PoMessagesExportAndImportByMsgid) {
  LanguageDesign d(kLocales);
  d.Open(Store(u"About\r\nExit", {{u"0407", u"Exit=Beenden"}, {u"0409", u""}}));
  const auto exported = lang::ExportMessages(d, 0);
  ASSERT_EQ(exported.size(), 2u);
  EXPECT_EQ(exported[0].translation, u"");  // only repeats its source: not translated
  EXPECT_EQ(exported[1].translation, u"Beenden");
  EXPECT_TRUE(lang::ExportMessages(d, 2).empty());

  const std::vector<lang::PoMessage> in = {
      {u"About", u"\u00dcber", false},
      {u"Exit", u"", false},         // empty: the cell stays
      {u"Config", u"Konfig", true},  // fuzzy: added as a source text, not translated
      {u"Zoom", u"Vergr\u00f6\u00dfern", false},
      {u"", u"header", false},
      {u"Two\r\nlines", u"x", false},  // would split into two store lines
      {u"Exit", u"A\r\nB", false},
  };
  const auto counts = lang::ImportMessages(d, 0, in);
  EXPECT_EQ(counts.addedSources, 2);
  EXPECT_EQ(counts.translated, 2);
  EXPECT_EQ(counts.fuzzySkipped, 1);
  EXPECT_EQ(counts.unstorable, 2);
  EXPECT_EQ(d.Sources(), (std::vector<std::u16string>{u"About", u"Config", u"Exit", u"Zoom"}));
  EXPECT_EQ(d.Tab(0).cells, (std::vector<std::u16string>{u"\u00dcber", u"Config", u"Beenden",
                                                         u"Vergr\u00f6\u00dfern"}));
  EXPECT_EQ(d.Tab(1).cells, (std::vector<std::u16string>{u"About", u"Config", u"Exit", u"Zoom"}));
}

}  // namespace
