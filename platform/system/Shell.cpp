/*
 * Maps click-action text onto Qt desktop calls: UrlFor makes web-looking text a URL and anything
 * else an absolute local-file URL, ShellOpen hands it to the default handler, and ShellExecute
 * starts executables itself before falling back to ShellOpen.
 */
#include "platform/system/Shell.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace menu {

namespace {

bool LooksLikeAddress(const QString& text) {
  return text.contains("://") || text.startsWith("www.", Qt::CaseInsensitive) ||
         text.startsWith("mailto:", Qt::CaseInsensitive);
}

QUrl UrlFor(const QString& text) {
  if (LooksLikeAddress(text)) {
    return text.startsWith("www.", Qt::CaseInsensitive) ? QUrl("http://" + text) : QUrl(text);
  }
  // Relative paths are made absolute against the current working folder.
  return QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
}

}  // namespace

bool ShellOpen(const std::string& target) {
  if (target.empty()) return false;
  return QDesktopServices::openUrl(UrlFor(QString::fromStdString(target)));
}

bool ShellExecute(const std::string& path) {
  struct stat st {};
  // Only a regular file with execute permission is started, detached, without arguments, in its
  // own folder.
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0) {
    QString program = QString::fromStdString(path);
    return QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
  }
  return ShellOpen(path);
}

bool ShellExplore(const std::string& folder) {
  if (folder.empty()) return false;
  return QDesktopServices::openUrl(
      QUrl::fromLocalFile(QFileInfo(QString::fromStdString(folder)).absoluteFilePath()));
}

}  // namespace menu
