#pragma once
// Checks of errors by their text: the fixed texts are what the programs show.

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <string_view>

namespace menu::test {

// Success when `call` throws an E whose message holds `part`:
//   EXPECT_TRUE(ThrowsWithMessage<EReadError>([&] { ... }, "Stream read error"));
template <typename E, typename Call>
::testing::AssertionResult ThrowsWithMessage(Call&& call, std::string_view part) {
  try {
    call();
  } catch (const E& e) {
    if (std::string_view(e.what()).find(part) != std::string_view::npos)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the message \"" << e.what() << "\" does not hold \"" << part << "\"";
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "another exception: " << e.what();
  }
  return ::testing::AssertionFailure() << "nothing thrown, expected \"" << part << "\"";
}

}  // namespace menu::test
