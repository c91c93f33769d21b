/*
 * Measures nesting in one forward scan. The Scanner jumps from one '<' to the next, skipping
 * comments, declarations and the bodies of script and style, and turns each tag into a push onto,
 * or pops from, a stack of open element names. Open applies the implied ends of paragraphs, items,
 * rows and cells before it pushes, and Close pops back through the matching start tag. tables_
 * counts the "table" entries on that stack. After every push, result_ keeps the largest stack size
 * and table count seen so far.
 */
#include "platform/widgets/HtmlNesting.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace menu {
namespace {

// Names are ASCII letters and digits only, so in "h1" both count, but a '-' or ':' ends the name.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Lowering only ASCII letters makes tag names compare case-insensitively against the lowercase
// tables below.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

template <std::size_t N>
bool OneOf(std::string_view name, const std::array<std::string_view, N>& names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements that never have contents.
constexpr std::array<std::string_view, 17> kEmpty = {
    "area",  "base",    "basefont", "br",   "col",   "embed",  "frame", "hr", "img",
    "input", "isindex", "link",     "meta", "param", "source", "track", "wbr"};

// Text styles, which a new paragraph, item, row or cell ends when they were left open.
constexpr std::array<std::string_view, 26> kInline = {
    "a",      "abbr",   "acronym", "b",    "big", "cite", "code", "dfn",   "em",
    "font",   "i",      "kbd",     "nobr", "q",   "s",    "samp", "small", "span",
    "strike", "strong", "sub",     "sup",  "tt",  "u",    "var",  "label"};

// Elements that end an open one of their kind: the second name of a pair counts as the same.
struct Sibling {
  // For "dt", same is "dd": a new dt also ends an open dd, and the reverse.
  std::string_view name, same;
};
// (Qt nests open options, so they count as nested here too.)
constexpr std::array<Sibling, 7> kSiblings = {{{"p", "p"},
                                               {"li", "li"},
                                               {"dt", "dd"},
                                               {"dd", "dt"},
                                               {"td", "th"},
                                               {"th", "td"},
                                               {"tr", "tr"}}};

const Sibling* FindSibling(std::string_view name) {
  for (const Sibling& s : kSiblings) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

class Scanner {
 public:
  Scanner(std::string_view text, int limit) : text_(text), limit_(limit) {}

  HtmlNesting Run() {
    // Stops as soon as elements exceeds the limit, so a text that will be refused is read no
    // further than that point.
    while (pos_ < text_.size() && result_.elements <= limit_) {
      const std::size_t lt = text_.find('<', pos_);
      if (lt == std::string_view::npos) break;
      pos_ = lt + 1;
      if (Starts("!--")) {
        Skip("-->");
      } else if (Starts("!") || Starts("?")) {
        Skip(">");
      } else if (Starts("/")) {
        ++pos_;
        const std::string name = Name();
        SkipTag();
        // An end tag with no name, such as "</ >", closes nothing.
        if (!name.empty()) Close(name);
      } else {
        const std::string name = Name();
        if (name.empty()) continue;  // a '<' in the text
        const bool self_closed = SkipTag();
        // Their contents are skipped up to their own end tag, and they are never pushed.
        if (name == "script" || name == "style") {
          SkipRawText(name);
        } else if (!self_closed && !OneOf(name, kEmpty)) {
          Open(name);
        }
      }
    }
    return result_;
  }

 private:
  // substr clamps at the end of the text, so near the end the comparison is shorter and fails.
  bool Starts(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }

  void Skip(std::string_view end) {
    const std::size_t at = text_.find(end, pos_);
    // A missing end marker takes the rest of the text.
    pos_ = at == std::string_view::npos ? text_.size() : at + end.size();
  }

  std::string Name() {
    std::string name;
    while (pos_ < text_.size() && IsNameChar(text_[pos_])) name.push_back(Lower(text_[pos_++]));
    return name;
  }

  // Past the tag's '>', over quoted attribute values; whether it ended with "/>".
  bool SkipTag() {
    // Inside quotes a '>' does not end the tag: in <a title="x>y"> the tag ends only after the
    // closing quote.
    char quote = 0;
    for (; pos_ < text_.size(); ++pos_) {
      const char c = text_[pos_];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        ++pos_;
        // The character just before '>' decides. A '<' and a name were read earlier, so pos_ - 2
        // lies inside the text.
        return text_[pos_ - 2] == '/';
      }
    }
    return false;
  }

  // Up to and past "</name", whatever lies between.
  void SkipRawText(std::string_view name) {
    // A "</" followed by another name keeps the search going: inside a script, "</b>" or
    // "</scripts" does not end it.
    while (pos_ < text_.size()) {
      const std::size_t lt = text_.find("</", pos_);
      if (lt == std::string_view::npos) {
        pos_ = text_.size();
        return;
      }
      pos_ = lt + 2;
      if (Name() == name) {
        SkipTag();
        return;
      }
    }
  }

  void Open(const std::string& name) {
    if (const Sibling* sibling = FindSibling(name)) {
      while (!open_.empty() && OneOf(open_.back(), kInline)) Pop();
      // With [table, tr, td, b] open, a new tr pops b, then td, then the old tr. Only the top of
      // the stack is checked, so with [p, div] open a new p nests inside the div.
      if (name == "tr" && !open_.empty() && (open_.back() == "td" || open_.back() == "th")) Pop();
      if (!open_.empty() && (open_.back() == sibling->name || open_.back() == sibling->same)) {
        Pop();
      }
    }
    open_.push_back(name);
    if (name == "table") ++tables_;
    result_.elements = std::max(result_.elements, static_cast<int>(open_.size()));
    result_.tables = std::max(result_.tables, tables_);
  }

  void Close(const std::string& name) {
    const auto it = std::find(open_.rbegin(), open_.rend(), name);
    if (it == open_.rend()) return;
    // keep is the index of the nearest open match. With [html, body, div, b] open, closing div
    // gives keep 2 and pops b and div. With no match, nothing closes.
    const auto keep = static_cast<std::size_t>(open_.rend() - it) - 1;
    while (open_.size() > keep) Pop();
  }

  void Pop() {
    // Keeps tables_ equal to the number of "table" entries still open. Every caller pops only from
    // a non-empty stack.
    if (open_.back() == "table") --tables_;
    open_.pop_back();
  }

  // A view, not a copy: the text must outlive the Scanner, which lasts for one MeasureHtmlNesting
  // call.
  std::string_view text_;
  int limit_;
  std::size_t pos_ = 0;
  std::vector<std::string> open_;
  int tables_ = 0;
  HtmlNesting result_;
};

}  // namespace

HtmlNesting MeasureHtmlNesting(std::string_view html, int element_limit) {
  return Scanner(html, element_limit).Run();
}

}  // namespace menu
