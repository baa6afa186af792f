#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "lang/component.h"
#include "lang/dictionary.h"
#include "lang/os_language.h"
#include "lang/ui_language.h"

namespace {

using lang::Component;
using lang::ComponentKind;
using lang::TuiLanguage;

// The program's own store: languages CH and US, in this order.
std::vector<std::uint8_t> EmbeddedStore() {
  return langtest::MakeStore(u"About\r\nExit\r\nOK\r\n",
                             {{u"CH", u"About=关于\r\nExit=退出\r\nOK=确定\r\n"},
                              {u"US", u"About=About\r\nExit=Quit\r\nOK=OK\r\n"}});
}

class Language : public ::testing::Test {
 protected:
  Language() { platform->embedded = EmbeddedStore(); }
  void TearDown() override { lang::RemoveDictionary(); }

  std::shared_ptr<langtest::FakePlatform> platform = std::make_shared<langtest::FakePlatform>();
  Component form{u"TZEZURAZMAIN", u"ZEZURAZMAIN", nullptr, ComponentKind::kForm};
};

TEST_F(Language, LocalFileLanguagesComeFirstThenTheProgramsOwn) {
  platform->WriteLocalFile(langtest::MakeStore(
      u"Local only\r\n", {{u"CH", u"Exit=local exit\r\n"}, {u"US", u"Exit=local quit\r\n"}}));
  TuiLanguage language(&form, platform);
  ASSERT_EQ(language.LanguageCount(), 4);
  EXPECT_EQ(language.GetLanguageShortIDByIndex(2), u"CH");
  EXPECT_EQ(language.Resources()[2].translations.Value(u"Exit"), u"退出");  // the program's CH
  EXPECT_EQ(language.Original().Lines(), (std::vector<std::u16string>{u"About", u"Exit", u"OK"}));
  // Lookups take the first of a repeated id: the local file's.
  language.SetLang(u"CH");
  EXPECT_EQ(lang::TranslateText(u"Exit"), u"local exit");
  EXPECT_TRUE(platform->traces.empty());
}

TEST_F(Language, AnUnreadableLocalFileIsTracedAndSkipped) {
  const std::vector<std::vector<std::uint8_t>> broken = {
      {},                                    // empty file
      {0x10, 0, 0, 0, 'a', 0},               // texts longer than the file
      {0xFF, 0xFF, 0xFF, 0xFF},              // negative count
      {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},  // two billion languages that are not there
  };
  for (const auto& bytes : broken) {
    SCOPED_TRACE(bytes.size());
    platform->traces.clear();
    platform->WriteLocalFile(bytes);
    TuiLanguage language(&form, platform);
    EXPECT_EQ(language.LanguageCount(), 2);
    EXPECT_EQ(language.GetLanguageShortIDByIndex(0), u"CH");
    EXPECT_EQ(platform->traces.size(), 1u);
  }
}

TEST_F(Language, IndexAndIdLookupsAtTheirBounds) {
  TuiLanguage language(&form, platform);
  EXPECT_EQ(language.GetLanguageShortIDByIndex(-1), u"");
  EXPECT_EQ(language.GetLanguageShortIDByIndex(0), u"CH");
  EXPECT_EQ(language.GetLanguageShortIDByIndex(1), u"US");
  EXPECT_EQ(language.GetLanguageShortIDByIndex(2), u"");
  EXPECT_EQ(language.GetLanguageIndexByShortID(u"US"), 1);
  EXPECT_EQ(language.GetLanguageIndexByShortID(u"us"), -1);
  EXPECT_EQ(language.GetLanguageIndexByShortID(u""), -1);
  EXPECT_EQ(language.GetLanguageLongNameByShortID(u"0409"), u"English (United States)");
  EXPECT_EQ(language.GetLanguageLongNameByLangID(0x0804), u"Chinese (Simplified, PRC)");
  EXPECT_EQ(language.GetLanguageLongNameByShortID(u"CH"), u"");
}

TEST_F(Language, SelectingLanguages) {
  TuiLanguage language(&form, platform);
  std::vector<std::pair<std::u16string, std::u16string>> changes;
  language.OnLanguageChanged = [&](Component& sender, const std::u16string& id,
                                   const std::u16string& longName) {
    EXPECT_EQ(&sender, &language);
    changes.emplace_back(id, longName);
  };
  EXPECT_EQ(language.Lang(), u"");
  language.SetLang(u"CH");
  EXPECT_EQ(lang::TranslateText(u"Exit"), u"退出");
  language.SetLang(u"XX");  // unknown: the Chinese texts stay
  EXPECT_EQ(language.Lang(), u"XX");
  EXPECT_EQ(lang::TranslateText(u"Exit"), u"退出");
  language.SetLang(u"0409");  // a locale id, but no such language in the store
  EXPECT_EQ(lang::TranslateText(u"Exit"), u"退出");
  language.SetLang(u"en");  // removes the dictionary
  EXPECT_FALSE(lang::HasDictionary());
  EXPECT_EQ(lang::TranslateText(u"Exit"), u"Exit");
  language.SetLang(u"US");
  EXPECT_EQ(lang::TranslateText(u"Exit"), u"Quit");
  EXPECT_EQ(changes, (std::vector<std::pair<std::u16string, std::u16string>>{
                         {u"CH", u""},
                         {u"XX", u""},
                         {u"0409", u"English (United States)"},
                         {u"en", u""},
                         {u"US", u""}}));
}

TEST_F(Language, OperatingSystemLanguageAtLoadAndOnRequest) {
  // Ids compare exactly: an English system does not pick "US".
  {
    TuiLanguage language(&form, platform);
    EXPECT_EQ(language.SelectedLang(), u"en");
    EXPECT_FALSE(lang::HasDictionary());
  }
  platform->embedded = langtest::MakeStore(u"Exit\r\n", {{u"de", u"Exit=Beenden\r\n"}});
  platform->languageAbbreviation = u"DEU";
  platform->langId = 0x0407;
  TuiLanguage language(&form, platform);
  EXPECT_EQ(lang::TranslateText(u"Exit"), u"Beenden");  // installed at load
  EXPECT_EQ(language.Lang(), u"");                      // but not selected through Lang
  EXPECT_EQ(language.GetOSDefaultLang(), u"0407");
  language.SetAutoSelect(true);
  EXPECT_EQ(language.Lang(), u"de");
}

TEST(OperatingSystemLanguage, FromTheUserLocalesAbbreviations) {
  struct Case {
    std::u16string language, country, expected;
  };
  const Case cases[] = {
      {u"ENU", u"USA", u"en_US"}, {u"PTG", u"PRT", u"pt_PT"},  // not "PR"
      {u"PTB", u"BRA", u"pt_BR"}, {u"CHS", u"CHN", u"ch_CH"}, {u"", u"", u"_"},
  };
  langtest::FakePlatform platform;
  for (const auto& c : cases) {
    platform.languageAbbreviation = c.language;
    platform.countryAbbreviation = c.country;
    EXPECT_EQ(lang::OperatingSystemLanguage(platform).full, c.expected);
  }
  EXPECT_EQ(lang::HexLangId(0x040A), u"040A");
  EXPECT_EQ(lang::HexLangId(0x0009), u"0009");
}

// A window with an ordinary label, a panel holding a button, a menu item (left to the window),
// a component of a custom class, a scene whose objects translate themselves, and a component
// without text properties.
class Walk : public Language {
 protected:
  Walk() {
    label.AddProperty(u"Caption", u"Exit");
    label.AddProperty(u"Hint", u"About");
    button.AddProperty(u"Caption", u"OK");
    menuItem.AddProperty(u"Caption", u"About");
    custom.AddProperty(u"Caption", u"OK");
    sceneText.AddProperty(u"Caption", u"OK");
  }

  TuiLanguage language{&form, platform};
  Component label{u"TLabel", u"Label1", &form};
  Component panel{u"TPanel", u"Panel1", &form};
  Component button{u"TButton", u"BtnOK", &panel};
  Component menuItem{u"TMenuItem", u"Exit1", &form};
  Component custom{u"TFancy", u"Fancy1", &form};
  Component scene{u"TvgScene", u"vgScene1", &form, ComponentKind::kScene};
  Component sceneText{u"TvgText", u"Text1", &scene};
  Component plain{u"TTimer", u"Timer1", &form};
};

TEST_F(Walk, TranslatesCaptionsAndHintsOfOrdinaryAndNestedComponents) {
  int customCalls = 0;
  language.SetCustomClassList({u"TFancy"});
  language.OnCustomTranslate = [&](Component& c, lang::StringList&,
                                   std::vector<const Component*>& visited,
                                   const std::u16string& baseName, bool translate) {
    ++customCalls;
    EXPECT_EQ(&c, &custom);
    EXPECT_EQ(baseName, u"TZEZURAZMAIN");
    EXPECT_TRUE(translate);
    EXPECT_EQ(visited.front(), &form);
  };
  language.SetLang(u"CH");
  EXPECT_EQ(label.Property(u"Caption"), u"退出");
  EXPECT_EQ(label.Property(u"Hint"), u"关于");
  EXPECT_EQ(button.Property(u"Caption"), u"确定");     // nested
  EXPECT_EQ(menuItem.Property(u"Caption"), u"About");  // special class: left to the window
  EXPECT_EQ(custom.Property(u"Caption"), u"OK");       // handed to the event instead
  EXPECT_EQ(sceneText.Property(u"Caption"), u"OK");    // the scene is not entered
  EXPECT_FALSE(plain.Property(u"Caption"));
  EXPECT_EQ(customCalls, 1);

  // The walk translates what is shown now: another language maps only its own texts.
  language.SetLang(u"US");
  EXPECT_EQ(label.Property(u"Caption"), u"退出");
}

TEST_F(Walk, CollectsWithoutWritingWhenAsked) {
  language.SetCustomClassList({u"TFancy"});  // no handler: skipped
  lang::InstallDictionary(language.Resources()[0].translations);
  lang::StringList texts;
  language.TranslateComponent(form, texts, false);
  EXPECT_EQ(texts.Lines(), (std::vector<std::u16string>{u"About", u"Exit", u"OK"}));
  EXPECT_EQ(label.Property(u"Caption"), u"Exit");
  EXPECT_EQ(button.Property(u"Caption"), u"OK");
}

TEST_F(Language, TranslatedWindowsLeaveTheListWithTheirComponentOrTheirWindow) {
  const int before = TuiLanguage::uiParentFormCount();
  auto first = std::make_unique<TuiLanguage>(&form, platform);
  Component unownedOwner(u"TPanel", u"Panel1", nullptr);
  TuiLanguage notOnAForm(&unownedOwner, platform);
  EXPECT_EQ(TuiLanguage::uiParentFormCount(), before + 1);
  first.reset();
  EXPECT_EQ(TuiLanguage::uiParentFormCount(), before);

  // A window that goes before its language component takes itself off the list, so that the
  // next language change does not walk it.
  auto window =
      std::make_unique<Component>(u"TAboutForm", u"AboutForm", nullptr, ComponentKind::kForm);
  TuiLanguage language(window.get(), platform);
  EXPECT_EQ(TuiLanguage::uiParentFormCount(), before + 1);
  window.reset();
  EXPECT_EQ(TuiLanguage::uiParentFormCount(), before);
  EXPECT_EQ(language.Owner(), nullptr);
  language.SetLang(u"CH");
}

}  // namespace
