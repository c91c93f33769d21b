// The pre-scan of HTML documents: the depths it finds for the ways pages are written, well
// formed or not.
#include "platform/widgets/HtmlNesting.h"

#include <gtest/gtest.h>

#include <string>

namespace menu {
namespace {

// Builds depth opening tags followed by as many closing tags: Nested(2, "<a>", "</a>") gives
// "<a><a></a></a>".
std::string Nested(int depth, const std::string& open, const std::string& close) {
  std::string html;
  for (int i = 0; i < depth; ++i) html += open;
  for (int i = 0; i < depth; ++i) html += close;
  return html;
}

TEST(HtmlNesting, DepthsOfElementsAndTables) {
  struct Case {
    const char* what;
    std::string html;
    // elements is the deepest element nesting found, and tables the deepest table nesting.
    int elements, tables;
  } cases[] = {
      {"paragraphs without end tags", "<html><body><p>one<p>two<p>three</body></html>", 3, 0},
      {"items, rows and cells without end tags",
       "<ul><li>a<li>b<li>c</ul><dl><dt>x<dd>y<dt>z</dl>"
       "<table><tr><td>1<td>2<th>3<tr><td>4</table>",
       3, 1},
      {"text styles left open in paragraphs", "<p><b>a<p><i>b<p><font size=2>c<p>d", 2, 0},
      {"empty and self-closed elements", "<div><br><img src=x><HR><col><x/></div>", 1, 0},
      {"tables in cells", Nested(10, "<table><tr><td>", "</td></tr></table>"), 30, 10},
      {"letter case", "<TABLE><Tr><TD><table></TABLE></table>", 4, 2},
      {"comments, scripts and styles",
       "<!-- <table><table> --><!DOCTYPE html><script>'<table><div>'</script>"
       "<STYLE>table > td {}</style>",
       0, 0},
      {"quoted '>' in a tag", "<a title='>' href=\"x>y\"><table></table></a>", 2, 1},
      {"end tags without start tags", "</div></table></p><div>", 1, 0},
      {"an end tag closes what was left open inside", "<div><span><b><table>x</div><div><table>", 4,
       1},
      {"a '<' in the text", "a < b <= c <", 0, 0},
  };
  for (const Case& c : cases) {
    // A limit of 256 lies above every expected depth, so none of these cases is cut short.
    const HtmlNesting n = MeasureHtmlNesting(c.html, 256);
    EXPECT_EQ(n.elements, c.elements) << c.what;
    EXPECT_EQ(n.tables, c.tables) << c.what;
  }
}

TEST(HtmlNesting, TheScanStopsPastTheLimit) {
  const std::string html = Nested(100000, "<div>", "</div>");
  // With a limit of 256, the scan stops as soon as the depth passes the limit and reports 257, one
  // more than the limit; with a limit of 1000000, the full 100000 is reported.
  EXPECT_EQ(MeasureHtmlNesting(html, 256).elements, 257);
  EXPECT_EQ(MeasureHtmlNesting(html, 1000000).elements, 100000);
}

}  // namespace
}  // namespace menu
