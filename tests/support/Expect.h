#pragma once
// Checks of errors by their text: the fixed texts are what the programs show.

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <string_view>

namespace menu::test {

// Success when `call` throws an E whose message holds `text`:
//   EXPECT_TRUE(ThrowsWithMessage<EReadError>([&] { ... }, "Stream read error"));
template <typename E, typename Call>
::testing::AssertionResult ThrowsWithMessage(Call&& call, std::string_view text) {
  try {
    call();
  } catch (const E& e) {
    if (std::string_view(e.what()).find(text) != std::string_view::npos)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the message \"" << e.what() << "\" does not hold \"" << text << "\"";
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "another exception: " << e.what();
  }
  return ::testing::AssertionFailure() << "nothing thrown, expected \"" << text << "\"";
}

}  // namespace menu::test
