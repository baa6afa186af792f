/*
 * Checks that base::CurrentExceptionText, called inside a catch block, gives what() of a standard
 * exception and the given fallback text for anything else. TextOf runs a thrower and returns that
 * text, or "nothing thrown" if the thrower returns normally.
 */
#include "base/exception_text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

template <class Throw>
std::string TextOf(Throw&& thrower, const char* unknown) {
  try {
    thrower();
  } catch (...) {
    return base::CurrentExceptionText(unknown);
  }
  return "nothing thrown";
}

TEST(ExceptionText, WhatOfStandardExceptionsElseTheGivenText) {
  EXPECT_EQ(TextOf([] { throw std::runtime_error("disk full"); }, "?"), "disk full");
  EXPECT_EQ(TextOf([] { throw std::out_of_range("index 9"); }, "?"), "index 9");
  EXPECT_EQ(TextOf([] { throw 42; }, "unknown error"), "unknown error");
  // The exception is still being handled afterwards: a rethrow reaches the next handler.
  try {
    try {
      throw std::runtime_error("kept");
    } catch (...) {
      (void)base::CurrentExceptionText();
      // A bare rethrow only works if the exception is still active.
      throw;
    }
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "kept");
  }
}

}  // namespace
