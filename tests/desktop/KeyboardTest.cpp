// The demo menu on a real X server, with and without a window manager, used with the keyboard
// alone: Tab reaches the hot text that leads on, the focus mark shows around it, and Return
// switches the page.

#include "PlayerRun.h"
#include "Wait.h"
#include "XStage.h"

namespace menu::test {
namespace {

constexpr int kKeysScreenWidth = 1024, kKeysScreenHeight = 768;

struct DemoElement {
  std::string name;
  int left = 0, top = 0, width = 0, height = 0;
};

// The demo's first page as the headless player describes it: the last element whose `key` is
// `value`, and the scene's size.
DemoElement FindDemoElement(const std::string& key, const std::string& value, int& scene_width,
                            int& scene_height) {
  DemoElement found;
  RunResult r = RunPlayer("--dump " + std::string(DEMO_DIR));
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  const std::string window = WindowLine(r);
  scene_width = std::stoi(Field(window, "width")) - 8;
  scene_height = std::stoi(Field(window, "height")) - 27;
  for (const auto& line : r.lines) {
    if (Field(line, key) != value) continue;
    found.name = Field(line, "name");
    found.left = std::stoi(Field(line, "left"));
    found.top = std::stoi(Field(line, "top"));
    found.width = std::stoi(Field(line, "width"));
    found.height = std::stoi(Field(line, "height"));
  }
  return found;
}

// Pure black and pure white pixels on the two rows just above `e` and outside it, where the mark
// lies: the demo's pages have neither there.
bool MarkAbove(const QImage& img, const DemoElement& e) {
  int black = 0, white = 0;
  for (int y = e.top - 3; y <= e.top - 2; ++y) {
    for (int x = e.left - 3; x < e.left + e.width + 3; ++x) {
      if (!img.valid(x, y)) continue;
      const unsigned rgb = img.pixel(x, y) & 0xFFFFFF;
      black += rgb == 0;
      white += rgb == 0xFFFFFF;
    }
  }
  return black > 10 && white > 10;
}

class KeyboardStage : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    x_ = std::make_unique<XServer>(kKeysScreenWidth, kKeysScreenHeight, GetParam());
    ASSERT_TRUE(x_->Ready()) << x_->Error();
  }
  std::unique_ptr<XServer> x_;
};

TEST_P(KeyboardStage, TheDemoGoesToItsSecondPageByKeysAlone) {
  int width = 0, height = 0;
  const DemoElement hot = FindDemoElement("caption", "The second page", width, height);
  ASSERT_FALSE(hot.name.empty()) << "the demo's first page has no \"The second page\"";
  const DemoElement memo = FindDemoElement("class", "TvdTextMultiline", width, height);

  PlayerOnX player(*x_, std::string(DEMO_DIR));
  ASSERT_TRUE(player.WaitLine("^page ", 20000)) << player.Out() << player.Errors();
  Display* d = x_->Dpy();
  const Window w = WaitForWindow(d, player.Pid(), "", 20000);
  ASSERT_NE(w, 0u) << player.Errors();
  ASSERT_TRUE(WaitForSize(d, w, width, height, 20000));
  const WindowGeometry g = Geometry(d, w);
  // The keys reach the player while a text box of the page has the keyboard: a click gives it
  // to the demo's memo first.
  if (!memo.name.empty()) {
    MovePointer(d, g.x + memo.left + memo.width / 2, g.y + memo.top + memo.height / 2);
    Click(d);
  }
  // Without a window manager the keyboard goes where the pointer is: it rests in the window's
  // bottom right corner, away from everything hot, and stays there.
  MovePointer(d, g.x + width - 2, g.y + height - 2);

  // Tab until the hot text has the focus (the demo may hold other stops before it), and the
  // mark shows on the screen around it. A window manager may hold the pointer's events back
  // while it gives the window the keyboard on the click; when they come after the Tab, they
  // take the mark away as pointer movement does, and the next round of Tabs brings it back.
  QImage seen;
  for (int round = 0; round < 3 && !MarkAbove(seen, hot); ++round) {
    bool focused = false;
    std::string line;
    for (int tabs = 0; tabs < 20 && !focused; ++tabs) {
      PressKey(d, "Tab");
      ASSERT_TRUE(player.WaitLine("^focus ", 20000, &line)) << player.Out() << player.Errors();
      focused = line == "focus " + hot.name;
    }
    ASSERT_TRUE(focused) << player.Out();
    test::WaitUntil(
        [&] {
          seen = Grab(d, w, width, height);
          return MarkAbove(seen, hot);
        },
        5000, 50);
  }
  if (!MarkAbove(seen, hot)) {
    const auto kept = std::filesystem::temp_directory_path() / "menu_xstage_keys_seen.png";
    seen.save(QString::fromStdString(kept.string()));
    ADD_FAILURE() << "no focus mark around " << hot.name << "; last picture seen: " << kept;
  }

  PressKey(d, "Return");
  EXPECT_TRUE(player.WaitLine("^page ", 20000)) << player.Out() << player.Errors();
}

INSTANTIATE_TEST_SUITE_P(X, KeyboardStage, ::testing::Values(false, true), [](const auto& info) {
  return info.param ? "WithWindowManager" : "WithoutWindowManager";
});

}  // namespace
}  // namespace menu::test
