#include "store_text.h"

#include <cstdint>
#include <optional>

#include "base/utf.h"

namespace langstore {

namespace {

using base::ToUtf8;  // an unpaired surrogate becomes U+FFFD

std::string At(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

}  // namespace

ParseResult ParseStoreText(std::string_view utf8) {
  ParseResult result;
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  enum class Section { kNone, kOriginal, kLanguage } section = Section::kNone;
  bool haveOriginal = false;
  int number = 0;
  std::size_t start = 0;
  while (start < utf8.size()) {
    std::size_t end = utf8.find('\n', start);
    if (end == std::string_view::npos) end = utf8.size();
    std::string_view raw = utf8.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (raw.empty() || raw.front() == '#') continue;
    auto line = base::FromUtf8Strict(raw);
    if (!line) {
      result.error = At(number, "not valid UTF-8");
      return result;
    }
    if (line->size() >= 2 && line->front() == u'[' && line->back() == u']') {
      std::u16string id = line->substr(1, line->size() - 2);
      if (id == u"Original") {
        if (haveOriginal) {
          result.error = At(number, "second [Original] section");
          return result;
        }
        haveOriginal = true;
        section = Section::kOriginal;
        continue;
      }
      if (id.empty()) {
        result.error = At(number, "empty language id");
        return result;
      }
      for (const auto& language : result.content.languages) {
        if (language.id == id) {
          result.error = At(number, "language listed twice");
          return result;
        }
      }
      result.content.languages.push_back(lang::Language{std::move(id), {}});
      section = Section::kLanguage;
      continue;
    }
    switch (section) {
      case Section::kNone:
        result.error = At(number, "text outside a section");
        return result;
      case Section::kOriginal:
        if (!result.content.original.Add(*line)) {
          result.error = At(number, "source text listed twice");
          return result;
        }
        break;
      case Section::kLanguage: {
        const auto name = lang::StringList::NameOf(*line);
        if (!name) {
          result.error = At(number, "expected source=translation");
          return result;
        }
        if (result.content.original.IndexOf(*name) < 0) {
          result.error = At(number, "not a source text: " + ToUtf8(*name));
          return result;
        }
        auto& list = result.content.languages.back().translations;
        if (list.IndexOfName(*name) >= 0) {
          result.error = At(number, "translated twice: " + ToUtf8(*name));
          return result;
        }
        list.Add(*line);
        break;
      }
    }
  }
  return result;
}

std::string FormatStoreText(const lang::StoreContent& content) {
  std::string out = "[Original]\n";
  for (const auto& text : content.original.Lines()) out += ToUtf8(text) + "\n";
  for (const auto& language : content.languages) {
    out += "\n[" + ToUtf8(language.id) + "]\n";
    for (const auto& line : language.translations.Lines()) out += ToUtf8(line) + "\n";
  }
  return out;
}

}  // namespace langstore
