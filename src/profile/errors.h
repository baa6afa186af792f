// Errors that leave a profile operation by exception and reach the application's general
// error report. Their texts are UTF-8.
#pragma once

#include <stdexcept>
#include <string>

#include "base/utf.h"

namespace profile {

// A registry value, file or folder could not be read, written or created.
class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An index given to an operation lies outside its array.
class RangeError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// UTF-16 to UTF-8 for error texts (unpaired surrogates become U+FFFD).
using base::ToUtf8;

}  // namespace profile
