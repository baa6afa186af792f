/*
 * Checks the Windows language layer against the running system: its locale table and user
 * abbreviations, the OS default language id, the store carried by this test executable, and how a
 * ui.local file in the program folder is merged with the embedded languages. The LocalFile fixture
 * writes that file for each test and deletes it, and removes the dictionary, in TearDown, so every
 * test starts from the embedded store alone.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "lang/dictionary.h"
#include "lang/os_language.h"
#include "lang/store.h"
#include "lang/win32_platform.h"
#include "win32/module_path.h"
#include "win32/wide.h"

namespace {

// Only locale 0409 has its name checked; every other locale is checked for the form of its id
// alone, four characters of 0-9 or uppercase A-F.
TEST(Win32LanguagePlatform, LocaleTableAndSystemLanguage) {
  lang::Win32LanguagePlatform platform;
  const auto locales = platform.SupportedLocales();
  ASSERT_FALSE(locales.empty());
  bool english = false;
  for (const auto& locale : locales) {
    ASSERT_EQ(locale.id.size(), 4u);
    for (const char16_t c : locale.id) {
      EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')) << win32::ToWide(locale.id);
    }
    if (locale.id == u"0409") {
      english = true;
      EXPECT_FALSE(locale.name.empty());
    }
  }
  EXPECT_TRUE(english);
  EXPECT_EQ(platform.UserLanguageAbbreviation().size(), 3u);
  EXPECT_FALSE(platform.UserCountryAbbreviation().empty());
  EXPECT_EQ(platform.ProgramFolder(), win32::FromWide(win32::ProgramFolder()));
}

TEST(Win32LanguagePlatform, OsDefaultLangIsFourUpperCaseHexDigits) {
  lang::Component form(u"TZEZURAZMAIN", u"ZEZURAZMAIN", nullptr, lang::ComponentKind::kForm);
  auto language = lang::CreateWin32Language(&form);
  const std::u16string id = language->GetOSDefaultLang();
  ASSERT_EQ(id.size(), 4u);
  for (const char16_t c : id) EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'));
  // Comparing with HexLangId of the numeric LANGID ties the string to the number, so a system
  // language of 0x0409 must come back as "0409".
  EXPECT_EQ(id, lang::HexLangId(::GetSystemDefaultLangID()));
  EXPECT_FALSE(language->GetLanguageLongNameByShortID(id).empty());
}

TEST(EmbeddedStore, ReadsTheStoreThisExecutableCarries) {
  const auto bytes = lang::LoadEmbeddedStoreBytes();
  lang::StoreContent store;
  ASSERT_EQ(lang::ReadStore(bytes.data(), bytes.size(), store), lang::StoreStatus::kOk);
  // The two embedded languages, in the order CH then US, are the ones the LocalFile tests below
  // count on.
  ASSERT_EQ(store.languages.size(), 2u);
  EXPECT_EQ(store.languages[0].id, u"CH");
  EXPECT_EQ(store.languages[1].id, u"US");
  EXPECT_EQ(store.languages[0].translations.Value(u"Exit"), u"退出");
}

// "ui.local" beside the program: its languages come first; a broken one never stops start-up.
class LocalFile : public ::testing::Test {
 protected:
  void TearDown() override {
    ::DeleteFileW(path.c_str());
    // Both the file and the dictionary are cleared so the next test sees neither.
    lang::RemoveDictionary();
  }
  void Write(const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(lang::WriteFileBytes(win32::FromWide(path), bytes));
  }
  const std::wstring path = win32::ProgramFolder() + L"ui.local";
  lang::Component form{u"TZEZURAZMAIN", u"ZEZURAZMAIN", nullptr, lang::ComponentKind::kForm};
};

TEST_F(LocalFile, LanguagesOfTheLocalFileComeBeforeTheEmbeddedOnes) {
  lang::StringList original;
  original.SetText(u"Exit\r\n");
  lang::Language ch{u"CH", {}}, us{u"US", {}};
  ch.translations.SetValue(u"Exit", u"local");
  Write(lang::WriteStore(original, {ch, us}));
  auto language = lang::CreateWin32Language(&form);
  // Two local languages plus the two embedded ones make four, with the local CH and US at 0 and 1
  // and the embedded CH at 2, so the same id appears twice in the list.
  ASSERT_EQ(language->LanguageCount(), 4);
  EXPECT_EQ(language->GetLanguageShortIDByIndex(2), u"CH");
  EXPECT_EQ(language->Resources()[2].translations.Value(u"Exit"), u"退出");
  // SetLang picks the first CH, the local one, whose Exit translation is "local" rather than the
  // embedded text.
  language->SetLang(u"CH");
  EXPECT_EQ(lang::TranslateText(u"Exit"), u"local");
}

TEST_F(LocalFile, ABrokenLocalFileLeavesTheEmbeddedLanguages) {
  // A header the store reader does not accept; start-up has to drop the file and keep just the
  // embedded two languages.
  Write({0x00, 0x00, 0x00, 0x40, 'x', 0});
  auto language = lang::CreateWin32Language(&form);
  EXPECT_EQ(language->LanguageCount(), 2);
  language->SetLang(u"CH");
  EXPECT_EQ(lang::TranslateText(u"About"), u"关于");
}

}  // namespace
