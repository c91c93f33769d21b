// The text element classes: the HTML view's overlay, its children's lifetime, the multi-line
// text box's constructor for the player's window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QTextBrowser>
#include <QTextDocument>
#include <filesystem>
#include <fstream>
#include <vector>

#include "PanelScene.h"
#include "WidgetsEnvironment.h"
#include "elements/vdTextHTML.h"
#include "elements/vdTextHot.h"
#include "elements/vdTextMultiline.h"
#include "elements/vdTextSimple.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace menu {
namespace {

struct Scene : PanelScene {
  Scene() : PanelScene(300, 200) { form.Show(); }
};

struct Recorded {
  std::string what;
  TPersistent* sender;
  int x, y;
};

// A press carries the left button both as its cause and as held; a release carries it as cause
// with nothing held; a move carries no button. The global position is mapped from the widget so
// receivers that read either position agree.
void Send(QWidget* w, QEvent::Type type, QPoint at) {
  Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Each handler logs the event kind, the sender and the element-local point, so a test can check
// both which object raised the event and where.
struct HtmlFixture {
  Scene scene;
  TvdTextHTML* html;
  std::vector<Recorded> log;
  HtmlFixture() {
    html = new TvdTextHTML(&scene.form);
    html->SetParent(scene.panel);
    html->SetBounds(20, 10, 200, 150);
    html->OnMouseDown =
        TMouseEvent([this](TPersistent* s, TMouseButton, TShiftState, int x, int y) {
          log.push_back({"down", s, x, y});
        });
    html->OnMouseMove = TMouseMoveEvent([this](TPersistent* s, TShiftState, int x, int y) {
      log.push_back({"move", s, x, y});
    });
    html->OnMouseUp = TMouseEvent([this](TPersistent* s, TMouseButton, TShiftState, int x, int y) {
      log.push_back({"up", s, x, y});
    });
    // The panel's handle is requested here, before any test asks which widget lies under a point.
    scene.panel->Handle();
  }
  // The widget under an element point, as the window system would pick it.
  QWidget* WidgetAt(QPoint p) {
    // childAt takes element coordinates and finds the topmost visible child; where there is none
    // the element itself receives the event.
    QWidget* w = html->Handle()->childAt(p);
    return w != nullptr ? w : html->Handle();
  }
};

// The element sits at (20, 10) in the panel, but the logged points are the element-local ones that
// were sent to the overlay, so no offset is added on the way.
TEST(TextHTML, OverlayPointerEventsArriveAsTheElementsOwn) {
  HtmlFixture f;
  QWidget* target = f.WidgetAt({30, 40});
  ASSERT_EQ(target, f.html->Overlay->Handle());
  Send(target, QEvent::MouseButtonPress, {30, 40});
  Send(target, QEvent::MouseMove, {35, 44});
  Send(target, QEvent::MouseButtonRelease, {36, 45});
  ASSERT_EQ(f.log.size(), 3u);
  const char* kinds[] = {"down", "move", "up"};
  int xs[] = {30, 35, 36}, ys[] = {40, 44, 45};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(f.log[i].what, kinds[i]);
    // Handlers must see the element as the sender, so code that compares the sender with the
    // element keeps working when the overlay catches the pointer.
    EXPECT_EQ(f.log[i].sender, f.html) << "the element, not its overlay, is the sender";
    EXPECT_EQ(f.log[i].x, xs[i]);
    EXPECT_EQ(f.log[i].y, ys[i]);
  }
}

// With the overlay hidden the point falls on the browser or one of its child widgets, and the
// element's handlers are not called at all.
TEST(TextHTML, WithTheOverlayHiddenTheBrowserTakesThePointer) {
  HtmlFixture f;
  f.html->Overlay->Hide();
  QWidget* target = f.WidgetAt({30, 40});
  ASSERT_NE(target, f.html->Overlay->Handle());
  EXPECT_TRUE(f.html->Browser->Handle()->isAncestorOf(target) ||
              target == f.html->Browser->Handle());
  Send(target, QEvent::MouseButtonPress, {30, 40});
  Send(target, QEvent::MouseButtonRelease, {30, 40});
  EXPECT_TRUE(f.log.empty());
}

TEST(TextHTML, BrowserLiesBelowTheTransparentOverlayAndFillsTheElement) {
  HtmlFixture f;
  // The browser is the first control and the overlay the second, which is the order the test name
  // calls browser below overlay.
  EXPECT_EQ(f.html->Controls(0), f.html->Browser);
  EXPECT_EQ(f.html->Controls(1), f.html->Overlay);
  EXPECT_TRUE(f.html->Overlay->Transparent());
  for (TControl* c :
       {static_cast<TControl*>(f.html->Browser), static_cast<TControl*>(f.html->Overlay)}) {
    EXPECT_EQ(c->Align(), alClient);
    EXPECT_EQ(c->Owner(), f.html);
  }
  // The element width is compared with its client width, not with the 200 passed to SetBounds.
  EXPECT_EQ(f.html->Browser->Width(), f.html->ClientRect().Width());
}

TEST(TextHTML, NavigateShowsALocalDocumentThroughTheOverlay) {
  HtmlFixture f;
  std::string path = ::testing::TempDir() + "menu_html_view.htm";
  {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // The green background gives the overlay test a single known colour to look for.
    std::fputs("<html><body style='background:#00ff00'><p>Hello there</p></body></html>", file);
    std::fclose(file);
  }
  f.html->Browser->Navigate(std::u16string(path.begin(), path.end()));
  EXPECT_NE(f.html->Browser->View()->toPlainText().indexOf("Hello there"), -1);
  // The overlay draws nothing: the document's colour shows through it.
  QImage img = f.scene.panel->Handle()->grab().toImage();
  // The sample point is the element's origin (20, 10) plus (150, 120), inside the 200 by 150
  // element; the mask drops the alpha byte.
  EXPECT_EQ(img.pixel(20 + 150, 10 + 120) & 0xFFFFFF, 0x00FF00u);
  std::remove(path.c_str());
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

void WritePng(const std::filesystem::path& path, int w, int h) {
  std::filesystem::create_directories(path.parent_path());
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
}

// The size of the picture the view got for `src`.
QSize PictureSize(TWebBrowser& browser, const QString& src) {
  const QVariant v = browser.View()->document()->resource(QTextDocument::ImageResource, QUrl(src));
  QImage image;
  if (v.userType() == QMetaType::QImage) image = v.value<QImage>();
  if (v.userType() == QMetaType::QPixmap) image = v.value<QPixmap>().toImage();
  if (v.userType() == QMetaType::QByteArray) image.loadFromData(v.toByteArray());
  return image.size();
}

TEST(TextHTML, TheViewReadsOnlyRegularFilesInsideItsFolder) {
  HtmlFixture f;
  const auto root = std::filesystem::path(::testing::TempDir()) / "menu_html_folder";
  std::filesystem::remove_all(root);
  const auto base = root / "project";
  // Both pictures have the same 40 by 30 size, so a refused one is recognised by any other size.
  WritePng(base / "in.png", 40, 30);
  WritePng(root / "out.png", 40, 30);
  WriteFile(base / "doc.htm",
            "<html><body><p>Inside</p><img src='in.png'><img src='../out.png'>"
            "<img src='" +
                (root / "out.png").string() +
                "'><img src='/dev/zero'>"
                "<a href='next.htm'>next</a></body></html>");
  WriteFile(base / "next.htm", "<html><body><p>Next page</p></body></html>");
  f.html->Browser->SetBaseFolder(base.string());
  const std::string doc = (base / "doc.htm").string();
  f.html->Browser->Navigate(std::u16string(doc.begin(), doc.end()));
  EXPECT_NE(f.html->Browser->View()->toPlainText().indexOf("Inside"), -1);
  // Only a regular file inside the base folder is read at its real size.
  EXPECT_EQ(PictureSize(*f.html->Browser, "in.png"), QSize(40, 30));
  // The others get the sign of a missing picture, never their files.
  for (const QString& src :
       {QString("../out.png"), QString::fromStdString((root / "out.png").string()),
        QString("/dev/zero")}) {
    // A relative path that climbs out, an absolute path to the same file, and a device file must
    // each come back as a picture that is not empty but is not the real 40 by 30 one.
    EXPECT_NE(PictureSize(*f.html->Browser, src), QSize(40, 30)) << src.toStdString();
    EXPECT_FALSE(PictureSize(*f.html->Browser, src).isEmpty()) << src.toStdString();
  }
  // Links inside the folder are followed as before.
  emit f.html->Browser->View()->anchorClicked(QUrl("next.htm"));
  EXPECT_NE(f.html->Browser->View()->toPlainText().indexOf("Next page"), -1);
  std::filesystem::remove_all(root);
}

TEST(TextHTML, ADocumentNestedTooDeeplyIsRefusedBeforeItIsLaidOut) {
  HtmlFixture f;
  const auto base = std::filesystem::path(::testing::TempDir()) / "menu_html_deep";
  std::string deep = "<html><body>";
  // Thirty nested tables are far beyond the eight levels the error message names; the tags are
  // never closed.
  for (int i = 0; i < 30; ++i) deep += "<table><tr><td>";
  deep += "deep";
  WriteFile(base / "deep.htm", deep);
  WriteFile(base / "fine.htm", "<html><body><p>Fine</p></body></html>");
  const std::string fine = (base / "fine.htm").string();
  const std::string path = (base / "deep.htm").string();
  // A good document is shown first, so the empty view afterwards proves the refused one also
  // cleared what was there.
  f.html->Browser->Navigate(std::u16string(fine.begin(), fine.end()));
  try {
    f.html->Browser->Navigate(std::u16string(path.begin(), path.end()));
    ADD_FAILURE() << "no failure";
  } catch (const EWebBrowserError& e) {
    EXPECT_EQ(std::string(e.what()),
              "The HTML document " + path + " nests tables too deeply (more than 8 levels)");
  }
  EXPECT_TRUE(f.html->Browser->View()->toPlainText().isEmpty());
  std::filesystem::remove_all(base);
}

// Records every component reported to it as removed; it only hears of components it registered
// with FreeNotification.
class Probe : public TComponent {
 public:
  Probe() : TComponent(nullptr) {}
  std::vector<TComponent*> gone;

 protected:
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    if (op == TOperation::opRemove) gone.push_back(c);
  }
};

TEST(TextHTML, DestroyingTheElementFreesTheBrowserFirst) {
  Probe probe;
  auto* html = new TvdTextHTML(nullptr);
  TComponent* browser = html->Browser;
  TComponent* overlay = html->Overlay;
  // The overlay is registered before the browser, so the order in which they are reported comes
  // from the destruction order, not from registration.
  probe.FreeNotification(overlay);
  probe.FreeNotification(browser);
  probe.FreeNotification(html);
  delete html;
  ASSERT_EQ(probe.gone.size(), 3u);
  EXPECT_EQ(probe.gone[0], browser);
  EXPECT_EQ(probe.gone[1], overlay);
  // The element itself is reported last, after both of its children.
  EXPECT_EQ(probe.gone[2], html);
}

// A form as owner yields a word-wrapping memo that accepts returns, 185 by 89. A plain component
// cannot hold a windowed control, so the call throws, and the unchanged component count shows
// nothing was left attached to it.
TEST(TextMultiline, CreateOnMainFormNeedsAWindowedOwner) {
  TForm form(nullptr);
  TvdTextMultiline* memo = TvdTextMultiline::CreateOnMainForm(&form);
  EXPECT_EQ(memo->Owner(), &form);
  EXPECT_EQ(memo->Width(), 185);
  EXPECT_EQ(memo->Height(), 89);
  EXPECT_TRUE(memo->WordWrap());
  EXPECT_TRUE(memo->wantReturns);

  TComponent plain(nullptr);
  int before = plain.ComponentCount();
  try {
    TvdTextMultiline::CreateOnMainForm(&plain);
    ADD_FAILURE() << "no failure";
  } catch (const EInvalidCast& e) {
    EXPECT_STREQ(e.what(), "Invalid type cast");
  }
  EXPECT_EQ(plain.ComponentCount(), before);
}

// Each class reports the exact name that is used for it in the page format.
TEST(TextElements, ClassNamesAreThoseOfThePageFormat) {
  EXPECT_EQ(TvdTextSimple::StaticClassInfo().Name(), "TvdTextSimple");
  EXPECT_EQ(TvdTextHot::StaticClassInfo().Name(), "TvdTextHot");
  EXPECT_EQ(TvdTextMultiline::StaticClassInfo().Name(), "TvdTextMultiline");
  EXPECT_EQ(TvdTextHTML::StaticClassInfo().Name(), "TvdTextHTML");
}

}  // namespace
}  // namespace menu
