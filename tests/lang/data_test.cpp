// The store the monitor embeds must be exactly what tools/langstore makes of its source, and must
// translate every text the monitor shows.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lang/store.h"
#include "store_text.h"

namespace {

// Reads the file in binary mode into one string; a file that cannot be opened yields an empty
// string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Parses the text source and writes it through lang::WriteStore, then compares the result byte for
// byte with the committed binary, so editing one without rebuilding the other fails here.
TEST(MonitorStore, CommittedBinaryIsWhatTheToolMakesOfTheSource) {
  const auto parsed = langstore::ParseStoreText(ReadAll(LANG_DATA_DIR "/monitor_store.txt"));
  ASSERT_EQ(parsed.error, "");
  const std::string committed = ReadAll(LANG_DATA_DIR "/monitor.lang");
  const auto made = lang::WriteStore(parsed.content.original, parsed.content.languages);
  EXPECT_EQ(std::vector<std::uint8_t>(committed.begin(), committed.end()), made)
      << "rebuild src/lang/data/monitor.lang with tools/langstore";
}

// Reads the committed binary back, and expects exactly two languages, CH first and US second.
TEST(MonitorStore, TranslatesEveryTextTheMonitorShows) {
  const std::string bytes = ReadAll(LANG_DATA_DIR "/monitor.lang");
  lang::StoreContent store;
  ASSERT_EQ(
      lang::ReadStore(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), store),
      lang::StoreStatus::kOk);
  ASSERT_EQ(store.languages.size(), 2u);
  EXPECT_EQ(store.languages[0].id, u"CH");
  EXPECT_EQ(store.languages[1].id, u"US");
  const std::u16string shown[] = {u"Config",
                                  u"About",
                                  u"Exit",
                                  u"GAMING MOUSE DRIVER",
                                  u"GAMING MOUSE MONITOR",
                                  u"OK",
                                  u"Hardware & Software Information:",
                                  u"Hardware Core:1.00.00",
                                  u"Software Core:1.00.00",
                                  u"Software Update Website:"};
  // Each shown text must appear in the original list, must have a non-empty CH value that differs
  // from the source, and must have a non-empty US value; the US value may equal the source.
  for (const auto& text : shown) {
    EXPECT_GE(store.original.IndexOf(text), 0);
    const auto chinese = store.languages[0].translations.Value(text);
    EXPECT_FALSE(chinese.empty());
    EXPECT_NE(chinese, text);
    EXPECT_FALSE(store.languages[1].translations.Value(text).empty());
  }
  EXPECT_EQ(store.languages[0].translations.Value(u"Exit"), u"退出");
}

// Each input must give a non-empty error; the trailing comments name the rule each one breaks.
TEST(StoreText, RejectsWhatWouldMakeABrokenStore) {
  const char* bad[] = {
      "stray text\n",
      "[Original]\na\n[CH]\nb=x\n",       // not a source text
      "[Original]\na\n[CH]\na\n",         // no "="
      "[Original]\na\n[CH]\na=1\na=2\n",  // translated twice
      "[Original]\na\n[CH]\n[CH]\n",      // language twice
      "[Original]\n\xC3\x28\n",           // invalid UTF-8
  };
  for (const char* text : bad) EXPECT_NE(langstore::ParseStoreText(text).error, "") << text;

  // A valid input with a comment line, CRLF line ends and a blank line must parse; formatting it
  // and parsing it again must give the same content.
  const auto ok = langstore::ParseStoreText(
      "\xEF\xBB\xBF# comment\r\n[Original]\r\nb\r\na\r\n\r\n[US]\r\na=A\r\n");
  ASSERT_EQ(ok.error, "");
  EXPECT_EQ(langstore::ParseStoreText(langstore::FormatStoreText(ok.content)).content, ok.content);
}

}  // namespace
