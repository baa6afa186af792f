// The text of the exception being handled, for reports and traces.
#pragma once

#include <string>
#include <string_view>

namespace base {

// what() of the std::exception being handled, or `unknown` for any other exception. Call only
// inside a catch block.
std::string CurrentExceptionText(std::string_view unknown = "unknown error");

}  // namespace base
