// The language store and its stored layout.
//
// Layout (all integers 32-bit little-endian signed; a text is a count N followed by N UTF-16LE
// code units, no terminator, no byte-order mark):
//   text      all source texts, each followed by CR LF, in sorted order
//   integer   number of languages L
//   L times   text: language id; text: the language's source=translation lines, each + CR LF
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lang/string_list.h"

namespace lang {

// One language of a store: its id ("CH", "US", "0409", ...) and its source=translation lines.
struct Language {
  std::u16string id;
  StringList translations;

  friend bool operator==(const Language& a, const Language& b) {
    return a.id == b.id && a.translations == b.translations;
  }
};

// The content of a store. Languages keep their load order; ids may repeat, and lookups take the
// first.
struct StoreContent {
  StringList original;
  std::vector<Language> languages;

  friend bool operator==(const StoreContent& a, const StoreContent& b) {
    return a.original == b.original && a.languages == b.languages;
  }
};

// Result of reading a store.
enum class StoreStatus {
  kOk,
  kMissing,     // the file does not exist (not an error: nothing is read)
  kUnreadable,  // the file exists but could not be opened or read
  kTooLarge,    // the file is larger than any store could sensibly be
  kTruncated,   // the data ends before its counts say it does
  kBadCount,    // a negative count
};

// A short English description of `status`, for traces.
const char16_t* Describe(StoreStatus status);

// Files larger than this are refused without being read: a store beside the program can be any
// file, and one of this size would already hold far more texts than any program shows.
inline constexpr std::uintmax_t kMaxStoreFileBytes = 16u * 1024u * 1024u;

// Parses a store. `out` is replaced only when the whole store was read (kOk); on any error it is
// left as it was. Bytes after the last language are ignored.
StoreStatus ReadStore(const std::uint8_t* data, std::size_t size, StoreContent& out);

// The stored layout of `original` and `languages`. Throws std::length_error for a text too long
// for a 32-bit count.
std::vector<std::uint8_t> WriteStore(const StringList& original,
                                     const std::vector<Language>& languages);

// The whole content of the file at `path`: kMissing when there is no such file, kUnreadable or
// kTooLarge when it cannot be taken in, kOk otherwise.
StoreStatus ReadFileBytes(const std::u16string& path, std::vector<std::uint8_t>& out);

// Creates or overwrites the file at `path` with `bytes`; false when that failed.
bool WriteFileBytes(const std::u16string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace lang
