// The dialog base: OK, Cancel, Esc and the close button; translated button captions; the
// creation order; anchors; maximising onto the work area; edge resizing; the locale font.
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include "BaseUIFrm.h"
#include "Language.h"
#include "TextShade.h"
#include "UiTestSupport.h"

using namespace tolbex;

namespace {

// A dialog that records the order of its creation steps and may be resized by its edges.
class TRecordingForm : public TBaseUIForm {
public:
  // Filled by the overridden hooks below, in the order FormCreate reaches them; a step that ran
  // twice would appear twice.
  QStringList Steps;
  bool Resizable = false;
  void ApplyLanguage() override {
    TBaseUIForm::ApplyLanguage();
    Steps << "language";
  }
  // Unlike the other two overrides, this one does not call the base method, so the base's skin
  // step does not run here and the window mask that creationOrder checks must come from elsewhere.
  void ApplySkin() override { Steps << "skin"; }
  void LayoutLargeFonts() override {
    TBaseUIForm::LayoutLargeFonts();
    Steps << "large fonts";
  }
  // Returning false means no edge can be dragged. With true, the sides are 5 pixels and the
  // top-left corner 10 x 10; the other corner sizes keep the values the caller passed in.
  bool GetResizeBorders(TResizeBorders& borders) override {
    if (!Resizable) return false;
    borders.LeftWidth = borders.RightWidth = borders.TopHeight = borders.BottomHeight = 5;
    borders.TopLeftWidth = borders.TopLeftHeight = 10;
    return true;
  }
};

// Installs a language table for the length of a block. The table is program-wide, so the
// destructor clears it, even when a failed check returns early; it sets none rather than restoring
// an earlier table, so these scopes must not be nested.
class TLanguageScope {
public:
  explicit TLanguageScope(std::unique_ptr<TLanguage> table) { SetLanguageTable(std::move(table)); }
  ~TLanguageScope() { SetLanguageTable(nullptr); }
};

}  // namespace

class BaseUIFormTest : public QObject {
  Q_OBJECT

private slots:
  void endings_data();
  void endings();
  void escWithAModifierKeepsTheDialogOpen();
  void enterDoesNothingSpecial();
  void creationOrder();
  void buttonCaptions_data();
  void buttonCaptions();
  void shippedEnglishTexts();
  void anchorsFollowTheSize();
  void maximiseCoversTheWorkArea();
  void edgeResizingOnlyWhenOffered();
  void localeFont();
  void titleButtonsOfADialog();
  void staysAboveTheMainWindow();
  void disabledTextsLookGreyed_data();
  void disabledTextsLookGreyed();
};

void BaseUIFormTest::endings_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<int>("result");
  QTest::newRow("OK") << "ok" << int(mrOk);
  QTest::newRow("Cancel") << "cancel" << int(mrCancel);
  QTest::newRow("Esc") << "esc" << int(mrCancel);
  QTest::newRow("close button") << "close" << int(mrCancel);
  QTest::newRow("window closed") << "wm-close" << int(mrCancel);
}

// exec() blocks until the dialog ends, so the action is handed to WhenModalShown beforehand and
// runs once the dialog is up. Each row triggers just one of the ifs, and its effect is read from
// the value exec() returns.
void BaseUIFormTest::endings() {
  QFETCH(QString, action);
  QFETCH(int, result);
  const auto form = CreateForm<TBaseUIForm>();
  uitest::WhenModalShown([&](QWidget* dialog) {
    QCOMPARE(dialog, form.get());
    if (action == "ok") QTest::mouseClick(&form->btnOkZiv, Qt::LeftButton);
    if (action == "cancel") QTest::mouseClick(&form->btnCancelZiv, Qt::LeftButton);
    // The key goes to the OK button, not to the form, and must still give mrCancel.
    if (action == "esc") QTest::keyClick(&form->btnOkZiv, Qt::Key_Escape);
    if (action == "close") QTest::mouseClick(&form->btnCloseZiv, Qt::LeftButton);
    if (action == "wm-close") form->close();
  });
  QCOMPARE(form->exec(), result);
}

// Sends Shift+Esc to the form and Ctrl+Esc to a button. Clicking OK afterwards matters for the
// result: a dialog ended by Esc would return mrCancel, so mrOk shows that neither key closed it.
void BaseUIFormTest::escWithAModifierKeepsTheDialogOpen() {
  const auto form = CreateForm<TBaseUIForm>();
  bool stillOpen = false;
  uitest::WhenModalShown([&](QWidget*) {
    QTest::keyClick(form.get(), Qt::Key_Escape, Qt::ShiftModifier);
    QTest::keyClick(&form->btnCancelZiv, Qt::Key_Escape, Qt::ControlModifier);
    stillOpen = form->isVisible();
    form->btnOkZiv.click();
  });
  QCOMPARE(form->exec(), int(mrOk));
  QVERIFY(stillOpen);
}

// Cancel ends the dialog on purpose: had either key triggered the focused OK button, exec() would
// return mrOk instead.
void BaseUIFormTest::enterDoesNothingSpecial() {
  const auto form = CreateForm<TBaseUIForm>();
  bool stillOpen = false;
  uitest::WhenModalShown([&](QWidget*) {
    form->btnOkZiv.setFocus();
    QTest::keyClick(form.get(), Qt::Key_Return);
    QTest::keyClick(form.get(), Qt::Key_Enter);
    stillOpen = form->isVisible();
    form->btnCancelZiv.click();
  });
  QCOMPARE(form->exec(), int(mrCancel));
  QVERIFY(stillOpen);
}

void BaseUIFormTest::creationOrder() {
  TRecordingForm form;
  form.FormCreate();
  form.FormCreate();  // a second call changes nothing
  // At 96 dpi two steps are expected. At another density LayoutLargeFonts must run too, and before
  // the texts and the skin.
  QStringList expected{"language", "skin"};
  if (form.logicalDpiY() != 96) expected.prepend("large fonts");
  QCOMPARE(form.Steps, expected);
  QVERIFY(!form.mask().isEmpty());  // the rounded shape
  QVERIFY(!form.mask().contains(QPoint(0, 0)));
  QVERIFY(form.mask().contains(QPoint(250, 200)));
}

void BaseUIFormTest::buttonCaptions_data() {
  QTest::addColumn<bool>("withTable");
  QTest::addColumn<QString>("okText");
  QTest::addColumn<QString>("cancelText");
  QTest::addColumn<QString>("okCaption");
  QTest::addColumn<QString>("cancelCaption");
  QTest::addColumn<bool>("german");  // the program's German translation installed
  QTest::newRow("no language table") << false << "" << "" << "OK" << "Cancel" << false;
  QTest::newRow("translated") << true << "Aceptar" << "Cancelar" << "Aceptar" << "Cancelar" << false;
  // A key missing from an active file leaves that button without a caption.
  QTest::newRow("one key missing") << true << "Valider" << "" << "Valider" << "" << false;
  // The window's translation gives the captions a table does not; a table's own come first.
  QTest::newRow("German, no table") << false << "" << "" << "OK" << "Abbrechen" << true;
  QTest::newRow("German under a table") << true << "Gut" << "Lieber nicht" << "Gut" << "Lieber nicht" << true;
}

// Whatever supplies captions must be in place before CreateForm, since the captions are compared
// straight after creation with no further language call. Locals are destroyed in reverse order:
// the form goes first, then the table, the folder and the translation.
void BaseUIFormTest::buttonCaptions() {
  QFETCH(bool, withTable);
  QFETCH(QString, okText);
  QFETCH(QString, cancelText);
  QFETCH(QString, okCaption);
  QFETCH(QString, cancelCaption);
  QFETCH(bool, german);
  QTranslator translation;
  if (german) {
    QVERIFY(translation.load(QStringLiteral("tolbex_de"), QStringLiteral(TOLBEX_BIN_DIR "/../data/translations")));
    QCoreApplication::installTranslator(&translation);
  }
  // Declared after the translator, so it runs before the translator is destroyed, also when a
  // later QVERIFY returns early. In rows without German nothing was installed and the removal has
  // no effect.
  const auto removeTranslation = qScopeGuard([&translation] { QCoreApplication::removeTranslator(&translation); });
  QTemporaryDir folder;
  const std::string dir = folder.path().toStdString() + "/";
  std::unique_ptr<TLanguageScope> scope;
  if (withTable) {
    uitest::WriteLanguageFile(dir, "Test", okText.toStdString(), cancelText.toStdString());
    auto table = std::make_unique<TLanguage>(dir);
    QVERIFY(table->LoadLanguage("Test"));
    scope = std::make_unique<TLanguageScope>(std::move(table));
  }
  const auto form = CreateForm<TBaseUIForm>();
  QCOMPARE(form->btnOkZiv.Caption(), okCaption);
  QCOMPARE(form->btnCancelZiv.Caption(), cancelCaption);
}

void BaseUIFormTest::shippedEnglishTexts() {
  const QString folder = QStringLiteral(TOLBEX_BIN_DIR "/../data/Languages/");
  if (!QFile::exists(folder + "English.xml")) QSKIP("the staged data folder is missing");
  TLanguageScope scope(std::make_unique<TLanguage>(folder.toStdString()));
  QVERIFY(LanguageTable()->LoadLanguage("English"));
  const auto form = CreateForm<TBaseUIForm>();
  QCOMPARE(form->btnOkZiv.Caption(), QStringLiteral("OK"));
  QCOMPARE(form->btnCancelZiv.Caption(), QStringLiteral("Cancel"));
}

void BaseUIFormTest::anchorsFollowTheSize() {
  const auto form = CreateForm<TBaseUIForm>();
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  form->resize(600, 450);
  QCOMPARE(form->btnOkZiv.geometry(), QRect(418, 406, 71, 23));
  QCOMPARE(form->btnCancelZiv.geometry(), QRect(506, 406, 71, 23));
  QCOMPARE(form->btnCloseZiv.geometry(), QRect(567, 8, 17, 17));
  QCOMPARE(form->imgTop.geometry(), QRect(0, 0, 600, 32));
  QCOMPARE(form->imgRight.geometry(), QRect(589, 0, 11, 450));
  QCOMPARE(form->imgBottom.geometry(), QRect(0, 438, 600, 12));
  QCOMPARE(form->imgBottomRight.geometry(), QRect(578, 426, 22, 24));
  QCOMPARE(form->lblCaption.pos(), QPoint(41, 8));
  // A container that stretches carries its own anchored controls along.
  QWidget panel(form.get());
  // The margins are taken from the form's size at this call, 600 x 450: 20 to the right and 60
  // below. At 650 x 500 they are kept, so the panel grows by 50 each way to 610 x 400.
  form->SetDesignBounds(&panel, 20, 40, 560, 350, akLeft | akTop | akRight | akBottom);
  QWidget inner(&panel);
  inner.setGeometry(500, 300, 40, 20);
  // Measured against the panel, not the form: 560 - 540 = 20 to the right and 350 - 320 = 30
  // below. When the panel grows by 50 each way, the control moves by 50 and keeps its size.
  form->Anchors().Anchor(&inner, akRight | akBottom);
  panel.show();
  form->resize(650, 500);
  QCOMPARE(panel.geometry(), QRect(20, 40, 610, 400));
  QCOMPARE(inner.geometry(), QRect(550, 350, 40, 20));
  // The minimum size holds.
  form->resize(100, 100);
  QCOMPARE(form->size(), QSize(164, 333));
}

void BaseUIFormTest::maximiseCoversTheWorkArea() {
  const auto form = CreateForm<TBaseUIForm>();
  // Dialogs start with this button hidden, and without it a double click on the title strip does
  // nothing, so it is shown first.
  form->btnMax.show();
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  const QRect normal = form->geometry();
  form->btnMax.click();
  QVERIFY(form->IsMaximised());
  QCOMPARE(form->geometry(), GetWorkArea(form.get()));
  QVERIFY(form->btnRestore.isVisible());
  QVERIFY(!form->btnMax.isVisible());
  QCOMPARE(form->btnRestore.geometry(), form->btnMax.geometry());
  // A double click on the title strip, near its top, restores.
  QTest::mouseDClick(&form->imgTop, Qt::LeftButton, {}, QPoint(200, 10));
  QVERIFY(!form->IsMaximised());
  QCOMPARE(form->geometry(), normal);
  QVERIFY(form->btnMax.isVisible());
  // Below the 28-pixel strip a double click does nothing.
  form->imgTop.resize(form->imgTop.width(), 40);
  // The window is restored and btnMax is visible here, so only the height of the click, 29, can
  // keep it from maximising.
  QTest::mouseDClick(&form->imgTop, Qt::LeftButton, {}, QPoint(200, 29));
  QVERIFY(!form->IsMaximised());
}

void BaseUIFormTest::edgeResizingOnlyWhenOffered() {
  TRecordingForm form;
  form.FormCreate();
  QCOMPARE(int(form.HitTest(QPoint(2, 200))), int(htNone));  // dialogs do not offer it
  form.Resizable = true;
  QCOMPARE(int(form.HitTest(QPoint(2, 200))), int(htLeft));
  QCOMPARE(int(form.HitTest(QPoint(497, 200))), int(htRight));
  // This point lies in the 5-pixel left and top bands as well as in the 10 x 10 corner; the corner
  // must win.
  QCOMPARE(int(form.HitTest(QPoint(3, 3))), int(htTopLeft));
  QCOMPARE(int(form.HitTest(QPoint(250, 200))), int(htNone));
  form.Maximise();
  QCOMPARE(int(form.HitTest(QPoint(2, 200))), int(htNone));  // a maximised window has no edges
}

void BaseUIFormTest::localeFont() {
  {
    const auto form = CreateForm<TBaseUIForm>();
    form->ApplyLocaleFont(1033);  // English (United States): fonts stay as designed
    QCOMPARE(form->font().families(), QStringList({"Arial", "Liberation Sans"}));
    QCOMPARE(form->font().pixelSize(), 11);
    QCOMPARE(form->lblCaption.font().pixelSize(), 13);
    QVERIFY(form->lblCaption.font().bold());
  }
  {
    TBaseUIForm form;
    QFont designed("Liberation Serif");
    designed.setPixelSize(11);
    form.setFont(designed);
    form.ApplyLocaleFont(1041);  // Japanese: everything in Arial, sizes and weights kept
    QCOMPARE(form.font().family(), QStringLiteral("Arial"));
    QCOMPARE(form.lblCaption.font().family(), QStringLiteral("Arial"));
    QCOMPARE(form.lblCaption.font().pixelSize(), 13);
    QVERIFY(form.lblCaption.font().bold());
    QCOMPARE(form.btnOkZiv.font().family(), QStringLiteral("Arial"));
  }
  QVERIFY(TBaseForm::LocaleFontFamily(2052).isEmpty());
  QCOMPARE(TBaseForm::LocaleFontFamily(1049), QStringLiteral("Arial"));
  QCOMPARE(TBaseForm::LocaleFontFamily(1031), QStringLiteral("Arial"));
}

void BaseUIFormTest::titleButtonsOfADialog() {
  const auto form = CreateForm<TBaseUIForm>();
  form->SetCaption(QStringLiteral("Options"));
  QCOMPARE(form->windowTitle(), QStringLiteral("Options"));
  QCOMPARE(form->lblCaption.text(), QStringLiteral("Options"));
  QVERIFY(form->lblCaption.width() >= form->lblCaption.fontMetrics().horizontalAdvance("Options"));
  // isVisibleTo asks whether a button would show once the form does; the form is not shown yet, so
  // isVisible would be false for all four.
  QVERIFY(form->btnCloseZiv.isVisibleTo(form.get()));
  QVERIFY(!form->btnMin.isVisibleTo(form.get()));
  QVERIFY(!form->btnMax.isVisibleTo(form.get()));
  QVERIFY(!form->btnRestore.isVisibleTo(form.get()));
  // Without a maximise button, a double click on the title strip does nothing.
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  QTest::mouseDClick(&form->imgTop, Qt::LeftButton, {}, QPoint(200, 10));
  QVERIFY(!form->IsMaximised());
  QVERIFY(form->windowFlags() & Qt::FramelessWindowHint);
}

// The transient parent and the position are wanted as they are while the dialog is on screen, so
// the callback copies them out and the checks follow after exec().
void BaseUIFormTest::staysAboveTheMainWindow() {
  QWidget main;
  main.setGeometry(100, 80, 700, 600);
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  TBaseForm::SetMainWindow(&main);
  const auto form = CreateForm<TBaseUIForm>();
  QWindow* parent = nullptr;
  QPoint centre;
  uitest::WhenModalShown([&](QWidget* dialog) {
    parent = dialog->windowHandle()->transientParent();
    centre = dialog->geometry().center();
    dialog->close();
  });
  form->exec();
  // Reset before the checks: a failing one returns from the function, and the class would
  // otherwise keep a pointer to a window that lived on this stack.
  TBaseForm::SetMainWindow(nullptr);
  QCOMPARE(parent, main.windowHandle());
  QVERIFY((centre - main.frameGeometry().center()).manhattanLength() <= 2);
}

void BaseUIFormTest::disabledTextsLookGreyed_data() {
  QTest::addColumn<bool>("withButtons");
  QTest::newRow("window base") << false;
  QTest::newRow("dialog base") << true;
}

void BaseUIFormTest::disabledTextsLookGreyed() {
  QFETCH(bool, withButtons);
  // Both arms of the conditional need one common type, hence the conversion. The form is declared
  // before the frame and the label so that they are destroyed first and detach themselves; a
  // parent destroyed earlier would delete these stack objects.
  const std::unique_ptr<TBaseForm> form =
      withButtons ? std::unique_ptr<TBaseForm>(CreateForm<TBaseUIForm>()) : CreateForm<TBaseForm>();
  QWidget frame(form.get());
  QLabel label(QStringLiteral("WWWWWWWW"), &frame);
  label.setAutoFillBackground(true);
  label.adjustSize();
  // The drawn text is dark while enabled, a clearly lighter grey once the frame around it is
  // switched off.
  const int enabled = uitest::DarkestGrey(&label);
  QVERIFY2(enabled < 100, qPrintable(QString::number(enabled)));
  // Only the frame is disabled; Qt passes the state down to the label.
  frame.setEnabled(false);
  const int disabled = uitest::DarkestGrey(&label);
  // The range is bounded above too, so text that fades into a light background also fails. Since
  // enabled text is below 100, the two states differ by at least 31 levels.
  QVERIFY2(disabled >= 130 && disabled <= 170, qPrintable(QString::number(disabled)));
}

QTEST_MAIN(BaseUIFormTest)
#include "BaseUIFormTest.moc"
