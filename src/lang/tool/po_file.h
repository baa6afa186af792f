// The exchange with translators' own tools: one language of the store as a gettext PO file
// (UTF-8; msgid = source text, msgstr = translation) and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lang {

// One message: a source text and its translation (empty: not translated).
struct PoMessage {
  std::u16string source;
  std::u16string translation;
  bool fuzzy = false;  // flagged "#, fuzzy": the translator was not sure of it
};

// What the header of an exported file says about the language.
struct PoLanguage {
  std::u16string id;            // the store's language id ("0407")
  std::u16string name;          // its display name ("German (Germany)")
  std::u16string isoCode;       // the gettext language code ("de_DE"); may be empty
  std::u16string revisionDate;  // "YYYY-MM-DD HH:MM+ZZZZ"; may be empty
};

// The PO file of one language. Texts that are not valid UTF-16 (an unpaired surrogate) cannot be
// written in UTF-8: the result is then empty and `error` names the text.
std::string WritePo(const PoLanguage& language, const std::vector<PoMessage>& messages,
                    std::u16string* error = nullptr);

struct PoReadResult {
  std::vector<PoMessage> messages;  // in file order, without the header entry
  std::u16string language;          // the header's "Language" field, if any
  std::u16string error;             // empty on success; otherwise "line N: what is wrong"
  bool ok() const { return error.empty(); }
};

// Reads a PO file. Refused with an error: text that is not UTF-8, a charset other than UTF-8,
// message contexts (msgctxt) and plural forms (msgid_plural), which a store cannot hold, and any
// syntax error. Obsolete entries ("#~") and comments are skipped.
PoReadResult ReadPo(std::string_view bytes);

}  // namespace lang
