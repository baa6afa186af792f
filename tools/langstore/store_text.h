// The readable source of a language store and its conversion to and from the store itself.
//
// UTF-8 text, one item a line; blank lines and lines starting with "#" are skipped:
//   [Original]            the source texts follow, one a line
//   [CH]                  a language with the id CH; its source=translation lines follow
// Languages are stored in the order their sections appear. Every translated name must be one of
// the source texts.
#pragma once

#include <string>
#include <string_view>

#include "lang/store.h"

namespace langstore {

struct ParseResult {
  lang::StoreContent content;
  std::string error;  // empty on success; otherwise "line N: what is wrong"
};

ParseResult ParseStoreText(std::string_view utf8);

// The readable source of `content` (which ParseStoreText reads back to the same content).
std::string FormatStoreText(const lang::StoreContent& content);

}  // namespace langstore
