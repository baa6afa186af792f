/*
 * Rethrows the exception in flight to read its text; outside a catch block the bare throw ends the
 * program.
 */
#include "base/exception_text.h"

#include <exception>

namespace base {

std::string CurrentExceptionText(std::string_view unknown) {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return std::string(unknown);
  }
}

}  // namespace base
