/*
 * Checks the factory option values, the whole-number parser and the ordered name/value helper
 * against fixed tables of inputs and expected results.
 */
#include "profile/options.h"

#include <gtest/gtest.h>

namespace profile {
namespace {

TEST(Options, DefaultsAlwaysGetTheSoftwarePrefix) {
  const TOptionsFromConfigFile o = DefaultOptions();
  EXPECT_EQ(o.ProfileRegFolder, u"software\\software\\Dazodidurer");
  EXPECT_EQ(o.ProfileFolder, u"VexaProfile");
  EXPECT_EQ(o.ProfileNamePrefix, u"VexaProfile");
  EXPECT_EQ(o.ProfileMacroFolder, u"MacroDB");
  // MakeProfileRegFolder adds one "software\\" prefix, while the default value checked above
  // carries it twice.
  EXPECT_EQ(MakeProfileRegFolder(u"Dazodidurer"), u"software\\Dazodidurer");
  const TOtherConfig c = DefaultOtherConfig();
  EXPECT_EQ(c.Nologo, 0);
  EXPECT_EQ(c.OfficialWebsite, u"http://");
  EXPECT_TRUE(c.HelpFile.empty());
}

TEST(Options, WholeNumbers) {
  struct Case {
    const char16_t* text;
    std::optional<std::int32_t> value;
  };
  // Per these cases, surrounding spaces, a sign, and "$" or "0x" hex prefixes are accepted. Hex
  // wraps into 32 bits ("$FFFFFFFF" gives -1), whereas a decimal value past INT32_MAX gives
  // nullopt, as do partial numbers and bare prefixes.
  const Case cases[] = {
      {u"1", 1},
      {u" -12 ", -12},
      {u"+7", 7},
      {u"$1F", 31},
      {u"0x10", 16},
      {u"2147483647", 2147483647},
      {u"-2147483648", INT32_MIN},
      {u"$FFFFFFFF", -1},
      {u"2147483648", std::nullopt},
      {u"abc", std::nullopt},
      {u"", std::nullopt},
      {u"1.5", std::nullopt},
      {u"12abc", std::nullopt},
      {u"-", std::nullopt},
      {u"99999999999999999999", std::nullopt},
      {u"$", std::nullopt},
  };
  for (const Case& k : cases) {
    // The failure message narrows each UTF-16 unit to a char, which is enough for these ASCII
    // inputs.
    EXPECT_EQ(ParseWholeNumber(k.text), k.value)
        << std::string(k.text, k.text + std::char_traits<char16_t>::length(k.text));
  }
}

TEST(Options, NameValueListKeepsOrderAndDropsEmptyValues) {
  std::vector<std::pair<std::u16string, std::u16string>> list;
  SetNameValue(list, u"a", u"x.chm");
  // An empty value is never stored. Setting an existing name to empty removes it without regard to
  // case, as the final step with "C" shows.
  SetNameValue(list, u"b", u"");
  SetNameValue(list, u"c", u"y.chm");
  SetNameValue(list, u"A", u"z.chm");  // same name, other case: replaced in place
  ASSERT_EQ(list.size(), 2u);
  // Replacing a value keeps the entry's position and the name as first spelled.
  EXPECT_EQ(list[0], (std::pair<std::u16string, std::u16string>{u"a", u"z.chm"}));
  EXPECT_EQ(list[1].first, u"c");
  SetNameValue(list, u"C", u"");
  EXPECT_EQ(list.size(), 1u);
}

}  // namespace
}  // namespace profile
