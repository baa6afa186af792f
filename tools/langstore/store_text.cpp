#include "store_text.h"

#include <cstdint>
#include <optional>

namespace langstore {

namespace {

// Strict UTF-8 to UTF-16; nothing on malformed input.
std::optional<std::u16string> FromUtf8(std::string_view s) {
  std::u16string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b0 = static_cast<std::uint8_t>(s[i]);
    std::uint32_t cp = 0;
    std::size_t len = 0;
    if (b0 < 0x80) {
      cp = b0;
      len = 1;
    } else if ((b0 & 0xE0) == 0xC0) {
      cp = b0 & 0x1F;
      len = 2;
    } else if ((b0 & 0xF0) == 0xE0) {
      cp = b0 & 0x0F;
      len = 3;
    } else if ((b0 & 0xF8) == 0xF0) {
      cp = b0 & 0x07;
      len = 4;
    } else {
      return std::nullopt;
    }
    if (i + len > s.size()) return std::nullopt;
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<std::uint8_t>(s[i + k]);
      if ((b & 0xC0) != 0x80) return std::nullopt;
      cp = cp << 6 | (b & 0x3F);
    }
    static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += len;
  }
  return out;
}

void PutUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::uint32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    PutUtf8(out, cp);
  }
  return out;
}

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
    auto line = FromUtf8(raw);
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
