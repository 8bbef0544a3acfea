// The window's icon is the launcher's: the hicolor icons made from the program's drawing at
// build time, at every size, and they look like that drawing.
#include <memory>

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

#include "MainFormHarness.h"
#include "MainFrm.h"
#include "ProgramIcon.h"
#include "UiTestSupport.h"

using namespace tolbex;

namespace {

// Two table-driven tests hold the icon files under ProgramIconDir() against the windowIcon() of a
// newly created main form. One goes through eight sizes and checks the PNG file and the sizes the
// icon offers; the other takes three sizes, draws the SVG here as the reference and measures how
// far the window's pixmap is from it. initTestCase() prepares the program once, before the first
// form is made.
QImage Rendered(const QString& svgFile, int size) {
  QSvgRenderer renderer(svgFile);
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A QImage created by size has undefined pixels; without the fill, the parts the drawing leaves
  // open would bring random values into the comparison.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

// Average difference per channel: a few levels where two renderers smooth edges differently,
// over 80 for another picture.
double MeanDifference(const QImage& a, const QImage& b) {
  // Both pictures go to one format so that the channels are comparable. The loops take their
  // bounds from the first picture, so the caller must make sure that the sizes match.
  QImage x = a.convertToFormat(QImage::Format_ARGB32);
  QImage y = b.convertToFormat(QImage::Format_ARGB32);
  double sum = 0;
  for (int row = 0; row < x.height(); ++row) {
    for (int column = 0; column < x.width(); ++column) {
      const QRgb p = x.pixel(column, row);
      const QRgb q = y.pixel(column, row);
      sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q)) +
             qAbs(qAlpha(p) - qAlpha(q));
    }
  }
  // Four channels per pixel: pictures that differ by 40 in alpha alone give 40 / 4 = 10.
  return sum / (4.0 * x.width() * x.height());
}

}  // namespace

class ProgramIconTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void everySizeIsThere_data();
  void everySizeIsThere();
  void windowShowsTheDrawing_data();
  void windowShowsTheDrawing();
};

void ProgramIconTest::initTestCase() { mainwintest::PrepareProgram(); }

void ProgramIconTest::everySizeIsThere_data() {
  QTest::addColumn<int>("size");
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
    QTest::newRow(qPrintable(QStringLiteral("%1x%1").arg(size))) << size;
}

void ProgramIconTest::everySizeIsThere() {
  QFETCH(int, size);
  // File names are appended directly, so the folder must end in a separator.
  const QString folder = QString::fromStdString(ProgramIconDir());
  const QImage file(folder + QStringLiteral("%1x%1/apps/tolbex.png").arg(size));
  // A missing file and one that can't be decoded both give a null image.
  QVERIFY2(!file.isNull(), qPrintable(folder + QStringLiteral(" holds no %1 pixel icon").arg(size)));
  QCOMPARE(file.size(), QSize(size, size));
  QVERIFY(file.hasAlphaChannel());
  QVERIFY(QFileInfo::exists(folder + QStringLiteral("scalable/apps/tolbex.svg")));

  const auto form = CreateForm<TMainForm>();
  QVERIFY(form->windowIcon().availableSizes().contains(QSize(size, size)));
}

void ProgramIconTest::windowShowsTheDrawing_data() {
  QTest::addColumn<int>("size");
  QTest::newRow("16") << 16;
  QTest::newRow("48") << 48;
  QTest::newRow("256") << 256;
}

void ProgramIconTest::windowShowsTheDrawing() {
  QFETCH(int, size);
  const auto form = CreateForm<TMainForm>();
  // The ratio of 1.0 asks for exactly size x size pixels, whatever the scaling of the screen.
  const QImage shown = form->windowIcon().pixmap(QSize(size, size), 1.0).toImage();
  QCOMPARE(shown.size(), QSize(size, size));
  const QString drawing = QString::fromStdString(ProgramIconDir()) + QStringLiteral("scalable/apps/tolbex.svg");
  const QImage expected = Rendered(drawing, size);
  QVERIFY2(MeanDifference(shown, expected) < 12.0, qPrintable(QStringLiteral("mean difference %1")
                                                              .arg(MeanDifference(shown, expected))));
}

QTEST_MAIN(ProgramIconTest)
#include "ProgramIconTest.moc"
