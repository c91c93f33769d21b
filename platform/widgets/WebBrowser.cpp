#include "platform/widgets/WebBrowser.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

#include "codepage.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ControlProps.h"
#include "stream.h"

namespace menu {

const ClassInfo& TWebBrowser::StaticClassInfo() {
  static const ClassInfo info = [] {
    using B = TWebBrowser;
    ClassBuilder<B> b("TWebBrowser", &TWinControl::StaticClassInfo());
    props::Align(b);
    props::Anchors(b);
    props::Constraints(b);
    props::Drag(b);
    props::ParentShowHint(b);
    props::PopupMenu(b);
    props::ShowHint(b);
    props::TabOrder(b);
    props::TabStop(b);
    props::Visible(b);
    b.Bool("AddressBar", &B::addressBar).Default(0);
    b.Bool("FullScreen", &B::fullScreen).Default(0);
    b.Bool("MenuBar", &B::menuBar).Default(0);
    b.Bool("Offline", &B::offline).Default(0);
    b.Bool("RegisterAsBrowser", &B::registerAsBrowser).Default(0);
    b.Bool("RegisterAsDropTarget", &B::registerAsDropTarget).Default(1);
    b.Bool("Resizable", &B::resizable).Default(0);
    b.Bool("Silent", &B::silent).Default(0);
    b.Bool("StatusBar", &B::statusBar).Default(0);
    b.Bool("TheaterMode", &B::theaterMode).Default(0);
    b.Bool("ToolBar", &B::toolBar).Default(0);
    props::FocusEvents(b);
    return b.Build();
  }();
  return info;
}

TWebBrowser::TWebBrowser(TComponent* owner) : TWinControl(owner) {
  tabStop = true;
  SetBounds(0, 0, 300, 150);
}

TWebBrowser::~TWebBrowser() { DestroyHandle(); }

QWidget* TWebBrowser::CreateWidget(QWidget* parent) {
  auto* view = new QTextBrowser(parent);
  view->setOpenLinks(false);
  view->setFrameShape(QFrame::NoFrame);
  QObject::connect(view, &QTextBrowser::anchorClicked,
                   [this](const QUrl& url) { GuardEvent([&] { LinkClicked(url); }); });
  return view;
}

QTextBrowser* TWebBrowser::View() const { return static_cast<QTextBrowser*>(Widget()); }

void TWebBrowser::WidgetCreated() {
  if (!location_.empty()) Navigate(Utf8ToUtf16(location_));
}

void TWebBrowser::Navigate(const std::u16string& url) {
  QString text = QString::fromUtf16(url.data(), static_cast<qsizetype>(url.size()));
  location_ = text.toStdString();
  QTextBrowser* view = View();
  if (view == nullptr) return;  // shown when the window is made
  QUrl target = text.contains("://") ? QUrl(text) : QUrl::fromLocalFile(text);
  if (target.isLocalFile() && !QFileInfo(target.toLocalFile()).isFile()) {
    view->clear();
    return;
  }
  view->setSource(target);
}

void TWebBrowser::LinkClicked(const QUrl& link) {
  QTextBrowser* view = View();
  QUrl url = view != nullptr ? view->source().resolved(link) : link;
  QString suffix = QFileInfo(url.path()).suffix().toLower();
  if (url.isLocalFile() && (suffix == "htm" || suffix == "html") && view != nullptr) {
    location_ = url.toLocalFile().toStdString();
    view->setSource(url);
    return;
  }
  std::string address = url.toString().toStdString();
  if (OnExternalLink) OnExternalLink(address);
  if (!Application().Headless()) QDesktopServices::openUrl(url);
}

void TWebBrowser::DefineExtraProperties(TFiler& filer) {
  TWinControl::DefineExtraProperties(filer);
  filer.DefineBinaryProperty(
      "ControlData",
      [this](TStream& s) {
        std::int64_t n = s.Size() - s.Position();
        controlData.assign(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)), 0);
        if (n > 0) s.ReadBuffer(controlData.data(), n);
      },
      [this](TStream& s) {
        if (!controlData.empty()) {
          s.WriteBuffer(controlData.data(), static_cast<std::int64_t>(controlData.size()));
        }
      },
      !controlData.empty());
}

}  // namespace menu
