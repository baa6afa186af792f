#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "lang/dictionary.h"
#include "lang/string_list.h"

namespace {

lang::StringList List(std::u16string_view text) {
  lang::StringList list;
  list.SetText(text);
  return list;
}

// A label as a drawn scene keeps it: it shows a text and, when told, passes what it shows
// through TranslateText again.
class Label : public lang::Translatable {
 public:
  explicit Label(std::u16string source) : text(lang::TranslateText(source)) {
    lang::RegisterTranslatable(*this);
  }
  ~Label() override = default;
  void Retranslate() override {
    ++calls;
    text = lang::TranslateText(text);
  }
  std::u16string text;
  int calls = 0;
};

class Dictionary : public ::testing::Test {
 protected:
  void SetUp() override { lang::RemoveDictionary(); }
  void TearDown() override { lang::RemoveDictionary(); }
};

TEST_F(Dictionary, ForwardLookupRules) {
  EXPECT_EQ(lang::TranslateText(u"Exit"), u"Exit");  // no dictionary: the text itself
  lang::InstallDictionary(List(u"Gaming Mouse Driver=Treiber\r\n=leer\r\nBlank=\r\nOK=确定\r\n"));
  struct Case {
    std::u16string text, expected;
  };
  const Case cases[] = {
      {u"", u""},                                        // even though "" is mapped
      {u"OK", u"确定"},                                  // mapped
      {u"GAMING MOUSE DRIVER", u"GAMING MOUSE DRIVER"},  // names compare case-sensitively
      {u"Gaming Mouse Driver", u"Treiber"},
      {u"Blank", u"Blank"},      // an empty translation gives the text
      {u"Unknown", u"Unknown"},  // no line
      {u"确定", u"确定"},        // forward lookup does not run backwards
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(lang::TranslateText(cases[i].text), cases[i].expected) << "case " << i;
  }
}

TEST_F(Dictionary, RegisteredObjectsReturnToTheirSourceTextsBeforeEachNewDictionary) {
  Label ok(u"OK");
  Label title(u"Title");
  lang::InstallDictionary(List(u"OK=确定\r\nTitle=标题\r\n"));
  EXPECT_EQ(ok.text, u"确定");
  EXPECT_EQ(title.text, u"标题");

  // The next language maps "OK" only: the title must not stay Chinese.
  lang::InstallDictionary(List(u"OK=Okay\r\n"));
  EXPECT_EQ(ok.text, u"Okay");
  EXPECT_EQ(title.text, u"Title");

  lang::RemoveDictionary();
  EXPECT_FALSE(lang::HasDictionary());
  EXPECT_EQ(ok.text, u"OK");
  EXPECT_EQ(lang::TranslateText(u"OK"), u"OK");
  const int calls = ok.calls;
  lang::RemoveDictionary();  // none in effect: nobody is told
  EXPECT_EQ(ok.calls, calls);
}

TEST_F(Dictionary, NotificationListHoldsEachObjectOnceAndForgetsDestroyedOnes) {
  Label a(u"a");
  lang::RegisterTranslatable(a);  // a second registration does nothing
  { Label gone(u"gone"); }        // leaves the list by itself
  lang::InstallDictionary(List(u"a=A\r\n"));
  EXPECT_EQ(a.calls, 1);
  lang::UnregisterTranslatable(a);
  lang::InstallDictionary(List(u"a=B\r\n"));
  EXPECT_EQ(a.calls, 1);
}

// One object removing another while being told must not make the other be told afterwards.
TEST_F(Dictionary, ObjectsMayLeaveTheListWhileItIsBeingNotified) {
  struct Remover : lang::Translatable {
    lang::Translatable* victim = nullptr;
    void Retranslate() override { lang::UnregisterTranslatable(*victim); }
  } remover;
  Label victim(u"x");
  remover.victim = &victim;
  lang::RegisterTranslatable(remover);
  lang::UnregisterTranslatable(victim);
  lang::RegisterTranslatable(victim);  // now after the remover
  lang::InstallDictionary(List(u"x=y\r\n"));
  EXPECT_EQ(victim.calls, 0);
  lang::UnregisterTranslatable(remover);
}

TEST_F(Dictionary, CollectorGathersEveryNonEmptyTextOfItsScope) {
  lang::TranslateText(u"before");
  lang::TextCollector outer;
  lang::TranslateText(u"Exit");
  {
    lang::TextCollector inner;
    lang::TranslateText(u"OK");
    lang::TranslateText(u"");
    EXPECT_EQ(inner.Texts().Lines(), std::vector<std::u16string>{u"OK"});
  }
  lang::TranslateText(u"About");
  EXPECT_EQ(outer.Texts().Lines(), (std::vector<std::u16string>{u"About", u"Exit"}));
}

}  // namespace
