// Each dialog opens at its design size with every control inside it and every text whole.
// With TOLBEX_SCREENSHOT_DIR set (on a real X server) each open dialog is also photographed
// with ImageMagick's import, for people to look at.
#include <functional>

#include <QtTest>

#include "AboutFrm.h"
#include "DialogLooks.h"
#include "OverwriteFrm.h"
#include "Screenshots.h"
#include "UiTestSupport.h"

using namespace tolbex;

using TOpener = std::function<void()>;
Q_DECLARE_METATYPE(TOpener)

class DialogLooksTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { uitest::UseEnvironmentLanguage(); }
  void opens_data();
  void opens();
};

void DialogLooksTest::opens_data() {
  QTest::addColumn<TOpener>("open");
  QTest::addColumn<QSize>("designSize");
  QTest::newRow("about") << TOpener([] { ShowAboutForm(); }) << QSize(438, 337);
  QTest::newRow("overwrite") << TOpener([] { ShowOverwriteForm("/home/user/Videos/party.avi"); })
                             << QSize(418, TOverwriteForm::kMinHeight);
  QTest::newRow("overwrite-long-path")
      << TOpener([] {
           ShowOverwriteForm("/home/user/Videos/Holidays 2026/Second week at the sea/Evening on the beach/"
                             "Fireworks seen from the pier, after the concert (edited).avi");
         })
      << QSize(418, 0);
  QTest::newRow("dialog-base") << TOpener([] {
    const auto form = CreateForm<TBaseUIForm>();
    form->SetCaption(QStringLiteral("Output setting"));
    form->exec();
  }) << QSize(500, 400);
}

void DialogLooksTest::opens() {
  QFETCH(TOpener, open);
  QFETCH(QSize, designSize);
  uitest::TDialogLooks looks;
  uitest::WhenModalShown([&](QWidget* dialog) {
    looks = uitest::LookAt(dialog);
    if (uitest::ScreenshotsWanted()) {
      const QString name = QString::fromLatin1(QTest::currentDataTag());
      QCursor::setPos(dialog->screen(), QPoint(0, 0));  // no control under the pointer
      uitest::Photograph(dialog, name);
      // Once more with the pointer over the last button and the close button, for their hot look.
      const auto buttons = dialog->findChildren<TzvoButton*>();
      TzvoButton* last = nullptr;
      for (TzvoButton* b : buttons)
        if (b->isVisible() && b->Art() == TButtonArt::Push && (!last || b->x() > last->x())) last = b;
      if (last) {
        QTest::mouseMove(last, last->rect().center());
        uitest::Photograph(dialog, name, QStringLiteral("-hot"));
      }
      if (auto* close = dialog->findChild<TzvoButton*>(QStringLiteral("btnCloseZiv"))) {
        QTest::mouseMove(close, close->rect().center());
        uitest::Photograph(dialog, name, QStringLiteral("-close-hot"));
      }
    }
    dialog->close();
  });
  open();
  QVERIFY(looks.Seen);
  if (designSize.height() > 0)
    QCOMPARE(looks.Size, designSize);
  else
    QCOMPARE(looks.Size.width(), designSize.width());
  QVERIFY2(looks.Problems.isEmpty(), qPrintable(looks.Problems.join("; ")));
}

QTEST_MAIN(DialogLooksTest)
#include "DialogLooksTest.moc"
