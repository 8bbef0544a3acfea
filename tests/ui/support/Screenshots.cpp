#include "Screenshots.h"

#include "UiTestSupport.h"

#include <QProcess>
#include <QTest>
#include <QWidget>

namespace uitest {

namespace {
QString ScreenshotDir() { return qEnvironmentVariable("TOLBEX_SCREENSHOT_DIR"); }
}  // namespace

bool ScreenshotsWanted() { return !ScreenshotDir().isEmpty(); }

void Photograph(QWidget* window, const QString& name, const QString& suffix) {
  const QString shots = ScreenshotDir();
  if (shots.isEmpty()) return;
  QTest::qWait(400);  // let the X server show the window
  const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
  // Pictures of a translated window carry its language: main-empty-de-x2.png.
  const QString language = UseEnvironmentLanguage();
  const QString shown = language.isEmpty() ? name : name + QLatin1Char('-') + language;
  QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QString::number(window->winId()),
                                               QStringLiteral("%1/%2-x%3%4.png").arg(shots, shown, scale, suffix)});
}

}  // namespace uitest
