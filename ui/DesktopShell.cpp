#include "DesktopShell.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QFileDialog>

#include "util/FileUtils.h"

namespace tolbex {

namespace {

// The freedesktop file-manager call; false when there is no session bus or no file manager
// answers on it.
bool ShowItemInFileManager(const QString& fileName) {
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return false;
  const QString sender = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
  if (sender.isEmpty()) return false;
  // dbus-send splits array elements at commas; an escaped comma means the same file.
  QString url = QString::fromUtf8(QUrl::fromLocalFile(fileName).toEncoded());
  url.replace(QLatin1Char(','), QStringLiteral("%2C"));
  QProcess call;
  call.start(sender, {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                      QStringLiteral("--dest=org.freedesktop.FileManager1"),
                      QStringLiteral("/org/freedesktop/FileManager1"),
                      QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
                      QStringLiteral("array:string:") + url,
                      QStringLiteral("string:")});
  if (!call.waitForFinished(3000)) {
    call.kill();
    call.waitForFinished(500);
    return false;
  }
  return call.exitStatus() == QProcess::NormalExit && call.exitCode() == 0;
}

}  // namespace

void OpenUrl(const std::string& url) {
  if (url.empty()) return;
  QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

void OpenDir(const std::string& folder) {
  if (folder.empty()) return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
}

void OpenFileDir(const std::string& fileName) {
  const QString name = QString::fromStdString(fileName);
  if (ShowItemInFileManager(name)) return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(name).absolutePath()));
}

std::string SelectPath(const std::string& caption, const std::string& start, QWidget* parent) {
  const QString folder = QFileDialog::getExistingDirectory(parent, QString::fromStdString(caption),
                                                           QString::fromStdString(start));
  if (folder.isEmpty()) return std::string();
  return framvex::AddDirChar(folder.toStdString());
}

}  // namespace tolbex
