// The monitor's language follows the profile manager's choice by position in the language list.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../lang/fake_platform.h"
#include "app/language_choice.h"
#include "lang/dictionary.h"
#include "lang/ui_language.h"

namespace {

using lang::TuiLanguage;

class LanguageChoice : public ::testing::Test {
 protected:
  void TearDown() override { lang::RemoveDictionary(); }

  // A component holding the given languages (each translates "Exit" as "Exit <id>").
  std::unique_ptr<TuiLanguage> Make(const std::vector<std::u16string>& ids) {
    std::vector<std::pair<std::u16string, std::u16string>> langs;
    for (const auto& id : ids) langs.push_back({id, u"Exit=Exit " + id + u"\r\n"});
    platform_->embedded =
        ids.empty() ? std::vector<std::uint8_t>{} : langtest::MakeStore(u"Exit\r\n", langs);
    auto language = std::make_unique<TuiLanguage>(nullptr, platform_);
    language->OnLanguageChanged = [this](auto&, auto&, auto&) { ++changes_; };
    return language;
  }

  std::shared_ptr<langtest::FakePlatform> platform_ = std::make_shared<langtest::FakePlatform>();
  int changes_ = 0;
};

TEST_F(LanguageChoice, SelectsTheLanguageAtTheChosenPositionAndKeepsItWhileUnchanged) {
  auto language = Make({u"CH", u"US"});
  struct Step {
    std::optional<int> chosen;
    std::u16string lang;
    std::u16string exit;  // TranslateText("Exit") afterwards
    int changes;          // selections so far
  };
  const Step steps[] = {
      {1, u"US", u"Exit US", 1},
      {1, u"US", u"Exit US", 1},  // already there: nothing is selected again
      {0, u"CH", u"Exit CH", 2},
      {std::nullopt, u"CH", u"Exit CH", 2},  // no profile manager: left as it is
      {7, u"", u"Exit CH", 3},               // outside the list: the translations in effect stay
      {1, u"US", u"Exit US", 4},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.chosen.value_or(-100));
    app::FollowLanguageChoice(*language, s.chosen);
    EXPECT_EQ(language->Lang(), s.lang);
    EXPECT_EQ(lang::TranslateText(u"Exit"), s.exit);
    EXPECT_EQ(changes_, s.changes);
  }
}

TEST_F(LanguageChoice, OneLanguageOrNoneEndsOnTheFallbackId) {
  for (const auto& ids : {std::vector<std::u16string>{}, std::vector<std::u16string>{u"CH"}}) {
    SCOPED_TRACE(ids.size());
    auto language = Make(ids);
    for (std::optional<int> chosen :
         {std::optional<int>(0), std::optional<int>(3), std::optional<int>()}) {
      app::FollowLanguageChoice(*language, chosen);
      EXPECT_EQ(language->Lang(), app::kFallbackLanguageId);
    }
  }
}

}  // namespace
