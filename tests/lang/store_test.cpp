/*
 * These tests cover the binary store and the code around it. The layout is a little-endian 32-bit
 * count of UTF-16LE code units followed by the original text, then a 32-bit language count, then
 * for each language an id text and a translations text. The tests check a hand-built fixture read
 * and written back byte for byte, sorting and deduplication on read, and malformed input that is
 * refused with a status and leaves the content untouched. They also cover how the TvgLang
 * component merges stores, saves and loads files and keeps its store with the window, and how
 * StringList looks up name=value lines.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "lang/store.h"
#include "lang/string_list.h"
#include "lang/vg_lang.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends a little-endian 32-bit count and, for texts, UTF-16LE code units (ASCII here).
void Int(Bytes& b, std::uint32_t v) {
  // The low byte goes first: v = 13 gives 0D 00 00 00.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// The count is the number of characters, which equals the number of code units only for ASCII;
// each character is followed by a zero high byte. For example, "ab" gives 02 00 00 00 'a' 00 'b'
// 00.
void Text(Bytes& b, const std::string& s) {
  Int(b, static_cast<std::uint32_t>(s.size()));
  for (char c : s) {
    b.push_back(static_cast<std::uint8_t>(c));
    b.push_back(0);
  }
}

// Two source texts (stored sorted), one language "CH" with one line.
// clang-format off
Bytes Fixture() {
  // Counts are in code units, not bytes: 13 = "About" (5) + CR LF (2) + "Exit" (4) + CR LF (2),
  // and 9 = "Exit=" (5) + two characters + CR LF (2).
  return {
      0x0D, 0x00, 0x00, 0x00,                                     // 13 code units
      'A', 0, 'b', 0, 'o', 0, 'u', 0, 't', 0, '\r', 0, '\n', 0,   // About CR LF
      'E', 0, 'x', 0, 'i', 0, 't', 0, '\r', 0, '\n', 0,           // Exit CR LF
      0x01, 0x00, 0x00, 0x00,                                     // one language
      0x02, 0x00, 0x00, 0x00, 'C', 0, 'H', 0,                     // id CH
      0x09, 0x00, 0x00, 0x00,                                     // 9 code units
      'E', 0, 'x', 0, 'i', 0, 't', 0, '=', 0, 0x00, 0x90, 0xFA, 0x51,  // Exit=退出
      '\r', 0, '\n', 0,                                           // CR LF
  };
}
// clang-format on

TEST(StoreLayout, ReadsAndWritesTheHandMadeFixture) {
  const Bytes fixture = Fixture();
  lang::StoreContent content;
  ASSERT_EQ(lang::ReadStore(fixture.data(), fixture.size(), content), lang::StoreStatus::kOk);
  EXPECT_EQ(content.original.Lines(), (std::vector<std::u16string>{u"About", u"Exit"}));
  ASSERT_EQ(content.languages.size(), 1u);
  EXPECT_EQ(content.languages[0].id, u"CH");
  EXPECT_EQ(content.languages[0].translations.Value(u"Exit"), u"退出");

  // Getting the same bytes back shows that the writer emits lines in sorted order with CR LF after
  // every line, including the last.
  EXPECT_EQ(lang::WriteStore(content.original, content.languages), fixture);
}

TEST(StoreLayout, SortsAndDeduplicatesLinesOnRead) {
  Bytes b;
  // The input has a duplicate "b", an empty line and a last line without CR LF. The read keeps one
  // "b", keeps the empty line as "" (which sorts first) and keeps the last line.
  Text(b, "b\r\na\r\nb\r\n\r\nlast-without-line-end");
  // A language count of zero is valid and gives no languages.
  Int(b, 0);
  lang::StoreContent content;
  ASSERT_EQ(lang::ReadStore(b.data(), b.size(), content), lang::StoreStatus::kOk);
  EXPECT_EQ(content.original.Lines(),
            (std::vector<std::u16string>{u"", u"a", u"b", u"last-without-line-end"}));
  EXPECT_TRUE(content.languages.empty());
}

TEST(StoreReader, MalformedInputEndsWithAClearErrorAndChangesNothing) {
  struct Case {
    const char* what;
    Bytes bytes;
    lang::StoreStatus expected;
  };
  std::vector<Case> cases;
  // Counts are read as signed. 0xFFFFFFFF (-1) and 0x80000000 give kBadCount, while 0x7FFFFFFF is
  // positive but larger than the bytes left, so it gives kTruncated.
  cases.push_back({"empty", {}, lang::StoreStatus::kTruncated});
  cases.push_back({"short count", {1, 0, 0}, lang::StoreStatus::kTruncated});
  {
    Bytes b;
    Int(b, 0xFFFFFFFF);  // -1
    cases.push_back({"negative text count", b, lang::StoreStatus::kBadCount});
  }
  {
    Bytes b;
    Int(b, 0x7FFFFFFF);  // would be 4 GiB of text
    b.push_back('x');
    cases.push_back({"huge text count", b, lang::StoreStatus::kTruncated});
  }
  {
    Bytes b;
    Int(b, 1);
    // One code unit needs two bytes, so a single byte counts as truncated.
    b.push_back('x');  // half a code unit
    cases.push_back({"odd byte count", b, lang::StoreStatus::kTruncated});
  }
  {
    Bytes b;
    Text(b, "a");
    cases.push_back({"language count missing", b, lang::StoreStatus::kTruncated});
  }
  {
    Bytes b;
    Text(b, "a");
    Int(b, 0x80000000);
    cases.push_back({"negative language count", b, lang::StoreStatus::kBadCount});
  }
  {
    Bytes b;
    Text(b, "a");
    Int(b, 0x7FFFFFFF);  // no languages follow
    cases.push_back({"huge language count", b, lang::StoreStatus::kTruncated});
  }
  {
    Bytes b;
    Text(b, "a");
    Int(b, 2);
    Text(b, "CH");
    Text(b, "a=1\r\n");
    // The second language's id is present, but the count and text of its list are not.
    Text(b, "US");
    cases.push_back({"second language's list missing", b, lang::StoreStatus::kTruncated});
  }

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lang::StoreContent content;
    // Content is filled in and copied before the read, and comparing afterwards shows that a
    // failed ReadStore leaves it as it was.
    content.original.Add(u"kept");
    const auto before = content;
    EXPECT_EQ(lang::ReadStore(c.bytes.data(), c.bytes.size(), content), c.expected);
    EXPECT_EQ(content, before);
  }
}

class StoreComponent : public ::testing::Test {
 protected:
  std::shared_ptr<langtest::FakePlatform> platform = std::make_shared<langtest::FakePlatform>();
  // The component has no owner and shares the fake platform with the test.
  lang::TvgLang store{u"TvgLang", u"vgLang1", nullptr, platform};
};

TEST_F(StoreComponent, ReadingAppendsLanguagesAndReplacesOriginal) {
  // Each read replaces the original with the new store's and appends that store's languages, even
  // when an id repeats. After these two reads there are two "CH" entries.
  ASSERT_EQ(store.ReadResources(langtest::MakeStore(u"one\r\n", {{u"CH", u"one=1\r\n"}})),
            lang::StoreStatus::kOk);
  ASSERT_EQ(store.ReadResources(langtest::MakeStore(u"two\r\n", {{u"CH", u"one=2\r\n"}})),
            lang::StoreStatus::kOk);
  EXPECT_EQ(store.Original().Lines(), std::vector<std::u16string>{u"two"});
  ASSERT_EQ(store.Resources().size(), 2u);
  EXPECT_EQ(store.IndexOfLang(u"CH"), 0);  // the first of the duplicates counts

  // A store without languages still replaces the original but removes no language already read.
  ASSERT_EQ(store.ReadResources(langtest::MakeStore(u"three\r\n", {})), lang::StoreStatus::kOk);
  EXPECT_EQ(store.Original().Lines(), std::vector<std::u16string>{u"three"});
  EXPECT_EQ(store.Resources().size(), 2u);

  // The store claims 5 code units but holds only one (2 bytes), so the read fails and nothing
  // changes.
  const Bytes broken = {5, 0, 0, 0, 'x', 0};
  EXPECT_EQ(store.ReadResources(broken), lang::StoreStatus::kTruncated);
  EXPECT_EQ(store.Original().Lines(), std::vector<std::u16string>{u"three"});
  EXPECT_EQ(store.Resources().size(), 2u);
}

TEST_F(StoreComponent, FilesRoundTripAndAMissingFileChangesNothing) {
  store.Original().SetText(u"Exit\r\nOK\r\n");
  // A repeated id is ignored, so three calls give two languages.
  store.AddLang(u"CH");
  store.AddLang(u"CH");
  store.AddLang(u"US");
  ASSERT_EQ(store.Resources().size(), 2u);
  store.Resources()[0].translations.SetValue(u"OK", u"确定");
  // The directory listing below looks for this exact name, which shows that a non-ASCII path with
  // a space is written as given.
  const std::u16string name = u"语言 store.Local";  // paths need not be ASCII
  const auto path = platform->FilePath(name);
  ASSERT_TRUE(store.SaveToFile(path));
  bool found = false;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
    found = found || entry.path().filename().u16string() == name;
  }
  EXPECT_TRUE(found);

  lang::TvgLang other(u"TvgLang", u"vgLang2", nullptr, platform);
  // A missing file gives kMissing and leaves the component without languages.
  EXPECT_EQ(other.LoadFromFile(platform->FilePath(u"missing.Local")), lang::StoreStatus::kMissing);
  EXPECT_TRUE(other.Resources().empty());
  ASSERT_EQ(other.LoadFromFile(path), lang::StoreStatus::kOk);
  EXPECT_EQ(other.Original(), store.Original());
  EXPECT_EQ(other.Resources(), store.Resources());
  // Equal serialized bytes show that the loaded component would write the same store again.
  EXPECT_EQ(other.WriteResources(), store.WriteResources());

  // Saving into a folder that does not exist returns false.
  EXPECT_FALSE(store.SaveToFile(platform->FilePath(u"no-such-folder/ui.local")));
}

TEST_F(StoreComponent, KeepsItsStoreWithTheWindowOnlyWhenAskedAndNotEmpty) {
  // With no languages there is nothing to keep; once a language is added the kept bytes are the
  // serialized store, and SetStoreInForm(false) empties them.
  EXPECT_TRUE(store.StoredResources().empty());
  store.AddLang(u"CH");
  EXPECT_EQ(store.StoredResources(), store.WriteResources());
  store.SetStoreInForm(false);
  EXPECT_TRUE(store.StoredResources().empty());
}

TEST(StringList, NameValueLines) {
  lang::StringList list;
  // Lookups follow sorted order ("=empty", "a=0", "a=1", "a==x", ...), so Value("a") finds "0". A
  // name ends at the first '=', so "a==x" has the name "a" and the value "=x".
  list.SetText(u"b=2\r\na=1\r\na=0\r\nnoequals\r\na==x\r\n=empty\r\n");
  EXPECT_EQ(list.Value(u"a"), u"0");  // first in sorted order
  EXPECT_EQ(list.Value(u"b"), u"2");
  EXPECT_EQ(list.Value(u""), u"empty");
  EXPECT_EQ(list.Value(u"noequals"), u"");  // a line without "=" has no name
  EXPECT_EQ(list.IndexOfName(u"a="), -1);   // names never hold "="
  EXPECT_EQ(list.Value(u"A"), u"");         // case-sensitive
  EXPECT_EQ(list.NameOfValue(u"=x"), u"a");
  EXPECT_EQ(list.NameOfValue(u"2"), u"b");
  // When no line has that value, the result converts to false.
  EXPECT_FALSE(list.NameOfValue(u"missing"));

  list.SetValue(u"b", u"3");
  EXPECT_EQ(list.Value(u"b"), u"3");
  // Setting an empty value removes the line rather than keeping "b=".
  list.SetValue(u"b", u"");
  EXPECT_EQ(list.IndexOfName(u"b"), -1);
  list.SetValue(u"c", u"4");
  // Text keeps the list sorted with CR LF after each line, so the new "c=4" lands before
  // "noequals".
  EXPECT_EQ(list.Text(), u"=empty\r\na=0\r\na=1\r\na==x\r\nc=4\r\nnoequals\r\n");
}

}  // namespace
