#pragma once
// TWebBrowser: an HTML view on QTextBrowser that shows local HTML files. Links to other local
// HTML documents are followed inside the view, as a web browser would; any other address is
// handed to the desktop's handler, or in headless runs only reported through OnExternalLink.

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

class QTextBrowser;

namespace menu {

class TWebBrowser : public TWinControl {
 public:
  explicit TWebBrowser(TComponent* owner);
  ~TWebBrowser() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& ClassType() const override { return StaticClassInfo(); }

  // Shows the document at a local file path (or a file URL); a missing file shows nothing.
  void Navigate(const std::u16string& url);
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
  void LinkClicked(const QUrl& url);
  std::string location_;
};

}  // namespace menu
