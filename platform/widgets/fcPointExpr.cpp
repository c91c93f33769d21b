/*
 * Turns each "X, Y" line of a custom point list into a point by running a recursive-descent reader
 * over each half. The reader keeps one position into the text and descends Sum, Product, Unary,
 * Primary, so * and / bind tighter than + and -. Each level clamps its result to kLimit, so no
 * step can overflow. A half is valid only if the reader consumes all of it.
 */
#include "platform/widgets/fcPointExpr.h"

#include <algorithm>
#include <cctype>

#include "core/exceptions.h"

namespace menu {

namespace {

// A recursive-descent reader of one coordinate expression.
class PointExprReader {
  static constexpr long long kLimit = 1000000000;  // every partial result stays within this
  static constexpr int kMaxDepth = 64;             // brackets and signs

 public:
  PointExprReader(std::string_view text, int w, int h) : text_(text), w_(w), h_(h) {}
  int Value() {
    long long v = Sum();
    Skip();
    // Leftover text fails, so "10 20" is rejected rather than read as 10.
    if (pos_ != text_.size()) Fail();
    // Points stay in the coordinate range of the drawing system.
    return static_cast<int>(std::clamp<long long>(v, -32767, 32767));
  }

 private:
  [[noreturn]] static void Fail() { throw Exception(std::string(kInvalidCustomPoints)); }
  void Skip() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  long long Sum() {
    long long v = Product();
    for (;;) {
      Skip();
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
        char op = text_[pos_++];
        long long r = Product();
        // Both operands are already within 1e9, so the sum fits in long long before it is clamped.
        v = std::clamp<long long>(op == '+' ? v + r : v - r, -kLimit, kLimit);
      } else {
        return v;
      }
    }
  }
  long long Product() {
    long long v = Unary();
    for (;;) {
      Skip();
      if (pos_ < text_.size() && (text_[pos_] == '*' || text_[pos_] == '/')) {
        char op = text_[pos_++];
        long long r = Unary();
        // C++ division truncates towards zero, so "-7/2" gives -3.
        if (op == '/' && r == 0) Fail();
        // The product of two clamped values is at most 1e18, below the long long limit of about
        // 9.2e18, so the clamp sees the true result.
        v = std::clamp<long long>(op == '*' ? v * r : v / r, -kLimit, kLimit);
      } else {
        return v;
      }
    }
  }
  long long Unary() {
    Skip();
    if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) {
      bool neg = text_[pos_++] == '-';
      // Signs and brackets share one depth counter, so 65 nested minus signs fail instead of
      // recursing further.
      if (++depth_ > kMaxDepth) Fail();
      long long v = Unary();
      --depth_;
      return neg ? -v : v;
    }
    return Primary();
  }
  long long Primary() {
    Skip();
    if (pos_ >= text_.size()) Fail();
    if (text_[pos_] == '(') {
      ++pos_;
      if (++depth_ > kMaxDepth) Fail();
      long long v = Sum();
      --depth_;
      Skip();
      if (pos_ >= text_.size() || text_[pos_] != ')') Fail();
      ++pos_;
      return v;
    }
    if (std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      long long v = 0;
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
        // Capping after each digit keeps v at most 1e9, so v * 10 + 9 cannot overflow on long
        // digit runs.
        v = std::min<long long>(v * 10 + (text_[pos_++] - '0'), kLimit);
      }
      return v;
    }
    std::size_t start = pos_;
    while (pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    std::string word(text_.substr(start, pos_ - start));
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The word is upper-cased first, so "width" matches. Any other word, or an empty one left by a
    // stray symbol, fails.
    if (word == "WIDTH") return w_;
    if (word == "HEIGHT") return h_;
    Fail();
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  int w_, h_;
};

}  // namespace

int EvaluatePointExpr(std::string_view text, int width, int height) {
  return PointExprReader(text, width, height).Value();
}

std::vector<TPoint> ParseCustomPoints(const std::vector<std::string>& lines, int width,
                                      int height) {
  // This check runs before reserve, so an oversized list never allocates.
  if (lines.size() > kMaxCustomPoints) throw Exception(std::string(kInvalidCustomPoints));
  std::vector<TPoint> points;
  points.reserve(lines.size());
  for (const std::string& line : lines) {
    // Only the first comma splits the line, so "1, 2, 3" leaves "2, 3" as Y, which fails on its
    // trailing text.
    std::size_t comma = line.find(',');
    if (comma == std::string::npos) throw Exception(std::string(kInvalidCustomPoints));
    std::string_view view(line);
    points.push_back({EvaluatePointExpr(view.substr(0, comma), width, height),
                      EvaluatePointExpr(view.substr(comma + 1), width, height)});
  }
  return points;
}

}  // namespace menu
