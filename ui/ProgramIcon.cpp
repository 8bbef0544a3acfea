#include "ProgramIcon.h"

#include <QtCore/QFileInfo>

#include "AppFolders.h"
#include "MainFrmArt.h"

namespace tolbex {

std::string ProgramIconDir() { return ProgramDataDir() + "../icons/hicolor/"; }

QIcon ProgramIcon() {
  const QString folder = QString::fromStdString(ProgramIconDir());
  QIcon icon;
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString file = folder + QStringLiteral("%1x%1/apps/tolbex.png").arg(size);
    if (QFileInfo::exists(file)) icon.addFile(file, QSize(size, size));
  }
  // A build without the fixed sizes still has the drawing they are made from.
  const QString scalable = folder + QStringLiteral("scalable/apps/tolbex.svg");
  if (icon.isNull() && QFileInfo::exists(scalable)) icon.addFile(scalable);
  if (!icon.isNull()) return icon;
  return QIcon::fromTheme(QStringLiteral("tolbex"), ProgramLogo());
}

}  // namespace tolbex
