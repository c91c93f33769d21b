// The custom point expressions of shaped buttons, alone: precedence, signs, brackets, WIDTH and
// HEIGHT, the limits on values and nesting, and what is malformed. (The buttons' own tests
// cover how a list becomes an outline and how a malformed one is drawn and reported.)

#include "platform/widgets/fcPointExpr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Expect.h"
#include "core/exceptions.h"

namespace menu {
namespace {

constexpr int kW = 100, kH = 50;

TEST(fcPointExpr, WellFormedExpressionsAndTheirValues) {
  struct Case {
    std::string text;
    int value;
  };
  const Case cases[] = {
      {"0", 0},
      {"  42\t", 42},
      {"WIDTH", kW},
      {"width", kW},
      {"HeIgHt", kH},
      {"1 + 2 * 3", 7},
      {"(1 + 2) * 3", 9},
      {"10 - 4 - 3", 3},
      {"100 / 7 / 2", 7},
      {"-7 / 2", -3},
      {"7 / -2", -3},
      {"--5", 5},
      {"+-+5", -5},
      {"-(WIDTH - 10) / 3", -30},
      {"WIDTH/3+HEIGHT-4*2", 75},
      {"((((HEIGHT))))", kH},
      // A coordinate stays in the drawing system's range.
      {"40000", 32767},
      {"-WIDTH * 1000", -32767},
      // Numbers and partial results stop at a billion, so nothing overflows on the way.
      {"99999999999 - 1000000000 + 5", 5},
      {"1000000000 * 1000000000 - 999999999", 1},
      {"0 - 1000000000 * 3 + 1000000000", 0},
      // Sixty-four signs or brackets deep is the most.
      {std::string(64, '-') + "1", 1},
      {std::string(63, '-') + "1", -1},
      {std::string(64, '(') + "1" + std::string(64, ')'), 1},
  };
  for (const Case& c : cases) {
    try {
      EXPECT_EQ(EvaluatePointExpr(c.text, kW, kH), c.value) << c.text;
    } catch (const Exception& e) {
      ADD_FAILURE() << c.text << ": " << e.what();
    }
  }
}

TEST(fcPointExpr, MalformedExpressionsRaiseTheFormatError) {
  const std::string cases[] = {
      "",
      "   ",
      "1 +",
      "* 2",
      "(1",
      "1)",
      "()",
      "2 3",
      "WIDTH HEIGHT",
      "WIDE",
      "W1",
      "1.5",
      "0x10",
      "1 / 0",
      "WIDTH / (HEIGHT - 50)",
      "1 % 2",
      std::string(65, '-') + "1",
      std::string(65, '(') + "1" + std::string(65, ')'),
      std::string(40, '-') + std::string(30, '(') + "1" + std::string(30, ')'),
  };
  for (const std::string& text : cases) {
    EXPECT_TRUE(menu::test::ThrowsWithMessage<Exception>([&] { EvaluatePointExpr(text, kW, kH); },
                                                         std::string(kInvalidCustomPoints)))
        << text.substr(0, 40);
  }
}

TEST(fcPointExpr, ListsSplitEachLineAtItsFirstComma) {
  EXPECT_EQ(ParseCustomPoints({}, kW, kH), std::vector<TPoint>{});
  EXPECT_EQ(ParseCustomPoints({"1,2", " WIDTH , HEIGHT / 2 ", "-3, -(4)"}, kW, kH),
            (std::vector<TPoint>{{1, 2}, {kW, kH / 2}, {-3, -4}}));
  for (const std::vector<std::string>& lines : std::vector<std::vector<std::string>>{
           {"1, 2", "3 4"}, {"1, 2, 3"}, {","}, {"1,"}, {", 2"}}) {
    EXPECT_TRUE(menu::test::ThrowsWithMessage<Exception>([&] { ParseCustomPoints(lines, kW, kH); },
                                                         std::string(kInvalidCustomPoints)))
        << lines.back();
  }
}

TEST(fcPointExpr, AListOfMoreThanTheLimitIsMalformed) {
  std::vector<std::string> lines(kMaxCustomPoints, "WIDTH, 0");
  EXPECT_EQ(ParseCustomPoints(lines, kW, kH).size(), kMaxCustomPoints);
  lines.push_back("0, 0");
  EXPECT_TRUE(menu::test::ThrowsWithMessage<Exception>([&] { ParseCustomPoints(lines, kW, kH); },
                                                       std::string(kInvalidCustomPoints)));
}

}  // namespace
}  // namespace menu
