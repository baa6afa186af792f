/*
 * Implements StringList on a vector that is kept sorted and free of duplicates, so lookups use
 * binary search. SetText restores that order by sorting and deduplicating whole lines, and Add
 * inserts at the lower bound; every lookup relies on the order these two keep. Names and values
 * are split at a line's first "=".
 */
#include "lang/string_list.h"

#include <algorithm>

namespace lang {

namespace {

constexpr std::u16string_view kLineEnd = u"\r\n";

}  // namespace

void StringList::SetText(std::u16string_view text) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  // The loop stops at the end of the text, so "a\r\nb\r\n" gives a and b with no empty third line;
  // an empty line inside, as in "a\r\n\r\nb", is kept.
  while (start < text.size()) {
    const std::size_t end = text.find(kLineEnd, start);
    if (end == std::u16string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + kLineEnd.size();
  }
  std::sort(lines.begin(), lines.end());
  // unique removes only adjacent repeats, so it needs the sort first.
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  lines_ = std::move(lines);
}

std::u16string StringList::Text() const {
  std::size_t size = 0;
  for (const auto& line : lines_) size += line.size() + kLineEnd.size();
  std::u16string text;
  text.reserve(size);
  for (const auto& line : lines_) {
    text += line;
    text += kLineEnd;
  }
  return text;
}

bool StringList::Add(std::u16string line) {
  const auto it = std::lower_bound(lines_.begin(), lines_.end(), line);
  if (it != lines_.end() && *it == line) return false;
  lines_.insert(it, std::move(line));
  return true;
}

bool StringList::Remove(std::u16string_view line) {
  const int i = IndexOf(line);
  if (i < 0) return false;
  lines_.erase(lines_.begin() + i);
  return true;
}

int StringList::IndexOf(std::u16string_view line) const {
  // The comparator lets a string_view be searched without first building a string.
  const auto it =
      std::lower_bound(lines_.begin(), lines_.end(), line,
                       [](const std::u16string& a, std::u16string_view b) { return a < b; });
  if (it == lines_.end() || *it != line) return -1;
  return static_cast<int>(it - lines_.begin());
}

int StringList::IndexOfName(std::u16string_view name) const {
  // A name never holds "=", so a query with one matches nothing. All lines named `name` start
  // with name + "=" and therefore sit together, the first at the lower bound of that prefix.
  if (name.find(u'=') != std::u16string_view::npos) return -1;
  std::u16string prefix(name);
  prefix += u'=';
  const auto it = std::lower_bound(lines_.begin(), lines_.end(), prefix);
  // Lines "a=2" and "ab=1" sort in that order because "=" comes before "b": the prefix "a=" lands
  // on "a=2" and gives index 0, while "ab=" lands on "ab=1".
  if (it == lines_.end() || it->compare(0, prefix.size(), prefix) != 0) return -1;
  return static_cast<int>(it - lines_.begin());
}

std::u16string StringList::Value(std::u16string_view name) const {
  const int i = IndexOfName(name);
  if (i < 0) return {};
  // Skips the name and its "=": name "a" in line "a=2" gives "2".
  return lines_[static_cast<std::size_t>(i)].substr(name.size() + 1);
}

void StringList::SetValue(std::u16string_view name, std::u16string_view value) {
  const int i = IndexOfName(name);
  // Only the first line of that name is removed; the new line goes in through Add, which keeps the
  // sort order.
  if (i >= 0) lines_.erase(lines_.begin() + i);
  if (value.empty()) return;
  std::u16string line(name);
  line += u'=';
  line += value;
  Add(std::move(line));
}

std::optional<std::u16string> StringList::NameOfValue(std::u16string_view value) const {
  // A linear scan, because lines are ordered by name and not by value; lines without "=" have no
  // value and are passed over.
  for (const auto& line : lines_) {
    const auto v = ValueOf(line);
    if (v && *v == value) return std::u16string(*NameOf(line));
  }
  return std::nullopt;
}

std::optional<std::u16string_view> StringList::NameOf(std::u16string_view line) {
  // The split is at the first "=", so "a=b=c" has the name "a" and the value "b=c".
  const std::size_t eq = line.find(u'=');
  if (eq == std::u16string_view::npos) return std::nullopt;
  return line.substr(0, eq);
}

std::optional<std::u16string_view> StringList::ValueOf(std::u16string_view line) {
  const std::size_t eq = line.find(u'=');
  if (eq == std::u16string_view::npos) return std::nullopt;
  return line.substr(eq + 1);
}

}  // namespace lang
