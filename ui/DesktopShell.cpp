/*
 * Hands web addresses and folders to the desktop through QDesktopServices, and asks the file
 * manager over D-Bus, by running dbus-send, to show one file selected. The plain functions report
 * failure through their result; the OrTell variants call them and turn a failure into a message
 * box with the page or folder in it. A true result means that the request was accepted, not that a
 * window is already on screen.
 */
#include "DesktopShell.h"

#include <QtCore/QCoreApplication>

#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QFileDialog>

#include "MsgBox.h"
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
  // With --print-reply dbus-send waits for the answer and exits with an error when none comes.
  // Without it the exit code tested below would not tell whether a file manager took the call.
  call.start(sender, {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                      QStringLiteral("--dest=org.freedesktop.FileManager1"),
                      QStringLiteral("/org/freedesktop/FileManager1"),
                      QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
                      QStringLiteral("array:string:") + url,
                      QStringLiteral("string:")});
  // Blocks the calling thread for up to 3 seconds, and up to half a second more while the killed
  // process ends. A dbus-send that fails to start also ends up here, so the caller falls back to
  // opening the folder.
  if (!call.waitForFinished(3000)) {
    call.kill();
    call.waitForFinished(500);
    return false;
  }
  return call.exitStatus() == QProcess::NormalExit && call.exitCode() == 0;
}

void TellFolderNotOpened(const std::string& folder) {
  MsgBox(QCoreApplication::translate("tolbex::DesktopShell",
                                     "No file manager could be started to open this folder. Open it yourself:")
                 .toStdString() +
             "\n" + folder,
         mbOK, 3, 1);
}

std::string FolderOf(const std::string& fileName) {
  return framvex::AddDirChar(QFileInfo(QString::fromStdString(fileName)).absolutePath().toStdString());
}

}  // namespace

bool OpenUrl(const std::string& url) {
  if (url.empty()) return false;
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

bool OpenDir(const std::string& folder) {
  if (folder.empty()) return false;
  // Built with fromLocalFile because a folder name may hold "#" or "%", which parsing it as a URL,
  // as OpenUrl does, would take for syntax.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
}

bool OpenFileDir(const std::string& fileName) {
  const QString name = QString::fromStdString(fileName);
  if (ShowItemInFileManager(name)) return true;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(name).absolutePath()));
}

void OpenUrlOrTell(const std::string& url) {
  if (url.empty() || OpenUrl(url)) return;
  // A page of our own is named by its path, which a file manager or a browser takes as well.
  const QUrl address(QString::fromStdString(url));
  const std::string shown = address.isLocalFile() ? address.toLocalFile().toStdString() : url;
  MsgBox(QCoreApplication::translate("tolbex::DesktopShell",
                                     "No web browser could be started to open this page. Open it yourself:")
                 .toStdString() +
             "\n" + shown,
         mbOK, 3, 1);
}

void OpenDirOrTell(const std::string& folder) {
  if (folder.empty()) {
    MsgBox(QCoreApplication::translate("tolbex::DesktopShell", "There is no folder to open.").toStdString(), mbOK, 3, 1);
    return;
  }
  // A file manager handed a missing folder says nothing or shows another one.
  if (!framvex::DirectoryExists(folder)) {
    MsgBox(QCoreApplication::translate("tolbex::DesktopShell", "The folder does not exist (any more), so it cannot be opened:")
                   .toStdString() +
               "\n" + folder,
           mbOK, 3, 1);
    return;
  }
  if (OpenDir(folder)) return;
  TellFolderNotOpened(folder);
}

void OpenFileDirOrTell(const std::string& fileName) {
  if (fileName.empty() || OpenFileDir(fileName)) return;
  TellFolderNotOpened(FolderOf(fileName));
}

std::string SelectPath(const std::string& caption, const std::string& start, QWidget* parent) {
  const QString folder = QFileDialog::getExistingDirectory(parent, QString::fromStdString(caption),
                                                           QString::fromStdString(start));
  // Tested before the separator is added, so that a cancelled chooser gives an empty string.
  if (folder.isEmpty()) return std::string();
  return framvex::AddDirChar(folder.toStdString());
}

}  // namespace tolbex
