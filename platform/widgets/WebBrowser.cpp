/*
 * Shows HTML in a QTextBrowser whose every file read comes back through LoadResource. That path
 * serves only local files inside a root folder: base_folder_ when set, otherwise the folder of the
 * document Navigate last opened. Load enforces the root with canonical paths, caps sizes
 * separately for documents and pictures, and refuses documents nested too deeply; only documents
 * get a message. Navigate keeps the address so WidgetCreated can open it once the window exists. A
 * clicked link opens in place when it is a local HTML file; any other link goes to OnExternalLink
 * and the desktop.
 */
#include "platform/widgets/WebBrowser.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QImage>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <filesystem>

#include "core/codepage.h"
#include "core/stream.h"
#include "platform/system/Paths.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ControlProps.h"
#include "platform/vcl/Picture.h"
#include "platform/widgets/HtmlNesting.h"

namespace menu {

// The view's window: every file it reads is asked of its control.
class BoundedTextBrowser : public QTextBrowser {
 public:
  BoundedTextBrowser(TWebBrowser& owner, QWidget* parent) : QTextBrowser(parent), owner_(owner) {}
  // Every resource the view wants, the document included, is read through the control rather than
  // by Qt.
  QVariant loadResource(int type, const QUrl& url) override {
    return owner_.LoadResource(type, url);
  }

 private:
  TWebBrowser& owner_;
};

namespace {

// Whether `path` (made canonical) lies inside the canonical `folder`.
bool Inside(const std::filesystem::path& folder, const std::filesystem::path& path) {
  // Compares whole path components, so /a/b contains /a/b/c but not /a/bc.
  const auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return f == folder.end();
}

// What a picture that is refused or missing shows: Qt's own sign of a missing picture. The
// view's reader is never given nothing, as it would then read the file by its own means.
QImage MissingPicture() {
  // Built once; without a QApplication, or when the style gives no icon, a transparent 1 x 1 image
  // is used instead.
  static const QImage icon = [] {
    QImage image;
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
      image = app->style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16).toImage();
    }
    if (image.isNull()) {
      image = QImage(1, 1, QImage::Format_ARGB32);
      image.fill(Qt::transparent);
    }
    return image;
  }();
  return icon;
}

}  // namespace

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
    // These flags are bound to fields rather than to setters.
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
  // The control takes focus by Tab unless told otherwise.
  tabStop = true;
  SetBounds(0, 0, 300, 150);
}

// The view holds a reference to this control, so the window is taken down while the control is
// still whole.
TWebBrowser::~TWebBrowser() { DestroyHandle(); }

QWidget* TWebBrowser::CreateWidget(QWidget* parent) {
  auto* view = new BoundedTextBrowser(*this, parent);
  // The view does not follow links itself; anchorClicked goes to LinkClicked inside GuardEvent.
  view->setOpenLinks(false);
  view->setFrameShape(QFrame::NoFrame);
  QObject::connect(view, &QTextBrowser::anchorClicked,
                   [this](const QUrl& url) { GuardEvent([&] { LinkClicked(url); }); });
  return view;
}

QTextBrowser* TWebBrowser::View() const { return static_cast<QTextBrowser*>(Widget()); }

void TWebBrowser::WidgetCreated() {
  // Opens an address that was given before the window existed.
  if (!location_.empty()) GuardEvent([&] { Navigate(Utf8ToUtf16(location_)); });
}

void TWebBrowser::Navigate(const std::u16string& url) {
  QString text = QString::fromUtf16(url.data(), static_cast<qsizetype>(url.size()));
  // Kept before the view check, so an address set while there is no window is opened later by
  // WidgetCreated.
  location_ = text.toStdString();
  QTextBrowser* view = View();
  if (view == nullptr) return;  // shown when the window is made
  // Text with a scheme separator is parsed as a URL; anything else is taken as a local path.
  QUrl target = text.contains("://") ? QUrl(text) : QUrl::fromLocalFile(text);
  if (!target.isLocalFile()) {
    // Non-local addresses go straight to the view, and LoadResource answers their reads with empty
    // data.
    view->setSource(target);
    return;
  }
  // The opened document's folder becomes the root for its links and pictures whenever base_folder_
  // is empty.
  document_folder_ = QFileInfo(target.toLocalFile()).absolutePath().toStdString();
  Open(target);
}

void TWebBrowser::Open(const QUrl& url) {
  QTextBrowser* view = View();
  std::string refusal;
  // The document is read here to check it; setSource then reads it again through LoadResource.
  const QByteArray data = Load(url.toLocalFile(), true, refusal);
  if (data.isNull()) {
    view->clear();
    // A missing or unreadable file clears the view without a word; a refusal is raised as an
    // error.
    if (!refusal.empty()) throw EWebBrowserError(refusal);
    return;
  }
  view->setSource(url);
}

QByteArray TWebBrowser::Load(const QString& path, bool document, std::string& refusal) const {
  const std::string file = path.toStdString();
  const std::string shown = FileSystemToStored(file);
  if (!FileExists(file)) return {};  // pipes and devices are taken for missing files
  // Links may lead anywhere; only the folder's own files are read.
  const std::string& base = !base_folder_.empty() ? base_folder_ : document_folder_;
  std::error_code ec;
  // Both paths are made canonical, so dot-dot segments and links cannot lead out of the root; any
  // failure refuses the file.
  const std::filesystem::path root = std::filesystem::canonical(base, ec);
  const std::filesystem::path real =
      ec ? std::filesystem::path() : std::filesystem::canonical(file, ec);
  if (ec || !Inside(root, real)) {
    if (document) refusal = Format(kHtmlOutsideFolder, {shown, FileSystemToStored(base)});
    return {};
  }
  // Documents and pictures have separate byte limits.
  const std::int64_t limit = document ? kMaxHtmlDocumentBytes : kMaxPictureFileBytes;
  QByteArray data;
  try {
    TFileStream stream(real.string(), TFileStream::Mode::Read);
    const std::int64_t size = stream.Size();
    if (size > limit) {
      if (document) refusal = Format(kHtmlTooLarge, {shown, std::to_string(limit)});
      return {};
    }
    data = QByteArray("");  // not null, even when the file is empty
    data.resize(static_cast<qsizetype>(size));
    // Shrinks to the bytes actually read, in case the file is shorter than its reported size.
    data.resize(static_cast<qsizetype>(stream.Read(data.data(), size)));
  } catch (const EStreamError&) {
    // A stream error gives no data and no message, as a missing file does.
    return {};
  }
  if (document) {
    // Tables are checked before elements, so a document too deep in both is reported for its
    // tables.
    const HtmlNesting nesting = MeasureHtmlNesting(
        std::string_view(data.constData(), static_cast<std::size_t>(data.size())), kMaxHtmlNesting);
    if (nesting.tables > kMaxHtmlTableNesting) {
      refusal = Format(kHtmlTablesTooDeep, {shown, std::to_string(kMaxHtmlTableNesting)});
      return {};
    }
    if (nesting.elements > kMaxHtmlNesting) {
      refusal = Format(kHtmlTooDeep, {shown, std::to_string(kMaxHtmlNesting)});
      return {};
    }
  }
  return data;
}

QVariant TWebBrowser::LoadResource(int type, const QUrl& url) const {
  // Addresses in the text are data, or taken from the document's place.
  if (url.scheme() == "data") return {};  // the document decodes those itself
  const QTextBrowser* view = View();
  // A relative address resolves against the view's current document.
  const QUrl resolved = url.isRelative() && view != nullptr ? view->source().resolved(url) : url;
  const bool document = type == QTextDocument::HtmlResource ||
                        type == QTextDocument::StyleSheetResource ||
                        type == QTextDocument::MarkdownResource;
  std::string refusal;
  QByteArray data =
      resolved.isLocalFile() ? Load(resolved.toLocalFile(), document, refusal) : QByteArray();
  // A picture that is refused, missing or not local shows the missing-picture icon.
  if (type == QTextDocument::ImageResource && data.isNull()) return MissingPicture();
  // Not nothing: a null answer would have the view read the file itself.
  return data.isNull() ? QVariant(QByteArray("")) : QVariant(data);
}

void TWebBrowser::LinkClicked(const QUrl& link) {
  QTextBrowser* view = View();
  QUrl url = view != nullptr ? view->source().resolved(link) : link;
  QString suffix = QFileInfo(url.path()).suffix().toLower();
  // A local .htm or .html file, in any letter case, opens in this view. document_folder_ is left
  // as it is, so later links keep the root of the document Navigate opened.
  if (url.isLocalFile() && (suffix == "htm" || suffix == "html") && view != nullptr) {
    location_ = url.toLocalFile().toStdString();
    Open(url);
    return;
  }
  std::string address = url.toString().toStdString();
  if (OnExternalLink) OnExternalLink(address);
  // The event fires for every other link; the desktop is asked to open it only when the
  // application is not headless.
  if (!Application().Headless()) QDesktopServices::openUrl(url);
}

void TWebBrowser::DefineExtraProperties(TFiler& filer) {
  TWinControl::DefineExtraProperties(filer);
  // ControlData holds raw bytes, and the last argument makes it written only when there are some.
  filer.DefineBinaryProperty(
      "ControlData",
      [this](TStream& s) {
        // Reads every byte left in the stream; a negative count is treated as none.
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
