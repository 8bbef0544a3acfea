// The About window: version on the banner, the support link, the notice, how it closes and
// that it shows everything whole at its design size.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "AboutFrm.h"
#include "GSApp.h"
#include "GSConfig.h"
#include "MsgBox.h"
#include "ProgramFile.h"
#include "UiTestSupport.h"

using namespace tolbex;

// Builds the About window and compares its labels, geometry and visibility with fixed values, and
// drives it once as a modal dialog. Two pieces of global state are involved: the support address
// in Config() and the message box hook. The tests that change them put them back before their
// first check of the result, because a failing QCOMPARE or QVERIFY returns from the function at
// once. Where the skin folder or the banner has to be set up by hand, the form is built directly
// and FormCreate is called explicitly instead of going through CreateForm.
class AboutFormTest : public QObject {
  Q_OBJECT

private slots:
  void versionOnTheBanner();
  void supportLink_data();
  void supportLink();
  void rightsNotice();
  void closes_data();
  void closes();
  void everythingShowsWhole();
  void brokenSkinFileIsReportedAndTheWindowOpens();
  void largeFontLayoutCentresTheBanner();
};

void AboutFormTest::versionOnTheBanner() {
  const auto form = CreateForm<TAboutForm>();
  const QString version = QString::fromStdString(GetProVersion(true));
  // The pattern is anchored at both ends, so exactly three dotted numbers such as 1.2.3 pass and a
  // fourth part fails.
  QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(version).hasMatch());
  QCOMPARE(form->lblVersion.text(), QStringLiteral("Ver ") + version);
  QVERIFY(form->Image1.geometry().contains(form->lblVersion.geometry()));
  // A label narrower than its text would clip the version, which the text comparison above cannot
  // notice.
  QVERIFY(form->lblVersion.width() >= form->lblVersion.fontMetrics().horizontalAdvance(form->lblVersion.text()));
  QCOMPARE(form->windowTitle(), QStringLiteral("About"));
}

void AboutFormTest::supportLink_data() {
  QTest::addColumn<QString>("url");
  QTest::addColumn<QString>("caption");
  // The caption stops before the question mark, while the link itself must keep the query.
  QTest::newRow("query cut off") << "https://help.example/support/?from=about&v=1"
                                 << "Support: https://help.example/support/";
  QTest::newRow("no query shown whole") << "https://help.example/support/" << "Support: https://help.example/support/";
  // Nothing is left to show before the question mark, yet the address is not empty, so the link
  // still has to be visible.
  QTest::newRow("query only") << "?x=1" << "Support: ";
  QTest::newRow("none set") << "" << "Support: ";
}

void AboutFormTest::supportLink() {
  QFETCH(QString, url);
  QFETCH(QString, caption);
  QVERIFY(!HasApp());
  const std::string saved = Config().SupportPageUrl();
  // Set before the form exists and restored right after it is created: the form has to take the
  // address during its creation, since the checks below still expect it afterwards.
  Config().SetSupportPageUrl(url.toStdString());
  const auto form = CreateForm<TAboutForm>();
  Config().SetSupportPageUrl(saved);
  QCOMPARE(form->ulblHp.text(), caption);
  QCOMPARE(form->ulblHp.Url(), url);  // the link keeps the whole address
  // The form is never shown here, so isVisible would be false for everything in it; isVisibleTo
  // tells what would appear if it were.
  QCOMPARE(form->ulblHp.isVisibleTo(form.get()), !url.isEmpty());
  // Centred in the window.
  QVERIFY(qAbs(form->ulblHp.x() - (form->width() - form->ulblHp.width()) / 2) <= 1);
}

void AboutFormTest::rightsNotice() {
  const auto form = CreateForm<TAboutForm>();
  QVERIFY(form->Label5.text().contains(QString::fromStdString(TApp::CompanyFullName())));
  QVERIFY(!form->Label6.text().isEmpty());
  QVERIFY(!form->btnOkZiv.isVisibleTo(form.get()));
  QVERIFY(!form->btnCancelZiv.isVisibleTo(form.get()));
}

void AboutFormTest::closes_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("Esc") << "esc";
  QTest::newRow("close button") << "close";
}

void AboutFormTest::closes() {
  QFETCH(QString, how);
  bool shown = false;
  // Registered before ShowAboutForm, because that call does not return until the dialog has ended.
  uitest::WhenModalShown([&](QWidget* dialog) {
    auto* form = qobject_cast<TAboutForm*>(dialog);
    // A failed check in here leaves only the lambda. The flag set after it stays false then, and
    // the test function notices that too.
    QVERIFY(form);
    shown = true;
    if (how == "esc")
      QTest::keyClick(form, Qt::Key_Escape);
    else
      QTest::mouseClick(&form->btnCloseZiv, Qt::LeftButton);
  });
  // Only the key or the button can end it: the watch closes nothing of its own.
  ShowAboutForm();
  QVERIFY(shown);
  QVERIFY(!QApplication::activeModalWidget());
}

void AboutFormTest::everythingShowsWhole() {
  const auto form = CreateForm<TAboutForm>();
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  QCOMPARE(form->size(), QSize(TAboutForm::kDesignWidth, TAboutForm::kDesignHeight));
  const QStringList problems = uitest::LayoutProblems(form.get());
  QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
  // Literal positions next to the general layout check: a banner or button that moved without
  // overlapping or clipping anything is still caught.
  QCOMPARE(form->Image1.geometry(), QRect(26, 45, 387, 85));
  QCOMPARE(form->btnCloseZiv.geometry(), QRect(405, 8, 17, 17));
}

void AboutFormTest::brokenSkinFileIsReportedAndTheWindowOpens() {
  QTemporaryDir folder;
  QFile broken(folder.path() + "/TAboutForm.Image1.jpg");
  QVERIFY(broken.open(QIODevice::WriteOnly));
  // The first two bytes are the marker each JPEG starts with and plain text follows, so the file
  // looks like a JPEG but cannot be decoded.
  broken.write("\xff\xd8 truncated");
  // Closing flushes the bytes to disk before the form reads the file.
  broken.close();
  QStringList shown;
  // The hook answers OK in place of a real message box, which would block the test. It holds a
  // reference to the local list, so it must be removed before this function ends.
  SetMsgBoxHook([&shown](const TMsgBoxRequest& request) {
    shown << QString::fromStdString(request.Text);
    return int(idOK);
  });
  TAboutForm form;
  // The folder has to be known before FormCreate, which loads the skin files; that is why
  // CreateForm is not used here.
  form.SetSkinDir((folder.path() + "/").toStdString());
  form.FormCreate();
  SetMsgBoxHook(nullptr);
  QCOMPARE(shown.size(), 1);
  QVERIFY2(shown[0].contains("TAboutForm.Image1.jpg"), qPrintable(shown[0]));
  // The steps before the skin files are done; the banner stays the drawn one.
  QVERIFY(form.lblVersion.text().startsWith("Ver "));
  QVERIFY(!form.Image1.HasPicture());
}

void AboutFormTest::largeFontLayoutCentresTheBanner() {
  TAboutForm form;
  form.FormCreate();
  // Must precede the layout call, which centres the banner by the picture's own size.
  form.Image1.SetPicture(QPixmap(300, 70));  // a banner of another size, e.g. from the skin
  form.LayoutLargeFonts();
  // (438 - 300) / 2 puts the left edge at 69.
  QCOMPARE(form.Image1.geometry(), QRect((438 - 300) / 2, 45, 300, 70));
  // The version label ends 13 pixels inside the banner's right edge, at 69 + 300 - 13 = 356, so it
  // follows a banner of any width.
  QCOMPARE(form.lblVersion.x() + form.lblVersion.width(), form.Image1.x() + 300 - 13);
  QCOMPARE(form.lblCaption.y(), 8);
  QCOMPARE(form.imgRight.geometry(), QRect(438 - 11, 0, 11, 337));
}

QTEST_MAIN(AboutFormTest)
#include "AboutFormTest.moc"
