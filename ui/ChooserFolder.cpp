#include "ChooserFolder.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace tolbex {

QString ChooserStartPath(const QString& editText, QStandardPaths::StandardLocation fallback) {
  const QString text = editText.trimmed();
  if (!text.isEmpty() && QDir::isAbsolutePath(text)) {
    const QFileInfo info(text);
    if (info.isFile()) return info.absoluteFilePath();
    QString folder = QDir::cleanPath(info.isDir() ? text : info.absolutePath());
    // A folder that was moved or deleted since: the nearest one that is still there.
    while (!QFileInfo(folder).isDir()) {
      const QString parent = QFileInfo(folder).path();
      if (parent == folder) break;
      folder = parent;
    }
    if (QFileInfo(folder).isDir()) return folder;
  }
  const QString standard = QStandardPaths::writableLocation(fallback);
  if (!standard.isEmpty() && QFileInfo(standard).isDir()) return standard;
  return QDir::homePath();
}

}  // namespace tolbex
