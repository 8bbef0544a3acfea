// The shared window functions: edge hit test, quiet value setting, enabling groups, the
// video-format list, the work area rule, frame pictures and skin files.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "AboutFrm.h"
#include "ColorEdit.h"
#include "Image.h"
#include "UIUtils.h"
#include "ZvoButton.h"
#include "ZvoEdit.h"

using namespace tolbex;

// Most tests pass small made-up inputs to one shared window function and compare the answer with
// numbers worked out by hand; the skin tests write picture files to a temporary folder and load
// them into a real TAboutForm. The _data() slots fill the tables, and the slot of the same name
// runs once per row. Enum answers travel through the tables as int. The quiet-setting rows carry a
// factory rather than a control, so every row starts with a new widget, and Shown() turns
// whichever control it is into one comparable string. No state passes from one test to the next.
class UIUtilsTest : public QObject {
  Q_OBJECT

private slots:
  void hitTest_data();
  void hitTest();
  void hitTestEdgesForTheWindowSystem();
  void titleDragRule();
  void quietSetValue_data();
  void quietSetValue();
  void quietSetValueShowsTheStartOfALongText();
  void enableChildren();
  void videoFormatList();
  void workArea_data();
  void workArea();
  void layoutFrameImages();
  void skinFileNames_data();
  void skinFileNames();
  void loadSkinFiles();
  void unreadableSkinFileRaises();
};

// Borders of a window 200 x 100 with distinct sizes, so that each rectangle is told apart.
static TResizeBorders Borders() {
  TResizeBorders b;
  b.LeftWidth = 4;
  b.RightWidth = 5;
  b.TopHeight = 3;
  b.BottomHeight = 6;
  // The corners reach further than the edge strips, so near a corner a point can lie in both, and
  // the order of the checks decides.
  b.TopLeftWidth = 10;
  b.TopLeftHeight = 11;
  b.BottomLeftWidth = 12;
  b.BottomLeftHeight = 13;
  b.TopRightWidth = 14;
  b.TopRightHeight = 15;
  b.BottomRightWidth = 16;
  b.BottomRightHeight = 17;
  return b;
}

void UIUtilsTest::hitTest_data() {
  QTest::addColumn<QPoint>("pos");
  QTest::addColumn<int>("answer");
  // Corners win over edges; right and bottom bounds are exclusive.
  QTest::newRow("top-left origin") << QPoint(0, 0) << int(htTopLeft);
  // The corner is 10 wide and 11 high, so it covers x 0 to 9 and y 0 to 10.
  QTest::newRow("top-left last pixel") << QPoint(9, 10) << int(htTopLeft);
  // x 10 is the first column past the corner, and y 2 is the last row of the 3 pixel top edge.
  QTest::newRow("past top-left width is top edge") << QPoint(10, 2) << int(htTop);
  QTest::newRow("below top-left is left edge") << QPoint(3, 11) << int(htLeft);
  QTest::newRow("bottom-right") << QPoint(199, 99) << int(htBottomRight);
  // 200 - 16 = 184 and 100 - 17 = 83 are the first column and row of this corner.
  QTest::newRow("bottom-right first pixel") << QPoint(184, 83) << int(htBottomRight);
  // One column left of the corner; y 95 is within the bottom edge, which starts at 100 - 6 = 94.
  QTest::newRow("left of bottom-right is bottom edge") << QPoint(183, 95) << int(htBottom);
  // x 11 is the last of 12 columns and y 87 = 100 - 13 the first row; one row higher, the next
  // case gets the left edge.
  QTest::newRow("bottom-left") << QPoint(11, 87) << int(htBottomLeft);
  QTest::newRow("above bottom-left is left edge") << QPoint(0, 86) << int(htLeft);
  // x 186 = 200 - 14 is the first column and y 14 the last of 15 rows. At y 15 only the right edge
  // is left, from x 195 on.
  QTest::newRow("top-right") << QPoint(186, 14) << int(htTopRight);
  QTest::newRow("below top-right is right edge") << QPoint(195, 15) << int(htRight);
  QTest::newRow("right edge before left edge") << QPoint(196, 50) << int(htRight);
  QTest::newRow("left edge") << QPoint(3, 50) << int(htLeft);
  QTest::newRow("just inside the left edge") << QPoint(4, 50) << int(htNone);
  QTest::newRow("top edge") << QPoint(100, 2) << int(htTop);
  QTest::newRow("bottom edge") << QPoint(100, 94) << int(htBottom);
  QTest::newRow("above the bottom edge") << QPoint(100, 93) << int(htNone);
  QTest::newRow("middle") << QPoint(100, 50) << int(htNone);
  // The last column is 199, so 200 is already outside the window.
  QTest::newRow("outside right") << QPoint(200, 50) << int(htNone);
}

void UIUtilsTest::hitTest() {
  QFETCH(QPoint, pos);
  QFETCH(int, answer);
  QCOMPARE(int(ResizeHitTest(Borders(), QSize(200, 100), pos)), answer);
}

void UIUtilsTest::hitTestEdgesForTheWindowSystem() {
  QCOMPARE(EdgesOfHitTest(htTopLeft), Qt::TopEdge | Qt::LeftEdge);
  QCOMPARE(EdgesOfHitTest(htBottomRight), Qt::BottomEdge | Qt::RightEdge);
  QCOMPARE(EdgesOfHitTest(htBottomLeft), Qt::BottomEdge | Qt::LeftEdge);
  QCOMPARE(EdgesOfHitTest(htTopRight), Qt::TopEdge | Qt::RightEdge);
  // A single edge is a plain enum value; the wrapper gives both sides of the comparison the same
  // type. The combined edges above are flags already.
  QCOMPARE(EdgesOfHitTest(htRight), Qt::Edges(Qt::RightEdge));
  QCOMPARE(EdgesOfHitTest(htNone), Qt::Edges());
}

void UIUtilsTest::titleDragRule() {
  QVERIFY(IsTitleDragPoint(0));
  // 28 is the last row that drags the window, and 29 the first that doesn't.
  QVERIFY(IsTitleDragPoint(28));
  QVERIFY(!IsTitleDragPoint(29));
}

// Each case builds a control, sets a value quietly and reads the control back; the change
// signal must stay silent even though the value changes.
using TControlFactory = std::function<std::unique_ptr<QWidget>()>;
// Needed for a table column of this type: the rows are stored and fetched through the meta-type
// system.
Q_DECLARE_METATYPE(TControlFactory)

void UIUtilsTest::quietSetValue_data() {
  QTest::addColumn<TControlFactory>("make");
  QTest::addColumn<QByteArray>("signal");
  QTest::addColumn<QVariant>("value");
  QTest::addColumn<QString>("expected");  // what the control shows afterwards

  auto listCombo = [](bool editable) {
    // The flag is captured by value because the factory runs later, after this function has
    // returned.
    return TControlFactory([editable] {
      auto combo = std::make_unique<QComboBox>();
      combo->addItems({QStringLiteral("Low"), QStringLiteral("Middle"), QStringLiteral("High")});
      combo->setEditable(editable);
      // Starting at the first entry makes index 2, index 1 and "no selection" real changes, which
      // would normally emit the signal.
      combo->setCurrentIndex(0);
      return std::unique_ptr<QWidget>(std::move(combo));
    });
  };
  // The signal differs from row to row, so it is kept as text, in the form that QSignalSpy
  // accepts.
  const QByteArray comboSignal = SIGNAL(currentIndexChanged(int));
  QTest::newRow("list combo by index") << listCombo(false) << comboSignal << QVariant(2) << "2:High";
  QTest::newRow("list combo by text") << listCombo(false) << comboSignal << QVariant(QStringLiteral("Middle"))
                                      << "1:Middle";
  // A text that isn't in a fixed list clears the selection: index -1 and an empty text, shown as
  // "-1:".
  QTest::newRow("list combo text absent") << listCombo(false) << comboSignal << QVariant(QStringLiteral("Best"))
                                          << "-1:";
  // The typed text changes while the index stays at 0, so the row watches the text signal; the
  // index signal would prove nothing here.
  QTest::newRow("editable combo takes the text")
      << listCombo(true) << QByteArray(SIGNAL(editTextChanged(QString))) << QVariant(QStringLiteral("33"))
      << "0:33";

  QTest::newRow("check box") << TControlFactory([] { return std::unique_ptr<QWidget>(std::make_unique<QCheckBox>()); })
                             << QByteArray(SIGNAL(toggled(bool))) << QVariant(true) << "true";
  QTest::newRow("radio button")
      << TControlFactory([] { return std::unique_ptr<QWidget>(std::make_unique<QRadioButton>()); })
      << QByteArray(SIGNAL(toggled(bool))) << QVariant(true) << "true";
  // The expected text is the colour in hexadecimal, without a prefix or leading zeros.
  QTest::newRow("colour edit") << TControlFactory([] { return std::unique_ptr<QWidget>(std::make_unique<TColorEdit>()); })
                               << QByteArray(SIGNAL(Changed(uint32_t))) << QVariant(0x00336699u) << "336699";
  QTest::newRow("number edit by number")
      << TControlFactory([] { return std::unique_ptr<QWidget>(std::make_unique<TzvoEdit>()); })
      << QByteArray(SIGNAL(textChanged(QString))) << QVariant(1500) << "1500";
  QTest::newRow("number edit by text")
      << TControlFactory([] { return std::unique_ptr<QWidget>(std::make_unique<TzvoEdit>()); })
      << QByteArray(SIGNAL(textChanged(QString))) << QVariant(QStringLiteral("25")) << "25";
}

static QString Shown(QWidget* control) {
  if (auto* combo = qobject_cast<QComboBox*>(control))
    return QStringLiteral("%1:%2").arg(combo->currentIndex()).arg(combo->currentText());
  // Asked before the general button and line edit types, so that a colour edit reports its colour
  // whatever it is built on.
  if (auto* colour = qobject_cast<TColorEdit*>(control)) return QString::number(colour->SelectedColor(), 16);
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->isChecked() ? "true" : "false";
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
  return {};
}

void UIUtilsTest::quietSetValue() {
  QFETCH(TControlFactory, make);
  QFETCH(QByteArray, signal);
  QFETCH(QVariant, value);
  QFETCH(QString, expected);
  const std::unique_ptr<QWidget> control = make();
  QSignalSpy spy(control.get(), signal.constData());
  // A misspelt or foreign signal name makes the spy invalid. Unchecked, its count would stay at 0
  // and the silence test would pass for nothing.
  QVERIFY(spy.isValid());
  QuietSetValue(control.get(), value);
  // Shows that the value did arrive; only then does the count of 0 below mean that a change was
  // kept quiet.
  QCOMPARE(Shown(control.get()), expected);
  QCOMPARE(spy.count(), 0);
  QVERIFY2(control->signalsBlocked() == false, "signals stay blocked after the call");
}

void UIUtilsTest::quietSetValueShowsTheStartOfALongText() {
  QLineEdit edit;
  const QString title = QStringLiteral("a-long-output-title-that-does-not-fit-the-box-500x308");
  QuietSetValue(&edit, title);
  // Setting the text of a line edit normally leaves the cursor at its end, which scrolls a long
  // text to its tail. Position 0 keeps the beginning in view.
  QCOMPARE(edit.cursorPosition(), 0);
}

void UIUtilsTest::enableChildren() {
  // The container holds group and direct, group holds inner and nested, and nested holds deep, so
  // the call must go three levels down. Parents are declared first: locals are destroyed in
  // reverse order, and a parent that went first would try to delete children living on the stack.
  QWidget container;
  QGroupBox group(&container);
  QCheckBox inner(&group);
  QCheckBox direct(&container);
  QWidget nested(&group);
  QCheckBox deep(&nested);

  EnableChildren(&container, false);
  // The call is for the children; the container itself keeps its state.
  QVERIFY(container.isEnabled());
  for (QWidget* control : std::initializer_list<QWidget*>{&group, &inner, &direct, &nested, &deep})
    QVERIFY2(control->testAttribute(Qt::WA_Disabled), qPrintable(control->metaObject()->className()));

  // Enabling again reaches the inner controls too: each was disabled on its own, not only
  // through its parent.
  EnableChildren(&container, true);
  for (QWidget* control : std::initializer_list<QWidget*>{&group, &inner, &direct, &nested, &deep})
    QVERIFY(control->isEnabled());
}

void UIUtilsTest::videoFormatList() {
  QComboBox combo;
  combo.addItem(QStringLiteral("stale"));
  // Created after the stale entry, because adding the first item to an empty combo box selects it
  // and emits this signal. From here on the one spy covers every call up to the end of the test.
  QSignalSpy spy(&combo, &QComboBox::currentIndexChanged);
  FillVideoFormatList(&combo);
  // One entry means that the stale one was removed, not merely added to.
  QCOMPARE(combo.count(), 1);
  QCOMPARE(combo.itemText(0), QStringLiteral("AVI (*.avi)"));
  QCOMPARE(combo.currentIndex(), 0);
  QCOMPARE(GetSelectedVideoFormat(&combo), framvex::vfAVI);

  // A format that is not offered leaves the selection as it was.
  combo.addItem(QStringLiteral("MP4 (*.mp4)"), int(framvex::vfMP4));
  // Moves to the added MP4 entry, away from the default, so that a failed search that fell back to
  // the first entry would show.
  QuietSetValue(&combo, 1);
  SelectVideoFormat(&combo, framvex::vfMKV);
  QCOMPARE(combo.currentIndex(), 1);
  SelectVideoFormat(&combo, framvex::vfAVI);
  QCOMPARE(combo.currentIndex(), 0);
  QCOMPARE(spy.count(), 0);
}

void UIUtilsTest::workArea_data() {
  QTest::addColumn<bool>("autoHide");
  QTest::addColumn<int>("anchor");
  QTest::addColumn<QRect>("expected");
  // The answer is one pixel wider and higher than the 1280 x 1024 screen passed in. The other rows
  // start from this size.
  QTest::newRow("fixed panel") << false << int(taBottom) << QRect(0, 0, 1281, 1025);
  // The left side moves in by one and the right side stays: 1 + 1280 = 1281.
  QTest::newRow("hidden left") << true << int(taLeft) << QRect(1, 0, 1280, 1025);
  QTest::newRow("hidden top") << true << int(taTop) << QRect(0, 1, 1281, 1024);
  // The width drops from 1281 to 1279, one less than the screen, so the last column stays free.
  QTest::newRow("hidden right") << true << int(taRight) << QRect(0, 0, 1279, 1025);
  // The bottom pixel row stays free for the hidden panel.
  QTest::newRow("hidden bottom") << true << int(taBottom) << QRect(0, 0, 1281, 1023);
  // An auto-hiding panel on no known edge gives the same answer as a fixed panel.
  QTest::newRow("unknown edge") << true << int(taNone) << QRect(0, 0, 1281, 1025);
}

void UIUtilsTest::workArea() {
  QFETCH(bool, autoHide);
  QFETCH(int, anchor);
  QFETCH(QRect, expected);
  QCOMPARE(WorkAreaFrom(QRect(0, 0, 1280, 1024), autoHide, TTaskbarAnchor(anchor)), expected);
}

static QPixmap Solid(int w, int h) {
  QPixmap picture(w, h);
  picture.fill(Qt::red);
  return picture;
}

void UIUtilsTest::layoutFrameImages() {
  QWidget form;
  form.resize(300, 200);
  TImage left(&form), right(&form), top(&form), bottom(&form), tl(&form), tr(&form), bl(&form), br(&form);
  // All eight start at the same place and size, so any 50, 40 or 30 in the results is a value that
  // the layout left alone.
  for (TImage* image : {&left, &right, &top, &bottom, &tl, &tr, &bl, &br}) image->setGeometry(50, 40, 30, 30);
  left.SetPicture(Solid(7, 1));
  right.SetPicture(Solid(9, 1));
  top.SetPicture(Solid(1, 20));
  bottom.SetPicture(Solid(1, 15));
  tl.SetPicture(Solid(21, 22));
  tr.SetPicture(Solid(23, 24));
  bl.SetPicture(Solid(25, 26));
  br.SetPicture(Solid(27, 28));
  LayoutFrameImages(&left, &right, &top, &bottom, &tl, &tr, &bl, &br);
  // A side picture sets the width and the outer position; y and height are kept. For the top and
  // bottom it is the other way round.
  QCOMPARE(left.geometry(), QRect(0, 40, 7, 30));
  // Flush with the right side of the form: 300 - 9 = 291.
  QCOMPARE(right.geometry(), QRect(291, 40, 9, 30));
  QCOMPARE(top.geometry(), QRect(50, 0, 30, 20));
  // Flush with the lower side: 200 - 15 = 185.
  QCOMPARE(bottom.geometry(), QRect(50, 185, 30, 15));
  QCOMPARE(tl.geometry(), QRect(0, 0, 21, 22));
  // Corners take both dimensions from their picture and keep nothing of the old geometry; here x
  // is 300 - 23 = 277.
  QCOMPARE(tr.geometry(), QRect(277, 0, 23, 24));
  QCOMPARE(bl.geometry(), QRect(0, 174, 25, 26));
  // 300 - 27 = 273 and 200 - 28 = 172.
  QCOMPARE(br.geometry(), QRect(273, 172, 27, 28));
}

void UIUtilsTest::skinFileNames_data() {
  QTest::addColumn<QString>("plain");
  QTest::addColumn<bool>("matches");
  QTest::addColumn<QString>("component");
  QTest::addColumn<QString>("state");
  QTest::newRow("picture") << "TAboutForm.Image1" << true << "Image1" << "";
  QTest::newRow("button state") << "TAboutForm.btnCloseZiv.hot" << true << "btnCloseZiv" << "hot";
  // Only the first dot after the window name divides component from state; the rest belongs to the
  // state.
  QTest::newRow("state keeps later dots") << "TAboutForm.btnOkZiv.hot.old" << true << "btnOkZiv" << "hot.old";
  QTest::newRow("other window") << "TMainForm.Image1" << false << "" << "";
  QTest::newRow("prefix is case-sensitive") << "taboutform.Image1" << false << "" << "";
  // Shorter than the window name itself, so the prefix comparison has to cope with a name that
  // ends early.
  QTest::newRow("too short") << "TAbout" << false << "" << "";
}

void UIUtilsTest::skinFileNames() {
  QFETCH(QString, plain);
  QFETCH(bool, matches);
  QFETCH(QString, component);
  QFETCH(QString, state);
  const auto parsed = ParseSkinFileName(plain.toStdString(), "TAboutForm");
  QCOMPARE(parsed.has_value(), matches);
  // Rows that should not match end here, since an empty optional has no members to read.
  if (!parsed) return;
  QCOMPARE(QString::fromStdString(parsed->Component), component);
  QCOMPARE(QString::fromStdString(parsed->State), state);
}

static void SavePicture(const QString& fileName, const char* format, QColor colour, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QVERIFY(image.save(fileName, format));
}

void UIUtilsTest::loadSkinFiles() {
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString dir = folder.path() + "/";
  SavePicture(dir + "TAboutForm.Image1.jpg", "JPG", Qt::green, QSize(300, 60));
  SavePicture(dir + "TAboutForm.btnCloseZiv.hot.bmp", "BMP", Qt::blue, QSize(17, 17));
  SavePicture(dir + "TAboutForm.btnCloseZiv.pressed.bmp", "BMP", Qt::red, QSize(17, 17));
  // Written in capitals while the component is btnCloseZiv, to show that the part after the window
  // name ignores case. The window name itself doesn't, as skinFileNames() checks.
  SavePicture(dir + "TAboutForm.BTNCLOSEZIV.DOWN.bmp", "BMP", Qt::yellow, QSize(17, 17));
  SavePicture(dir + "TAboutForm.btnCloseZiv.disabled.jpg", "JPG", Qt::gray, QSize(17, 17));
  // The form has no such component; the file must be passed over without stopping the load.
  SavePicture(dir + "TAboutForm.NoSuchThing.bmp", "BMP", Qt::gray, QSize(5, 5));
  // Belongs to another window. If it were taken for this one, Image1 could end up 32 x 32 instead
  // of 300 x 60.
  SavePicture(dir + "TOverwriteForm.Image1.bmp", "BMP", Qt::black, QSize(32, 32));
  SavePicture(dir + "TAboutForm.Label5.png", "PNG", Qt::black, QSize(5, 5));

  TAboutForm form;
  // The folder is set before FormCreate(), since the pictures are expected to be in place as soon
  // as that call returns.
  form.SetSkinDir(dir.toStdString());
  form.FormCreate();
  QVERIFY(form.Image1.HasPicture());
  // JPEG is lossy, so a pure green of 255 is only required to stay above 200. The BMP below keeps
  // its pixels and is compared exactly.
  QCOMPARE(form.Image1.Picture().toImage().pixelColor(10, 10).green() > 200, true);
  QCOMPARE(form.Image1.size(), QSize(300, 60));  // the picture's own size
  QVERIFY(form.btnCloseZiv.HasBitmap(TButtonPicture::Hot));
  QCOMPARE(form.btnCloseZiv.Bitmap(TButtonPicture::Hot).toImage().pixelColor(3, 3), QColor(Qt::blue));
  QVERIFY(form.btnCloseZiv.HasBitmap(TButtonPicture::Down));  // names compare without case
  QVERIFY(!form.btnCloseZiv.HasBitmap(TButtonPicture::Up));
  QVERIFY(!form.btnCloseZiv.HasBitmap(TButtonPicture::Disabled));  // a photo is no button state
  QVERIFY(!form.btnCloseZiv.HasBitmap(TButtonPicture::StayDown));
}

void UIUtilsTest::unreadableSkinFileRaises() {
  QTemporaryDir folder;
  QFile broken(folder.path() + "/TAboutForm.Image1.jpg");
  QVERIFY(broken.open(QIODevice::WriteOnly));
  broken.write("not a picture");
  // Closing flushes the text to disk; otherwise the loader could find an empty file.
  broken.close();
  TAboutForm form;
  try {
    LoadSkinFiles(&form, "TAboutForm", (folder.path() + "/").toStdString());
    // QFAIL records the failure and returns; it throws nothing by default, so the catch block
    // doesn't swallow it.
    QFAIL("no error for a broken picture");
  } catch (const std::exception& error) {
    // The message must name the file, so that the user can tell which skin picture is broken.
    QVERIFY2(QString::fromUtf8(error.what()).contains("TAboutForm.Image1.jpg"), error.what());
  }
  // A missing folder loads nothing and raises nothing.
  LoadSkinFiles(&form, "TAboutForm", (folder.path() + "/missing/").toStdString());
  // Holds for both calls: neither the broken picture nor the missing folder left anything in
  // Image1.
  QVERIFY(!form.Image1.HasPicture());
}

QTEST_MAIN(UIUtilsTest)
#include "UIUtilsTest.moc"
