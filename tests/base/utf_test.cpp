#include "base/utf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Valid texts go both ways unchanged, whatever their plane.
TEST(Utf, ValidTextsRoundTrip) {
  const std::u16string texts[] = {u"", u"plain", u"Gr\u00FC\u00DFe", u"\u20AC \u4E2D",
                                  u"\U0001F5B1 mouse"};
  for (const auto& text : texts) {
    const auto utf8 = base::ToUtf8Strict(text);
    ASSERT_TRUE(utf8);
    EXPECT_EQ(base::ToUtf8(text), *utf8);
    EXPECT_EQ(base::FromUtf8Strict(*utf8), text);
    EXPECT_EQ(base::FromUtf8(*utf8), text);
  }
  EXPECT_EQ(base::FromUtf8Strict("\xF0\x9F\x96\xB1"), std::u16string(u"\U0001F5B1"));
}

TEST(Utf, StrictRefusesWhatLenientReplaces) {
  struct Utf16Case {
    std::u16string text;
    std::string lenient;
  };
  const Utf16Case utf16[] = {
      {std::u16string(1, u'\xD800'), "\xEF\xBF\xBD"},  // lone high surrogate at the end
      {std::u16string(u"\xDC00x"), "\xEF\xBF\xBDx"},   // lone low surrogate
      {std::u16string(u"a\xD800"
                      u"b"),
       "a\xEF\xBF\xBD"
       "b"},  // high surrogate without its pair
  };
  for (const auto& c : utf16) {
    EXPECT_FALSE(base::ToUtf8Strict(c.text));
    EXPECT_EQ(base::ToUtf8(c.text), c.lenient);
  }
  // Overlong form, encoded surrogate, beyond U+10FFFF, cut sequence, a byte UTF-8 never has.
  for (const char* bad : {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\xFF"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(base::FromUtf8Strict(bad));
    const std::u16string lenient = base::FromUtf8(std::string("<") + bad + ">");
    EXPECT_EQ(lenient.front(), u'<');
    EXPECT_EQ(lenient.back(), u'>');
    EXPECT_NE(lenient.find(u'\xFFFD'), std::u16string::npos);
  }
}

}  // namespace
