#pragma once
// TWebBrowser: an HTML view on QTextBrowser that shows local HTML files. Links to other local
// HTML documents are followed inside the view, as a web browser would; any other address is
// handed to the desktop's handler, or in headless runs only reported through OnExternalLink.
// The view reads nothing but regular files inside its folder, each of a bounded size, and
// refuses a document that nests deeper than Qt lays out in good time.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/exceptions.h"
#include "platform/vcl/Controls.h"

class QTextBrowser;
class QUrl;

namespace menu {

class EWebBrowserError : public Exception {
  using Exception::Exception;
};

// A document (or style sheet) is read up to this size: a hundred pages of text, and about what
// Qt reads and lays out in a second when it is dense with tags. Pictures have the bound of all
// picture files.
inline constexpr std::int64_t kMaxHtmlDocumentBytes = 1 << 20;
// Tables inside tables: each level about doubles Qt's layout time (10 levels take a tenth of a
// second, 15 a second, 20 half a minute) and thousands overflow its stack. Pages laid out with
// tables nest them four or five deep.
inline constexpr int kMaxHtmlTableNesting = 8;
// Elements inside elements: Qt's reader costs more for each element by its depth (20000 levels
// take seconds); written pages stay within a few dozen.
inline constexpr int kMaxHtmlNesting = 256;

inline constexpr std::string_view kHtmlOutsideFolder = "The HTML document %s is outside %s";
inline constexpr std::string_view kHtmlTooLarge =
    "The HTML document %s is too large (more than %d bytes)";
inline constexpr std::string_view kHtmlTablesTooDeep =
    "The HTML document %s nests tables too deeply (more than %d levels)";
inline constexpr std::string_view kHtmlTooDeep =
    "The HTML document %s nests its elements too deeply (more than %d levels)";

class TWebBrowser : public TWinControl {
 public:
  explicit TWebBrowser(TComponent* owner);
  ~TWebBrowser() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  // Shows the document at a local file path (or a file URL); a missing file shows nothing.
  // A document outside the folder, too large or nested too deeply is not shown: the view is
  // emptied and EWebBrowserError says why.
  void Navigate(const std::u16string& url);
  // The folder (UTF-8) whose files the view reads: documents, their pictures and style sheets.
  // Empty, as it starts, it is the folder of each document that Navigate is given.
  void SetBaseFolder(const std::string& folder) { base_folder_ = folder; }
  const std::string& BaseFolder() const { return base_folder_; }
  // The document asked for last (UTF-8), empty before the first Navigate.
  const std::string& LocationURL() const { return location_; }
  // The view, once the browser has a window.
  QTextBrowser* View() const;

  // Called with every address handed outside (UTF-8), headless or not.
  std::function<void(const std::string&)> OnExternalLink;

  // Carried settings of the system browser control.
  bool addressBar = false, fullScreen = false, menuBar = false, offline = false;
  bool registerAsBrowser = false, registerAsDropTarget = true, resizable = false;
  bool silent = false, statusBar = false, theaterMode = false, toolBar = false;
  std::vector<char> controlData;  // the control's stored state, kept as it was read

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void WidgetCreated() override;
  void DefineExtraProperties(TFiler& filer) override;

 private:
  friend class BoundedTextBrowser;
  void LinkClicked(const QUrl& url);
  // Shows a local document after reading it under the rules above.
  void Open(const QUrl& url);
  // The bytes of a file the view asks for, read under the rules above; the refusal's text is
  // left in `refusal` (empty for a missing file).
  QByteArray Load(const QString& path, bool document, std::string& refusal) const;
  // What the view's reader gets for a resource it asks for.
  QVariant LoadResource(int type, const QUrl& url) const;
  std::string location_;
  std::string base_folder_;
  std::string document_folder_;  // the folder of the document Navigate was given
};

}  // namespace menu
