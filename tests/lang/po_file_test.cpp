/*
 * These tests cover the gettext PO reader and writer. Messages written by WritePo must come back
 * unchanged from ReadPo. The written file must pass msgfmt --check when that tool is installed.
 * Files in the styles editors produce must be read. Constructs a store cannot hold must be refused
 * with a line-numbered error and no messages. kGerman and kTricky are shared by the writer tests.
 */
#include "lang/tool/po_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using lang::PoMessage;
using lang::ReadPo;
using lang::WritePo;

// The third field is what the header's "Language:" line carries, as the first test checks.
const lang::PoLanguage kGerman{u"0407", u"German (Germany)", u"de_DE", u"2026-12-13 05:00+0000"};

// Texts translators' files must carry unchanged.
const std::vector<PoMessage> kTricky = {
    {u"Say \"hi\"", u"Sag \u201ehallo\u201c", false},
    {u"C:\\path\\", u"C:\\Pfad\\", false},
    {u"two\nlines", u"zwei\nZeilen", false},
    {u"ends with a break\n", u"endet mit Umbruch\n", false},
    {u"tab\there", u"Tab\thier", false},
    {u"\u6e38\u620f\u9f20\u6807",
     u"\u0418\u0433\u0440\u043e\u0432\u0430\u044f \u043c\u044b\u0448\u044c", false},
    {u"emoji \U0001F5B1", u"\u05e2\u05db\u05d1\u05e8 \U0001F5B1", false},
    {u"bell\a and #hash", u"", false},
    {u"Unsure", u"Unsicher", true},
    {u"Untranslated", u"", false},
};

TEST(PoFile, WrittenMessagesReadBackUnchanged) {
  // The error starts out non-empty to show that a successful WritePo clears it.
  std::u16string error = u"not cleared";
  const std::string po = WritePo(kGerman, kTricky, &error);
  ASSERT_FALSE(po.empty());
  EXPECT_TRUE(error.empty());
  EXPECT_NE(po.find("\"Language: de_DE\\n\""), std::string::npos);
  EXPECT_NE(po.find("charset=UTF-8"), std::string::npos);
  // A msgid that holds a newline is written as an empty first string, followed by one continuation
  // string that ends after each \n.
  EXPECT_NE(po.find("msgid \"\"\n\"two\\n\"\n\"lines\"\n"), std::string::npos);

  const auto read = ReadPo(po);
  ASSERT_TRUE(read.ok()) << std::string(read.error.begin(), read.error.end());
  EXPECT_EQ(read.language, u"de_DE");
  // The header entry (empty msgid) is not counted among the messages, so the count equals
  // kTricky's size.
  ASSERT_EQ(read.messages.size(), kTricky.size());
  for (std::size_t i = 0; i < kTricky.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read.messages[i].source, kTricky[i].source);
    EXPECT_EQ(read.messages[i].translation, kTricky[i].translation);
    EXPECT_EQ(read.messages[i].fuzzy, kTricky[i].fuzzy);
  }
}

TEST(PoFile, WrittenFilePassesMsgfmtCheck) {
  // std::system returns non-zero when msgfmt cannot run, and the test is then skipped rather than
  // failed.
  if (std::system("msgfmt --version >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "msgfmt (Debian package gettext) is not installed";
  }
  std::random_device rd;
  const auto dir = std::filesystem::temp_directory_path() / ("po-test-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  const auto po = dir / "de.po";
  { std::ofstream(po, std::ios::binary) << WritePo(kGerman, kTricky); }
  // msgfmt's stderr goes to a file, so that any warning text can be shown and compared with "".
  const std::string command = "msgfmt --check -o " + (dir / "de.mo").string() + " " + po.string() +
                              " 2>" + (dir / "err").string();
  const int rc = std::system(command.c_str());
  std::ifstream err(dir / "err");
  const std::string messages((std::istreambuf_iterator<char>(err)), {});
  EXPECT_EQ(rc, 0) << messages;
  // Warnings (a header field missing, say) are failures too: translators' tools show them.
  EXPECT_EQ(messages, "");
  // EXPECT failures do not abort the test, so the folder is removed even when the checks above
  // fail.
  std::filesystem::remove_all(dir);
}

TEST(PoFile, ReadsWhatEditorsWrite) {
  // The input has a BOM and CR LF header lines, reference, flag and previous-msgid comments, and a
  // msgid split into two literals on one line with a trailing comment. It also has an indented
  // continuation line, hex and octal escapes (the octal pair is the UTF-8 form of é), an obsolete
  // "#~" entry, and a last line without a line end.
  const std::string po =
      "\xEF\xBB\xBF# translator comment\r\n"
      "msgid \"\"\r\n"
      "msgstr \"\"\r\n"
      "\"Language: fr\\n\"\r\n"
      "\"Content-Type: text/plain; charset=utf-8\\n\"\r\n"
      "\r\n"
      "#: monitor.cpp:12\n"
      "#, fuzzy, c-format\n"
      "#| msgid \"Old\"\n"
      "msgid \"Con\" \"fig\"   # split literal\n"
      "msgstr \"\"\n"
      "  \"Con\\x66ig\\303\\251\"\n"
      "\n"
      "#~ msgid \"Gone\"\n"
      "#~ msgstr \"Parti\"\n"
      "msgid \"Exit\"\n"
      "msgstr \"Quitter\"";
  const auto read = ReadPo(po);
  ASSERT_TRUE(read.ok()) << std::string(read.error.begin(), read.error.end());
  EXPECT_EQ(read.language, u"fr");
  // Only two messages come back: the header is not a message, and the obsolete "#~" entry is
  // dropped.
  ASSERT_EQ(read.messages.size(), 2u);
  EXPECT_EQ(read.messages[0].source, u"Config");
  EXPECT_EQ(read.messages[0].translation, u"Config\u00e9");
  // "fuzzy" is found among other flags on the same "#," line.
  EXPECT_TRUE(read.messages[0].fuzzy);
  EXPECT_EQ(read.messages[1].source, u"Exit");
  EXPECT_FALSE(read.messages[1].fuzzy);
}

TEST(PoFile, RefusesWhatAStoreCannotHoldWithTheLine) {
  struct Case {
    std::string po;
    std::u16string error;
  };
  const Case cases[] = {
      {"msgid \"a\"\nmsgstr \"b\"\n\nmsgctxt \"menu\"\nmsgid \"a\"\nmsgstr \"c\"\n",
       u"line 4: message contexts (msgctxt) are not supported"},
      {"msgid \"file\"\nmsgid_plural \"files\"\nmsgstr[0] \"Datei\"\n",
       u"line 2: plural forms (msgid_plural) are not supported"},
      {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n",
       u"line 2: only UTF-8 files are read (the header names another charset)"},
      {"msgid \"caf\xE9\"\nmsgstr \"x\"\n", u"line 2: text that is not UTF-8"},
      {"msgid \"a\nmsgstr \"b\"\n", u"line 1: a string without its closing quote"},
      {"msgid \"a\\q\"\nmsgstr \"b\"\n", u"line 1: an unknown escape sequence"},
      {"msgid \"a\" x\nmsgstr \"b\"\n", u"line 1: text after a string"},
      {"msgstr \"b\"\n", u"line 1: msgstr without its msgid"},
      {"msgid \"a\"\n\nmsgid \"b\"\nmsgstr \"c\"\n", u"line 2: msgid without its msgstr"},
      {"msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n", u"line 3: msgstr without its msgid"},
      {"\"orphan\"\n", u"line 1: a string continues no keyword"},
      {"msgid a\n", u"line 1: a keyword without its string"},
      {"domain \"x\"\n", u"line 1: unknown keyword"},
      {"msgid \"\\400\"\nmsgstr \"\"\n", u"line 1: an octal escape above \\377"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.po);
    const auto read = ReadPo(c.po);
    EXPECT_EQ(read.error, c.error);
    // A refused file gives no messages at all, even when earlier entries were valid, as in the
    // first case.
    EXPECT_TRUE(read.messages.empty());
  }
}

TEST(PoFile, TextThatIsNotUtf16CannotBeWritten) {
  std::u16string error;
  // A lone high surrogate has no UTF-8 form, so WritePo returns an empty string and names the
  // problem in the error.
  const std::u16string lone(1, static_cast<char16_t>(0xD800));
  EXPECT_EQ(WritePo(kGerman, {{u"ok", lone, false}}, &error), "");
  EXPECT_NE(error.find(u"unpaired surrogate"), std::u16string::npos);
}

}  // namespace
