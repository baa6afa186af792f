/*
 * Converts language stores between their byte layout and StoreContent, and moves whole files to
 * and from memory. ReadStore walks the bytes with a Reader that checks what is left before every
 * item, builds a fresh StoreContent, and hands it to the caller only once every item was read.
 * WriteStore appends the same items in the same order through PutInt and PutText. File access is
 * kept apart from parsing: callers take the bytes with ReadFileBytes and then parse them.
 */
#include "lang/store.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace lang {

namespace {

// Reads the layout's items from a byte range; every read checks what is left first.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), left_(size) {}

  StoreStatus Int(std::int32_t& value) {
    if (left_ < 4) return StoreStatus::kTruncated;
    // Little-endian: bytes 01 02 00 00 give 0x00000201, which is 513. The cast to signed turns a
    // set top bit into a negative value, which callers reject as kBadCount.
    const std::uint32_t u =
        static_cast<std::uint32_t>(data_[0]) | static_cast<std::uint32_t>(data_[1]) << 8 |
        static_cast<std::uint32_t>(data_[2]) << 16 | static_cast<std::uint32_t>(data_[3]) << 24;
    value = static_cast<std::int32_t>(u);
    Skip(4);
    return StoreStatus::kOk;
  }

  StoreStatus Text(std::u16string& text) {
    std::int32_t count = 0;
    if (const auto s = Int(count); s != StoreStatus::kOk) return s;
    if (count < 0) return StoreStatus::kBadCount;
    // Checked against what is left before anything is allocated, so a huge count costs nothing.
    if (static_cast<std::size_t>(count) > left_ / 2) return StoreStatus::kTruncated;
    text.resize(static_cast<std::size_t>(count));
    for (auto& unit : text) {
      // Low byte first. The check above ensures 2 * count bytes remain, so neither these reads nor
      // Skip can pass the end.
      unit = static_cast<char16_t>(data_[0] | data_[1] << 8);
      Skip(2);
    }
    return StoreStatus::kOk;
  }

 private:
  void Skip(std::size_t n) {
    data_ += n;
    left_ -= n;
  }

  // left_ is the number of bytes from data_ to the end of the range; Skip is only called after a
  // check that left_ covers it.
  const std::uint8_t* data_;
  std::size_t left_;
};

// Low byte first, the mirror of Reader::Int.
void PutInt(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 24));
}

void PutText(std::vector<std::uint8_t>& out, const std::u16string& text) {
  // Counts are read back as signed 32-bit values, so a longer text could not be read back; it is
  // refused here rather than written with a wrapped count.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error("language store text too long");
  }
  PutInt(out, static_cast<std::uint32_t>(text.size()));
  for (const char16_t unit : text) {
    out.push_back(static_cast<std::uint8_t>(unit));
    out.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
}

}  // namespace

const char16_t* Describe(StoreStatus status) {
  switch (status) {
    case StoreStatus::kOk:
      return u"read";
    case StoreStatus::kMissing:
      return u"file not found";
    case StoreStatus::kUnreadable:
      return u"file cannot be read";
    case StoreStatus::kTooLarge:
      return u"file too large for a language store";
    case StoreStatus::kTruncated:
      return u"language store ends before its counts say";
    case StoreStatus::kBadCount:
      return u"language store holds a negative count";
  }
  // Reached only for a value outside the listed enumerators.
  return u"unknown status";
}

// Every error returns before `out` is touched, because `content` is built apart and moved in only
// at the end.
StoreStatus ReadStore(const std::uint8_t* data, std::size_t size, StoreContent& out) {
  Reader in(data, size);
  StoreContent content;
  std::u16string text;
  if (const auto s = in.Text(text); s != StoreStatus::kOk) return s;
  // SetText sorts the lines and drops repeats, so a stored text that is unsorted or holds
  // duplicates comes back normalised.
  content.original.SetText(text);
  std::int32_t count = 0;
  if (const auto s = in.Int(count); s != StoreStatus::kOk) return s;
  if (count < 0) return StoreStatus::kBadCount;
  // No reservation from the count: every language takes at least eight bytes, so a false count
  // ends at the data's end after a bounded number of rounds.
  for (std::int32_t i = 0; i < count; ++i) {
    Language language;
    if (const auto s = in.Text(language.id); s != StoreStatus::kOk) return s;
    if (const auto s = in.Text(text); s != StoreStatus::kOk) return s;
    language.translations.SetText(text);
    content.languages.push_back(std::move(language));
  }
  out = std::move(content);
  return StoreStatus::kOk;
}

std::vector<std::uint8_t> WriteStore(const StringList& original,
                                     const std::vector<Language>& languages) {
  std::vector<std::uint8_t> out;
  PutText(out, original.Text());
  if (languages.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error("too many languages for a language store");
  }
  PutInt(out, static_cast<std::uint32_t>(languages.size()));
  for (const auto& language : languages) {
    PutText(out, language.id);
    PutText(out, language.translations.Text());
  }
  return out;
}

StoreStatus ReadFileBytes(const std::u16string& path, std::vector<std::uint8_t>& out) {
  namespace fs = std::filesystem;
  const fs::path p(path);
  std::error_code ec;
  // With an error_code, status reports failure instead of throwing; a path that cannot be examined
  // has no known type, exists is false for it, and so it is reported as kMissing.
  const auto st = fs::status(p, ec);
  if (!fs::exists(st)) return StoreStatus::kMissing;
  if (!fs::is_regular_file(st)) return StoreStatus::kUnreadable;
  const auto size = fs::file_size(p, ec);
  if (ec) return StoreStatus::kUnreadable;
  // The size is checked before anything is allocated.
  if (size > kMaxStoreFileBytes) return StoreStatus::kTooLarge;
  std::ifstream file(p, std::ios::binary);
  if (!file) return StoreStatus::kUnreadable;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!bytes.empty()) {
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank since its size was taken reads short; take what it held.
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    // A short read alone sets only eofbit and failbit; bad() marks a real read error.
    if (file.bad()) return StoreStatus::kUnreadable;
  }
  out = std::move(bytes);
  return StoreStatus::kOk;
}

bool WriteFileBytes(const std::u16string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the stream, and a failed flush sets failbit, so checking after close covers
  // both the write and the flush.
  file.close();
  return !file.fail();
}

}  // namespace lang
