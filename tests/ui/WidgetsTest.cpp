// The small controls: number edits that fall back to a default, the duration mask, colour
// conversions, the image button's pictures by state and its stretched picture, the link label.
#include <QDesktopServices>
#include <QSignalSpy>
#include <QtTest>

#include "ColorEdit.h"
#include "MaskEdit.h"
#include "UrlLabel.h"
#include "ZvoButton.h"
#include "ZvoEdit.h"

using namespace tolbex;

// Receives the addresses the link label hands to the desktop.
class TUrlCatcher : public QObject {
  Q_OBJECT
public:
  QList<QUrl> Opened;
public slots:
  // QDesktopServices finds this slot by the name given to setUrlHandler, so the name, the QUrl
  // parameter and the slots section have to stay as they are.
  void Open(const QUrl& url) { Opened << url; }
};

// QtTest runs the private slots in the order declared here and pairs numberEdit_data with
// numberEdit by the _data suffix.
class WidgetsTest : public QObject {
  Q_OBJECT

private slots:
  void numberEdit_data();
  void numberEdit();
  void durationMask();
  void colourConversions();
  void buttonPictureByState();
  void buttonStretchesBetweenMargins();
  void urlLabelOpensItsAddress();
};

// In both result columns -1 is the default that numberEdit passes in, so -1 marks text that does
// not convert. The negative row uses -3 to stay distinct from it.
void WidgetsTest::numberEdit_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("integer");
  QTest::addColumn<double>("number");
  QTest::newRow("integer") << "25" << 25 << 25.0;
  QTest::newRow("blanks around") << "  7 " << 7 << 7.0;
  QTest::newRow("negative") << "-3" << -3 << -3.0;
  QTest::newRow("decimal point") << "1.5" << -1 << 1.5;
  QTest::newRow("decimal comma") << "2,25" << -1 << 2.25;
  QTest::newRow("letters") << "abc" << -1 << -1.0;
  QTest::newRow("empty") << "" << -1 << -1.0;
  // Beyond the 32-bit limit of 2147483647, so the integer falls back, while a double holds the
  // value exactly.
  QTest::newRow("too large for an integer") << "99999999999" << -1 << 99999999999.0;
}

void WidgetsTest::numberEdit() {
  QFETCH(QString, text);
  QFETCH(int, integer);
  QFETCH(double, number);
  TzvoEdit edit;
  edit.setText(text);
  QCOMPARE(edit.AsInteger(-1), integer);
  QCOMPARE(edit.AsNumber(-1), number);
}

void WidgetsTest::durationMask() {
  TMaskEdit edit;
  // Digits fill the places from the left: 01 becomes the hours, 02 the minutes, and the untyped
  // places read as zero.
  QTest::keyClicks(&edit, "0102");
  QCOMPARE(edit.TimeText(), QStringLiteral("01:02:00.000"));
  edit.clear();
  // The time has nine places, so 123456789 fills them and the last two digits, 0 and 1, are
  // dropped.
  QTest::keyClicks(&edit, "12345678901");  // more digits than places
  QCOMPARE(edit.TimeText(), QStringLiteral("12:34:56.789"));
  QTest::keyClicks(&edit, "x");
  QCOMPARE(edit.TimeText(), QStringLiteral("12:34:56.789"));
}

void WidgetsTest::colourConversions() {
  // Settings keep colours as 0x00BBGGRR.
  QCOMPARE(TColorEdit::ToQColor(0x000000FF), QColor(255, 0, 0));
  // Blue sits in the high byte: FF is blue 255, 80 is green 128 and 00 is red 0.
  QCOMPARE(TColorEdit::ToQColor(0x00FF8000), QColor(0, 128, 255));
  QCOMPARE(TColorEdit::FromQColor(QColor(0x12, 0x34, 0x56)), 0x00563412u);
  TColorEdit edit;
  // The spy is attached before the first set. That set signals once; the second brings the same
  // 0x00123456 after masking and must stay silent, hence a count of 1.
  QSignalSpy changed(&edit, &TColorEdit::Changed);
  edit.SetSelectedColor(0xFF123456);  // the top byte is no part of a colour
  QCOMPARE(edit.SelectedColor(), 0x00123456u);
  edit.SetSelectedColor(0x00123456);
  QCOMPARE(changed.count(), 1);
}

static QPixmap Filled(QColor colour) {
  QPixmap picture(20, 10);
  picture.fill(colour);
  return picture;
}

void WidgetsTest::buttonPictureByState() {
  TzvoButton button;
  button.resize(20, 10);
  button.AssignBitmap(TButtonPicture::Up, Filled(Qt::red));
  button.AssignBitmap(TButtonPicture::Down, Filled(Qt::blue));
  button.AssignBitmap(TButtonPicture::Disabled, Filled(Qt::gray));
  // Each call renders the button afresh, without showing it, and samples the middle of its 20 by
  // 10 face.
  auto shownColour = [&button] { return button.grab().toImage().pixelColor(10, 5); };
  QCOMPARE(shownColour(), QColor(Qt::red));
  button.SetStayDown(true);  // no stay-down picture: the down picture stands in
  QCOMPARE(button.CurrentState(), TButtonState::StayDown);
  QCOMPARE(shownColour(), QColor(Qt::blue));
  // Released first, so that the gray below can come only from the disabled state.
  button.SetStayDown(false);
  button.setEnabled(false);
  QCOMPARE(shownColour(), QColor(Qt::gray));
  button.setEnabled(true);
  button.setDown(true);
  QCOMPARE(shownColour(), QColor(Qt::blue));
}

// At 71 wide the ends keep columns 0 to 3 and 67 to 70, and the 12 green columns spread over the
// 63 between. Columns 6 and 64 tell this from plain scaling: at 3.55 times the width they would
// fall in the red and blue ends.
void WidgetsTest::buttonStretchesBetweenMargins() {
  // 4 red, 12 green, 4 blue columns; margins 4 and 4 keep the ends at their width.
  QImage face(20, 23, QImage::Format_RGB32);
  face.fill(Qt::green);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 4; ++x) {
      face.setPixelColor(x, y, Qt::red);
      // Mirrors x, so 0 to 3 paint columns 19 down to 16.
      face.setPixelColor(19 - x, y, Qt::blue);
    }
  TzvoButton button;
  button.resize(71, 23);
  button.SetStretchMargins(4, 4);
  button.AssignBitmap(TButtonPicture::Up, QPixmap::fromImage(face));
  const QImage shown = button.grab().toImage();
  QCOMPARE(shown.pixelColor(1, 11), QColor(Qt::red));
  QCOMPARE(shown.pixelColor(2, 11), QColor(Qt::red));
  QCOMPARE(shown.pixelColor(6, 11), QColor(Qt::green));
  QCOMPARE(shown.pixelColor(35, 11), QColor(Qt::green));
  QCOMPARE(shown.pixelColor(64, 11), QColor(Qt::green));
  QCOMPARE(shown.pixelColor(68, 11), QColor(Qt::blue));
  QCOMPARE(shown.pixelColor(70, 11), QColor(Qt::blue));
}

void WidgetsTest::urlLabelOpensItsAddress() {
  TUrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
  TUrlLabel label;
  // The text holds a different address from the one set below, so the final comparison shows which
  // of the two was opened.
  label.setText(QStringLiteral("Support: https://help.example/"));
  label.SetUrl(QStringLiteral("https://help.example/?from=about"));
  label.resize(200, 15);
  QSignalSpy clicked(&label, &TUrlLabel::Clicked);
  QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(10, 7));
  // Has to come before the comparisons: a failing QCOMPARE returns at once and would leave the
  // handler pointing at the destroyed catcher.
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  QCOMPARE(clicked.count(), 1);
  QCOMPARE(catcher.Opened, QList<QUrl>({QUrl(QStringLiteral("https://help.example/?from=about"))}));
}

QTEST_MAIN(WidgetsTest)
#include "WidgetsTest.moc"
