/*
 * Writes one language as gettext PO text and reads PO text back into messages. WritePo converts
 * the header values and each message to UTF-8 and emits the header as the msgstr of the empty
 * msgid, then one entry per message through AppendField, which escapes through AppendEscaped.
 * ReadPo hands the bytes to PoParser, which walks the lines and appends literals to id_ or str_
 * through current_. Finish closes the entry at a blank line, a comment, the next msgid or the end
 * of the text, and reads the empty-msgid entry as the header. Any error clears the messages, so a
 * caller gets all entries or none.
 */
#include "lang/tool/po_file.h"

#include <cctype>
#include <cstdint>

#include "base/utf.h"

namespace lang {

namespace {

// A PO string literal's content: the C escapes gettext reads back, everything else as UTF-8.
void AppendEscaped(std::string& out, std::string_view utf8) {
  // Works on bytes: every byte of a multi-byte UTF-8 sequence is at least 0x80, so it passes
  // through the default branch unchanged.
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // Other control bytes and DEL become three octal digits. For 0x1B, c>>6 is 0, (c>>3)&7 is
        // 3 and c&7 is 3, giving "\033". With three digits, a following digit is not read as part
        // of the escape.
        if (c < 0x20 || c == 0x7F) {
          const char octal[] = {'\\', static_cast<char>('0' + (c >> 6)),
                                static_cast<char>('0' + ((c >> 3) & 7)),
                                static_cast<char>('0' + (c & 7))};
          out.append(octal, sizeof octal);
        } else {
          out += ch;
        }
    }
  }
}

// `keyword` and its string; a text with line breaks is written one line per literal after an
// empty first one, as translators' editors write them.
void AppendField(std::string& out, std::string_view keyword, std::string_view utf8) {
  out += keyword;
  const std::size_t firstBreak = utf8.find('\n');
  // A text without a break, or whose only break is its last character, stays on one line: "Hi\n"
  // is written as msgstr "Hi\n".
  if (firstBreak == std::string_view::npos || firstBreak + 1 == utf8.size()) {
    out += " \"";
    AppendEscaped(out, utf8);
    out += "\"\n";
    return;
  }
  // Otherwise "a\nb" becomes an empty literal, then "a\n", then "b". Each literal ends just after
  // its break.
  out += " \"\"\n";
  std::size_t start = 0;
  while (start < utf8.size()) {
    std::size_t end = utf8.find('\n', start);
    end = end == std::string_view::npos ? utf8.size() : end + 1;
    out += '"';
    AppendEscaped(out, utf8.substr(start, end - start));
    out += "\"\n";
    start = end;
  }
}

// Builds "line N: what". The digits from std::to_string are ASCII, so widening each char to
// char16_t keeps them exact.
std::u16string LineError(std::size_t line, std::u16string_view what) {
  std::u16string text = u"line ";
  for (const char c : std::to_string(line)) text += static_cast<char16_t>(c);
  text += u": ";
  text += what;
  return text;
}

// Reads a PO file line by line into its entries.
class PoParser {
 public:
  explicit PoParser(std::string_view text) : text_(text) {}

  PoReadResult Parse() {
    // A leading UTF-8 byte order mark is dropped so that the first keyword compares equal.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
    while (NextLine()) {
      const std::string_view line = Trim(line_);
      // A blank line ends the entry being read. If Finish fails, the error stays in result_ and
      // the loop stops.
      if (line.empty()) {
        if (!Finish()) break;
        continue;
      }
      if (line[0] == '#') {
        // Obsolete entries are skipped without closing the current entry.
        if (line.substr(0, 2) == "#~") continue;  // obsolete entry
        // Any other comment closes the entry read so far, so a "#, fuzzy" line marks the msgid
        // that follows it.
        if (!Finish()) break;
        if (line.substr(0, 2) == "#," && line.find("fuzzy") != std::string_view::npos) {
          fuzzy_ = true;
        }
        continue;
      }
      if (line[0] == '"') {
        // A bare literal continues whichever of msgid or msgstr was opened last. After Finish,
        // current_ is null and such a line is an error.
        if (!current_) return Fail(u"a string continues no keyword");
        if (!AppendString(line, *current_)) break;
        continue;
      }
      // The keyword ends at the first blank. A line holding only a keyword leaves `rest` empty and
      // fails below.
      const std::size_t space = line.find_first_of(" \t");
      const std::string_view keyword = line.substr(0, space);
      const std::string_view rest =
          space == std::string_view::npos ? std::string_view() : Trim(line.substr(space));
      if (keyword == "msgctxt") return Fail(u"message contexts (msgctxt) are not supported");
      // Forms a store cannot hold refuse the whole file rather than skipping the entry.
      if (keyword == "msgid_plural" || keyword.substr(0, 7) == "msgstr[") {
        return Fail(u"plural forms (msgid_plural) are not supported");
      }
      if (keyword == "msgid") {
        // A new msgid closes the previous entry, which must have had its msgstr.
        if (!Finish()) break;
        hasId_ = true;
        current_ = &id_;
      } else if (keyword == "msgstr") {
        // A msgstr before any msgid, or a second msgstr in one entry, is refused.
        if (!hasId_ || hasStr_) return Fail(u"msgstr without its msgid");
        hasStr_ = true;
        current_ = &str_;
      } else {
        return Fail(u"unknown keyword");
      }
      if (rest.empty() || rest[0] != '"') return Fail(u"a keyword without its string");
      if (!AppendString(rest, *current_)) break;
    }
    // The last entry may have no blank line after it, so it is closed here, but only when no error
    // stopped the loop.
    if (result_.ok()) Finish();
    // Any error, including one that ended the loop with a break, discards the messages read so
    // far.
    if (!result_.ok()) result_.messages.clear();
    return std::move(result_);
  }

 private:
  // Splits at LF and drops one trailing CR, so CR LF and LF files read alike. lineNumber_ counts
  // from 1 for error texts.
  bool NextLine() {
    if (pos_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    line_ = text_.substr(pos_, end - pos_);
    if (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
    // After the last line pos_ can pass text_.size() by one; the check above then ends the loop.
    pos_ = end + 1;
    ++lineNumber_;
    return true;
  }

  static std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
  }

  // Keeps an error already set rather than replacing it, and hands back the result so that Parse
  // can return it directly.
  PoReadResult Fail(std::u16string_view what) {
    if (result_.ok()) result_.error = LineError(lineNumber_, what);
    result_.messages.clear();
    return std::move(result_);
  }

  // Records the error and returns false so that callers can break out of Parse's loop, whose end
  // then clears the messages.
  bool SetError(std::u16string_view what) {
    result_.error = LineError(lineNumber_, what);
    return false;
  }

  // Appends the content of the literals in `s` (quotes included; after the last closing quote
  // nothing but blanks or a comment) to `out`.
  bool AppendString(std::string_view s, std::string& out) {
    // s[0] is the opening quote, so reading starts after it.
    std::size_t i = 1;
    while (true) {
      if (i >= s.size()) return SetError(u"a string without its closing quote");
      const char c = s[i++];
      if (c == '"') break;
      // Plain bytes, UTF-8 continuation bytes among them, are copied as they are. UTF-8 validity
      // is checked later, in Finish.
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i >= s.size()) return SetError(u"a string without its closing quote");
      const char e = s[i++];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'a':
          out += '\a';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'v':
          out += '\v';
          break;
        case '\\':
        case '"':
        case '\'':
        case '?':
          out += e;
          break;
        case 'x': {
          unsigned value = 0;
          int digits = 0;
          // At most two hex digits are read, so the value fits one byte: "\x41" gives 0x41.
          while (i < s.size() && digits < 2 && std::isxdigit(static_cast<unsigned char>(s[i]))) {
            const char d = s[i++];
            value = value * 16 + static_cast<unsigned>(d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
            ++digits;
          }
          if (digits == 0) return SetError(u"an escape \\x without digits");
          out += static_cast<char>(value);
          break;
        }
        default:
          // Reads up to three octal digits. "\377" is 3*64+7*8+7 = 255, the largest that fits a
          // byte; "\400" is 256 and is refused.
          if (e >= '0' && e <= '7') {
            unsigned value = static_cast<unsigned>(e - '0');
            for (int digits = 1; digits < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7';
                 ++digits) {
              value = value * 8 + static_cast<unsigned>(s[i++] - '0');
            }
            if (value > 0xFF) return SetError(u"an octal escape above \\377");
            out += static_cast<char>(value);
            break;
          }
          return SetError(u"an unknown escape sequence");
      }
    }
    // Whatever follows the closing quote on the same line.
    const std::string_view after = Trim(s.substr(i));
    // Another literal on the same line continues the string.
    if (!after.empty() && after[0] == '"') return AppendString(after, out);
    if (!after.empty() && after[0] != '#') return SetError(u"text after a string");
    return true;
  }

  // Ends the entry read so far, if any.
  bool Finish() {
    // Once the entry is closed, continuation literals have no field to append to.
    current_ = nullptr;
    // Comments and flags before an entry belong to it.
    if (!hasId_) return true;
    if (!hasStr_) return SetError(u"msgid without its msgstr");
    // Conversion is strict, so invalid UTF-8 in either field fails the whole read.
    auto source = base::FromUtf8Strict(id_);
    auto translation = base::FromUtf8Strict(str_);
    if (!source || !translation) return SetError(u"text that is not UTF-8");
    // The empty msgid carries the header. Its msgstr is read as fields and is not kept as a
    // message.
    if (source->empty()) {
      if (!ReadHeader(*translation)) return false;
    } else {
      result_.messages.push_back(PoMessage{std::move(*source), std::move(*translation), fuzzy_});
    }
    id_.clear();
    str_.clear();
    // Reset for the next entry. fuzzy_ is reset too, so a flag applies to one entry only.
    hasId_ = hasStr_ = fuzzy_ = false;
    return true;
  }

  // Reads the "Name: value" lines of the header text and ignores lines without a colon.
  bool ReadHeader(const std::u16string& header) {
    std::size_t start = 0;
    while (start < header.size()) {
      std::size_t end = header.find(u'\n', start);
      if (end == std::u16string::npos) end = header.size();
      const std::u16string_view field(header.data() + start, end - start);
      start = end + 1;
      const std::size_t colon = field.find(u':');
      if (colon == std::u16string_view::npos) continue;
      const std::u16string_view name = field.substr(0, colon);
      std::u16string_view value = field.substr(colon + 1);
      while (!value.empty() && value.front() == u' ') value.remove_prefix(1);
      // A later Language field overwrites an earlier one.
      if (name == u"Language") result_.language = std::u16string(value);
      if (name == u"Content-Type") {
        const std::size_t charset = value.find(u"charset=");
        if (charset != std::u16string_view::npos) {
          // Takes the value after "charset=", upper-cased in ASCII and stripped of trailing blanks
          // and semicolons: "utf-8; " gives "UTF-8".
          std::u16string cs(value.substr(charset + 8));
          for (auto& c : cs) c = (c >= u'a' && c <= u'z') ? c - u'a' + u'A' : c;
          while (!cs.empty() && (cs.back() == u' ' || cs.back() == u';')) cs.pop_back();
          // The placeholder CHARSET that template files carry is accepted, and ASCII is a subset
          // of UTF-8.
          if (cs != u"UTF-8" && cs != u"CHARSET" && cs != u"ASCII" && cs != u"US-ASCII") {
            return SetError(u"only UTF-8 files are read (the header names another charset)");
          }
        }
      }
    }
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string_view line_;
  std::size_t lineNumber_ = 0;
  PoReadResult result_;
  std::string id_;
  std::string str_;
  // Points at id_ or str_ while a field is open, so that continuation literals append to it.
  std::string* current_ = nullptr;
  bool hasId_ = false;
  bool hasStr_ = false;
  bool fuzzy_ = false;
};

}  // namespace

std::string WritePo(const PoLanguage& language, const std::vector<PoMessage>& messages,
                    std::u16string* error) {
  // Converts one text into `out`. On failure it fills *error when one is given, and the caller
  // then returns an empty string.
  auto utf8 = [&](std::u16string_view text, std::string& out) {
    auto converted = base::ToUtf8Strict(text);
    if (!converted) {
      if (error) {
        *error = u"the text \"";
        *error += text;
        *error += u"\" holds an unpaired surrogate and cannot be written as UTF-8";
      }
      return false;
    }
    out = std::move(*converted);
    return true;
  };

  std::string name, id, iso, date;
  if (!utf8(language.name, name) || !utf8(language.id, id) || !utf8(language.isoCode, iso) ||
      !utf8(language.revisionDate, date)) {
    // An empty result signals failure. A successful result is never empty, because it always
    // begins with the header comment.
    return {};
  }
  // Header values hold no line breaks: a value is one header line.
  for (std::string* value : {&name, &id, &iso, &date}) {
    for (char& c : *value) {
      if (c == '\n' || c == '\r') c = ' ';
    }
  }
  std::string out = "# User-interface texts of the mouse monitor: " + name + " (" + id + ").\n";
  std::string header = "Project-Id-Version: Mouse monitor\n";
  if (!date.empty()) header += "PO-Revision-Date: " + date + "\n";
  header += "Last-Translator: \nLanguage-Team: " + name + "\n";
  if (!iso.empty()) header += "Language: " + iso + "\n";
  header +=
      "MIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\n"
      "Content-Transfer-Encoding: 8bit\nX-Language-Id: " +
      id + "\n";
  // The header is the msgstr of the empty msgid. It holds several breaks, so AppendField writes it
  // as multiple lines.
  out += "msgid \"\"\n";
  AppendField(out, "msgstr", header);

  std::string source, translation;
  for (const auto& message : messages) {
    // A message with an empty source would be read back as a second header, so it is left out.
    if (message.source.empty()) continue;  // the empty msgid is the header's
    // One text that cannot be converted aborts the whole file: the result is empty and *error is
    // set.
    if (!utf8(message.source, source) || !utf8(message.translation, translation)) return {};
    out += '\n';
    if (message.fuzzy) out += "#, fuzzy\n";
    AppendField(out, "msgid", source);
    AppendField(out, "msgstr", translation);
  }
  // On success the error is cleared, so a caller can test it as well as the result.
  if (error) error->clear();
  return out;
}

PoReadResult ReadPo(std::string_view bytes) {
  return PoParser(bytes).Parse();
}

}  // namespace lang
