// Hostile HTML documents on a page: each run ends by itself, the page comes up, and a document
// that is refused says why instead of taking the player down or holding it for ever.
#include <unistd.h>

#include <functional>

#include "PlayerRun.h"

namespace menu::test {
namespace {

std::string Nested(int depth, const std::string& open, const std::string& close) {
  std::string html = "<html><body>";
  for (int i = 0; i < depth; ++i) html += open;
  html += "deep";
  for (int i = 0; i < depth; ++i) html += close;
  return html + "</body></html>";
}

RunResult RunBounded(const Project& p) {
  // A regression would crash, or read or lay out for ever: the bound ends the latter.
  return RunPlayerWith("timeout 60 env QT_QPA_PLATFORM=offscreen",
                       "--headless --trace --dump " + p.Dir().string());
}

TEST(HtmlLimits, HostileDocumentsAreRefusedOrReadWithinBounds) {
  const std::string table = "<table border=1><tr><td>";
  const std::string end_table = "</td></tr></table>";
  struct Case {
    const char* what;
    std::function<void(const Project&)> make;  // writes doc.htm (and what it needs)
    std::string error;                         // the message, or empty for none
  } cases[] = {
      {"3000 tables inside each other (100 KB)",
       [&](const Project& p) { p.Write("doc.htm", Nested(3000, table, end_table)); },
       "nests tables too deeply (more than 8 levels)"},
      {"25 tables inside each other (under 1 KB)",
       [&](const Project& p) { p.Write("doc.htm", Nested(25, table, end_table)); },
       "nests tables too deeply (more than 8 levels)"},
      {"20000 elements inside each other",
       [](const Project& p) { p.Write("doc.htm", Nested(20000, "<div>", "</div>")); },
       "nests its elements too deeply (more than 256 levels)"},
      {"a picture that is a device",
       [](const Project& p) {
         p.Write("doc.htm", "<html><body><img src=\"/dev/zero\">zero</body></html>");
       },
       ""},
      {"a document of a gigabyte",
       [](const Project& p) {
         p.Write("doc.htm", "<html><body>");
         // Sparse: it costs no disk, but a reader that takes it whole takes a gigabyte.
         ASSERT_EQ(::truncate((p.Dir() / "doc.htm").c_str(), 1ll << 30), 0);
       },
       "is too large (more than 1048576 bytes)"},
      {"a link to a document outside the project",
       [](const Project& p) {
         const auto outside = p.Dir().parent_path() / (p.Dir().filename().string() + ".htm");
         std::ofstream(outside) << "<html><body>outside</body></html>";
         std::filesystem::create_symlink(outside, p.Dir() / "doc.htm");
       },
       "is outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Project p("htmllimits");
    p.Write("Pages/data.pll", "[Main]\nWidth=300\nHeight=200\n[Pages]\nPage0=start\n");
    p.Page("start", HeaderRecords("start") +
                        "object TLabel\n  Caption = 'TvdTextHTML'\nend\n"
                        "object Html1: TvdTextHTML\n  Left = 10\n  Top = 10\n  Width = 200\n"
                        "  Height = 150\n  ToGo = '.\\doc.htm'\nend\n"
                        "object TLabel\n  Caption = 'TvdTextSimple'\nend\n"
                        "object After: TvdTextSimple\n  Left = 10\n  Top = 170\n"
                        "  Caption = 'after'\nend\n");
    c.make(p);
    const RunResult r = RunBounded(p);
    std::filesystem::remove(p.Dir().parent_path() / (p.Dir().filename().string() + ".htm"));
    EXPECT_EQ(r.exit_code, 0) << r.err;  // 124 would be the bound, -1 a signal
    std::vector<std::string> errors;
    bool after = false;
    for (const auto& line : r.lines) {
      if (line.rfind("error ", 0) == 0) errors.push_back(line);
      after = after || Field(line, "name") == "After";
    }
    // The elements after the document are still made.
    EXPECT_TRUE(after) << r.out;
    if (c.error.empty()) {
      EXPECT_TRUE(errors.empty()) << r.out;
    } else {
      ASSERT_EQ(errors.size(), 1u) << r.out;
      EXPECT_NE(errors[0].find("The HTML document " + (p.Dir() / "doc.htm").string()),
                std::string::npos)
          << errors[0];
      EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
  }
}

}  // namespace
}  // namespace menu::test
