// A sorted, case-sensitive list of text lines, as the language store keeps its source texts and
// each language's source=translation lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lang {

// Lines are kept in ordinal (UTF-16 code unit) order and each line appears once; adding a line
// that is already present does nothing. A line's name is everything before its first "=" and its
// value everything after it; a line without "=" has neither.
class StringList {
 public:
  StringList() = default;

  // Replaces the content by the lines of `text`, split at CR LF. A CR LF at the very end ends the
  // last line rather than starting an empty one.
  void SetText(std::u16string_view text);
  // Every line followed by CR LF.
  std::u16string Text() const;

  // Inserts `line` at its sorted place; false when it was already present.
  bool Add(std::u16string line);
  // Removes `line`; false when it was not present.
  bool Remove(std::u16string_view line);
  void Clear() { lines_.clear(); }

  // Index of `line`, or -1.
  int IndexOf(std::u16string_view line) const;
  // Index of the first line whose name is `name`, or -1.
  int IndexOfName(std::u16string_view name) const;
  // The value of the first line named `name`; empty when there is none.
  std::u16string Value(std::u16string_view name) const;
  // Sets the value of `name`: replaces the first line of that name, or adds one. An empty value
  // removes that line instead.
  void SetValue(std::u16string_view name, std::u16string_view value);
  // The name of the first line whose value is `value`, if any.
  std::optional<std::u16string> NameOfValue(std::u16string_view value) const;

  const std::vector<std::u16string>& Lines() const { return lines_; }
  int Count() const { return static_cast<int>(lines_.size()); }
  bool Empty() const { return lines_.empty(); }

  friend bool operator==(const StringList& a, const StringList& b) { return a.lines_ == b.lines_; }
  friend bool operator!=(const StringList& a, const StringList& b) { return !(a == b); }

  // Name and value of a single line; nothing when the line holds no "=".
  static std::optional<std::u16string_view> NameOf(std::u16string_view line);
  static std::optional<std::u16string_view> ValueOf(std::u16string_view line);

 private:
  std::vector<std::u16string> lines_;
};

}  // namespace lang
