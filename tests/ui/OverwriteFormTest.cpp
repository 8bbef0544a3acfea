// The overwrite question: its four answers, the ends that count as Cancel, its growth for a
// long file name and the words on its buttons.
#include <QTemporaryDir>
#include <QtTest>

#include "Language.h"
#include "OverwriteFrm.h"
#include "UiTestSupport.h"

using namespace tolbex;

namespace {

// A path of Segments folders of ten letters each; longer paths wrap to more lines.
std::string PathOf(int segments) {
  // Numbering from 100 keeps three digits in each folder, so every segment adds the same ten
  // characters, slash included: two segments give /folder100/folder101/animation.avi.
  std::string path;
  for (int i = 0; i < segments; ++i) path += "/folder" + std::to_string(100 + i);
  return path + "/animation.avi";
}

// The shortest path of the PathOf family that wraps the prompt to Lines lines.
std::string PathWrappingTo(int lines) {
  // One form that is never shown does the measuring, so the result follows the label's real font.
  // An empty result means no path gave exactly that number of lines; callers check for it before
  // asking.
  const TOverwriteForm form;
  for (int segments = 1; segments < 200; ++segments) {
    const std::string path = PathOf(segments);
    if (form.CountPromptLines(TOverwriteForm::PromptText(path)) == lines) return path;
  }
  return {};
}

// A copy by value of how the form looked while it was open, so that tests can compare two openings
// after both forms have ended.
struct TShown {
  QSize WindowSize;
  QRect Prompt;
  QRect Yes;
  QRect Cancel;
  QStringList Problems;
  QStringList Captions;
  QString Title;
  framvex::TOverwriteFlag Answer = framvex::owOverwrite;
};

// Opens the prompt for FileName, notes how it looks, then presses Button (a component name,
// "esc" or "close").
TShown Ask(const std::string& fileName, const QString& button) {
  TShown shown;
  uitest::WhenModalShown([&](QWidget* dialog) {
    auto* form = qobject_cast<TOverwriteForm*>(dialog);
    // With any other dialog the fields stay at their defaults, and the comparisons in the tests
    // fail on them.
    if (!form) return;
    shown.WindowSize = form->size();
    shown.Prompt = form->lblPrompt.geometry();
    shown.Yes = form->btnOkZiv.geometry();
    shown.Cancel = form->btnCancel.geometry();
    shown.Problems = uitest::LayoutProblems(form);
    shown.Title = form->windowTitle();
    // This order, Yes, No, Yes to all, Cancel, is the one the tests expect in Captions.
    for (TzvoButton* b : {&form->btnOkZiv, &form->btnCancelZiv, &form->btnAll, &form->btnCancel})
      shown.Captions << b->Caption();
    // The press comes last because it ends the form; everything worth noting has to be read before
    // it. Buttons are found by object name, and a name that fits no TzvoButton presses nothing.
    if (button == "esc")
      QTest::keyClick(form, Qt::Key_Escape);
    else if (button == "close")
      QTest::mouseClick(&form->btnCloseZiv, Qt::LeftButton);
    else if (auto* target = form->findChild<TzvoButton*>(button))
      QTest::mouseClick(target, Qt::LeftButton);
  });
  shown.Answer = ShowOverwriteForm(fileName);
  return shown;
}

}  // namespace

// Most tests go through Ask, which opens the modal form, records it and presses one control. The
// line counting and the Tab order are checked on a form that is built but not opened as a
// question.
class OverwriteFormTest : public QObject {
  Q_OBJECT

private slots:
  void answers_data();
  void answers();
  void shortNameKeepsTheSize();
  void fourLinePathGrowsTheWindow();
  void countPromptLines_data();
  void countPromptLines();
  void seriesPromptNamesTheFirstPictureAndTheCount_data();
  void seriesPromptNamesTheFirstPictureAndTheCount();
  void answersKeepTheirWordsWithALanguage();
  void keyboardOrderFollowsTheButtons();
};

void OverwriteFormTest::answers_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("answer");
  QTest::newRow("Yes") << "btnOkZiv" << int(framvex::owOverwrite);
  QTest::newRow("Yes to all") << "btnAll" << int(framvex::owOverwriteAll);
  QTest::newRow("No") << "btnCancelZiv" << int(framvex::owNo);
  QTest::newRow("Cancel") << "btnCancel" << int(framvex::owCancel);
  // Esc and the close button must end the whole run, as Cancel does; answering No would only pass
  // over this one file.
  QTest::newRow("Esc is Cancel, not No") << "esc" << int(framvex::owCancel);
  QTest::newRow("close button is Cancel") << "close" << int(framvex::owCancel);
}

void OverwriteFormTest::answers() {
  QFETCH(QString, button);
  QFETCH(int, answer);
  const TShown shown = Ask("/home/user/Videos/clip.avi", button);
  QCOMPARE(int(shown.Answer), answer);
  QCOMPARE(shown.Title, QStringLiteral("Confirm Overwrite"));
  QCOMPARE(shown.Captions, QStringList({"Yes", "No", "Yes to all", "Cancel"}));
}

// The window has room for two prompt lines of 14 pixels, so going from one line to two makes the
// label 28 high but moves neither the window's edges nor the Yes button.
void OverwriteFormTest::shortNameKeepsTheSize() {
  const TShown one = Ask("/tmp/a.avi", "btnCancel");
  const std::string twoLinePath = PathWrappingTo(2);
  QVERIFY(!twoLinePath.empty());
  const TShown two = Ask(twoLinePath, "btnCancel");
  QCOMPARE(one.WindowSize, QSize(418, TOverwriteForm::kMinHeight));
  QCOMPARE(two.WindowSize, one.WindowSize);
  QCOMPARE(one.Prompt.height(), 14);
  QCOMPARE(two.Prompt.height(), 28);
  QCOMPARE(one.Yes, two.Yes);
  QVERIFY2(one.Problems.isEmpty(), qPrintable(one.Problems.join("; ")));
  QVERIFY2(two.Problems.isEmpty(), qPrintable(two.Problems.join("; ")));
}

// Four lines take 4 x 14 = 56 pixels, 28 more than the two that fit the smallest window, so the
// window has to grow by exactly those 28.
void OverwriteFormTest::fourLinePathGrowsTheWindow() {
  const std::string path = PathWrappingTo(4);
  QVERIFY(!path.empty());
  const TShown shortOne = Ask("/tmp/a.avi", "btnCancel");
  const TShown four = Ask(path, "btnCancel");
  QCOMPARE(four.WindowSize, shortOne.WindowSize + QSize(0, 28));
  QCOMPARE(four.Prompt.height(), 56);
  // The buttons, anchored to the bottom, move down with the window.
  QCOMPARE(four.Yes, shortOne.Yes.translated(0, 28));
  QCOMPARE(four.Cancel, shortOne.Cancel.translated(0, 28));
  QVERIFY(four.Prompt.bottom() < four.Yes.top());
  QVERIFY2(four.Problems.isEmpty(), qPrintable(four.Problems.join("; ")));
}

void OverwriteFormTest::countPromptLines_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("lines");
  QTest::newRow("short") << "File \"a.avi\" already exists, overwrite it?" << 1;
  QTest::newRow("empty still takes a line") << "" << 1;
  QTest::newRow("line breaks") << "one\ntwo\nthree" << 3;
  // CR LF counts as one break, not two.
  QTest::newRow("CR LF") << "one\r\ntwo" << 2;
  // A word wider than the label (a path without blanks) wraps rather than running off.
  QTest::newRow("one long word") << QString(120, QLatin1Char('w')) << 3;
}

void OverwriteFormTest::countPromptLines() {
  QFETCH(QString, text);
  QFETCH(int, lines);
  const TOverwriteForm form;
  // The width of the word depends on the font, so the 3 from the table is replaced by a computed
  // count. The division rounds up: with 313 pixels to a line, a width of 626 gives 2 lines and 700
  // gives 3.
  if (QTest::currentDataTag() == QByteArray("one long word")) {
    // 120 letters of the label's own font, 313 pixels to a line.
    const int width = form.lblPrompt.fontMetrics().horizontalAdvance(text);
    lines = (width + TOverwriteForm::kPromptWidth - 1) / TOverwriteForm::kPromptWidth;
    // Makes sure the word really is wider than the label; otherwise the row would prove nothing
    // about wrapping.
    QVERIFY(lines >= 2);
  }
  QCOMPARE(form.CountPromptLines(text), lines);
}

void OverwriteFormTest::seriesPromptNamesTheFirstPictureAndTheCount_data() {
  // The count includes the picture that is named, so the text speaks of count - 1 more: 12 becomes
  // "11 more pictures", 2 the singular "1 more picture", and 1 the question for a single file.
  QTest::addColumn<int>("count");
  QTest::addColumn<QString>("prompt");
  QTest::newRow("one picture: the usual question")
      << 1 << "File \"/p/a_03.png\" already exists, overwrite it?";
  QTest::newRow("two") << 2 << "File \"/p/a_03.png\" and 1 more picture of this series already exist, overwrite them?";
  QTest::newRow("twelve") << 12
                          << "File \"/p/a_03.png\" and 11 more pictures of this series already exist, overwrite them?";
}

void OverwriteFormTest::seriesPromptNamesTheFirstPictureAndTheCount() {
  QFETCH(int, count);
  QFETCH(QString, prompt);
  QString shownText;
  uitest::WhenModalShown([&](QWidget* dialog) {
    auto* form = qobject_cast<TOverwriteForm*>(dialog);
    if (!form) return;
    shownText = form->lblPrompt.Text();
    QTest::mouseClick(&form->btnAll, Qt::LeftButton);
  });
  // One answer covers the series: Yes to all has to come back here just as it does for a single
  // file.
  QCOMPARE(int(ShowOverwriteForm("/p/a_03.png", count)), int(framvex::owOverwriteAll));
  QCOMPARE(shownText, prompt);
}

void OverwriteFormTest::answersKeepTheirWordsWithALanguage() {
  QTemporaryDir folder;
  const std::string dir = folder.path().toStdString() + "/";
  uitest::WriteLanguageFile(dir, "Test", "OK", "Cancel");
  auto table = std::make_unique<TLanguage>(dir);
  QVERIFY(table->LoadLanguage("Test"));
  // The table is shared by the whole program, so it is taken out right after Ask and before the
  // comparisons. A failing QCOMPARE returns from the test at once and would leave the table in
  // place for the tests that follow.
  SetLanguageTable(std::move(table));
  const TShown shown = Ask("/tmp/a.avi", "btnCancelZiv");
  SetLanguageTable(nullptr);
  // Not "OK" and "Cancel": a second "Cancel" beside the one that ends the run would mislead.
  QCOMPARE(shown.Captions, QStringList({"Yes", "No", "Yes to all", "Cancel"}));
  QCOMPARE(int(shown.Answer), int(framvex::owNo));
}

void OverwriteFormTest::keyboardOrderFollowsTheButtons() {
  const auto form = CreateForm<TOverwriteForm>();
  // The next control Tab moves to.
  auto next = [&form](QWidget* from) {
    // The focus chain is a ring, so the walk ends when it is back at its start. isVisibleTo asks
    // whether a control would show together with the form, which works although the form is not on
    // screen.
    for (QWidget* w = from->nextInFocusChain(); w != from; w = w->nextInFocusChain())
      if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(form.get()) && w->isEnabled()) return w;
    return from;
  };
  QCOMPARE(next(&form->btnOkZiv), &form->btnCancelZiv);
  QCOMPARE(next(&form->btnCancelZiv), &form->btnAll);
  QCOMPARE(next(&form->btnAll), &form->btnCancel);
  // Closes the circle: from the last button Tab goes back to the first, with no other control in
  // between.
  QCOMPARE(next(&form->btnCancel), &form->btnOkZiv);
}

QTEST_MAIN(OverwriteFormTest)
#include "OverwriteFormTest.moc"
