// The Options dialog: what it shows of the settings, what OK stores and saves, and when the
// settings count as changed.
#include <filesystem>
#include <functional>
#include <memory>

#include <QApplication>
#include <QFileDialog>
#include <QtCore/QTemporaryDir>
#include <QtCore/QFile>
#include <QtTest/QtTest>

#include "AppFolders.h"
#include "DialogTestSupport.h"
#include "UiTestSupport.h"
#include "GSConfig.h"
#include "MsgBox.h"
#include "VOptionsFrm.h"

using namespace tolbex;
using dialogtest::ShownText;

namespace {

using TSettingsSetup = std::function<void(TGSConfig&)>;
using TFormEdit = std::function<void(TVOptionsForm&)>;
using TStored = std::function<QVariant(const TGSConfig&)>;

// Settings as a user might have them, saved in the test's own settings folder.
std::unique_ptr<TGSConfig> MakeSettings() {
  // The starting point the tests count their changes from. The preview loop, the bit rate and
  // going on after a failure keep the values of a new TGSConfig.
  auto settings = std::make_unique<TGSConfig>();
  settings->SetDefVideoQuality(framvex::vqMiddle);
  settings->SetDefImageFormat(framvex::gitJPEG);
  settings->SetDefImageQuality(90);
  settings->SetDefUseInputDir(false);
  settings->SetDefOutputDir("/videos/out/");
  // Comes after the setters, so that whatever they did to the flag does not count as a user's
  // change.
  settings->SetModified(false);
  return settings;
}

// The form writes back to these same settings on OK, so they must outlive it; the tests declare
// the settings first, which destroys them last.
std::unique_ptr<TVOptionsForm> Open(TGSConfig& settings) {
  auto form = CreateForm<TVOptionsForm>(settings);
  form->LoadFromConfig();
  return form;
}

// Reads a settings file back into fresh settings.
std::unique_ptr<TGSConfig> ReadBack(const std::string& fileName) {
  auto settings = std::make_unique<TGSConfig>();
  // The file name has to be set before Load, which would otherwise not read the file asked for.
  // Since the object is new, a value that differs from the defaults can only come from that file.
  settings->SetSettingsFile(fileName);
  settings->Load();
  return settings;
}

}  // namespace

// QtTest keeps column values by their meta type, so these function types must be declared before
// addColumn and QFETCH use them. The macro specializes a Qt template and therefore stands outside
// the unnamed namespace.
Q_DECLARE_METATYPE(TSettingsSetup)
Q_DECLARE_METATYPE(TFormEdit)
Q_DECLARE_METATYPE(TStored)

class VOptionsFrmTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    FHome = dialogtest::UseDialogTestHome();
    // Never the user's own settings file.
    QVERIFY(QString::fromStdString(Config().SettingsFile()).startsWith(FHome));
    // Reached only if the check above passed, since QVERIFY returns on failure; QtTest then runs
    // none of the tests, so none of them writes to a user's file.
    std::filesystem::create_directories(AppDataDir());
  }

  void opensAtItsDesignSizeWithItsCaption() {
    auto settings = MakeSettings();
    auto form = Open(*settings);
    form->show();
    // The size is compared only once the window is really on the screen, after the window system
    // has had its say.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The design height of 331 is below the inherited minimum of 333.
    QCOMPARE(form->size(), QSize(461, 333));
    QCOMPARE(form->windowTitle(), QStringLiteral("Options"));
    QCOMPARE(form->btnOkZiv.geometry(), QRect(273, 286, 71, 23));
    QCOMPARE(form->btnCancelZiv.geometry(), QRect(361, 286, 71, 23));
    QCOMPARE(form->GroupBox1.title(), QStringLiteral("Default output setting"));
    QCOMPARE(form->cbVF.count(), 1);
  }

  // Each row has a change to make to the settings, the object name of the control that should show
  // it, and the text expected there.
  void loadShowsTheSettings_data() {
    QTest::addColumn<TSettingsSetup>("setup");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");
    auto row = [](const char* name, TSettingsSetup setup, const char* control, const char* shown) {
      QTest::newRow(name) << setup << QString::fromLatin1(control) << QString::fromLatin1(shown);
    };
    row("quality", [](TGSConfig& c) { c.SetDefVideoQuality(framvex::vqHigh); }, "cbVQuality", "High");
    // The rest is cut off, not rounded: 1500999 / 1000 gives 1500, where rounding would give 1501.
    // The quality is still vqMiddle here, so the edit is filled even while it is hidden.
    row("bit rate in kbps", [](TGSConfig& c) { c.SetDefVideoBitrate(1500999); }, "edtBitrate", "1500");
    row("image format", [](TGSConfig& c) { c.SetDefImageFormat(framvex::gitBMP); }, "cbFormat", "Bitmap");
    row("image quality", [](TGSConfig& c) { c.SetDefImageQuality(85); }, "cbQuality", "85");
    row("input folder", [](TGSConfig& c) { c.SetDefUseInputDir(true); }, "rbInput", "checked");
    row("own folder", [](TGSConfig& c) { c.SetDefUseInputDir(false); }, "rbCustom", "checked");
    row("folder", [](TGSConfig& c) { c.SetDefOutputDir("/home/u/Videos/"); }, "edtOutput", "/home/u/Videos/");
    row("preview loop", [](TGSConfig& c) { c.SetPreviewLoop(true); }, "cbxLoop", "checked");
    row("no preview loop", [](TGSConfig& c) { c.SetPreviewLoop(false); }, "cbxLoop", "unchecked");
    row("go on after a failure", [](TGSConfig& c) { c.SetGoOnAfterFailure(true); }, "cbxGoOn", "checked");
    row("stop at a failure", [](TGSConfig& c) { c.SetGoOnAfterFailure(false); }, "cbxGoOn", "unchecked");
  }
  void loadShowsTheSettings() {
    QFETCH(TSettingsSetup, setup);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    auto settings = MakeSettings();
    // The change has to come before Open, because the controls are filled from the settings there.
    setup(*settings);
    auto form = Open(*settings);
    // The lookup is by object name, so renaming a control gives null here, and the check below
    // prints the name that was not found.
    auto* widget = form->findChild<QWidget*>(control);
    QVERIFY2(widget, qPrintable(control));
    // A TButtonEdit is made of an edit and a button; the text to compare is in its inner edit.
    if (auto* buttonEdit = qobject_cast<TButtonEdit*>(widget)) widget = &buttonEdit->Edit();
    QCOMPARE(ShownText(widget), shown);
  }

  void bitRateShowsOnlyForCustomQuality() {
    auto settings = MakeSettings();
    auto form = Open(*settings);
    // The index in the drop-down is taken as the value of the quality, so the order of the items
    // has to follow the enum.
    for (int quality = 0; quality < 4; ++quality) {
      form->cbVQuality.setCurrentIndex(quality);
      const bool custom = quality == framvex::vqCustom;
      // Asks isHidden and not isVisible, because the form is never shown here and isVisible would
      // be false for every control.
      QCOMPARE(!form->edtBitrate.isHidden(), custom);
      QCOMPARE(!form->Label4.isHidden(), custom);
      QCOMPARE(!form->Label9.isHidden(), custom);
    }
  }

  void folderEditFollowsTheFolderChoice() {
    auto settings = MakeSettings();
    auto form = Open(*settings);
    QVERIFY(form->edtOutput.isEnabled());
    form->rbInput.setChecked(true);
    QVERIFY(!form->edtOutput.isEnabled());
    // Choosing the input folder disables the edit but keeps its text, so going back to the own
    // folder loses nothing.
    QCOMPARE(form->edtOutput.Text(), QStringLiteral("/videos/out/"));
    form->rbCustom.setChecked(true);
    QVERIFY(form->edtOutput.isEnabled());

    // The first form changed its state by clicks; this one has to get it from the loaded settings
    // alone.
    settings->SetDefUseInputDir(true);
    auto other = Open(*settings);
    QVERIFY(!other->edtOutput.isEnabled());
  }

  void folderChooserStartsAtTheEditsFolder_data() {
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("browse button") << false;
    QTest::newRow("double click in the edit") << true;
  }
  void folderChooserStartsAtTheEditsFolder() {
    QFETCH(bool, doubleClick);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath("chosen"));
    auto settings = MakeSettings();
    auto form = Open(*settings);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // A folder that is gone: the chooser opens at the nearest one still there.
    form->edtOutput.SetText(folder.path() + "/gone/");
    // Both strings stay empty if no file dialog appears, so the comparisons at the end fail in
    // that case too.
    QString startFolder;
    QString title;
    // Set up before the click, because the click does not return until the modal dialog is closed.
    // The lambda only collects values: a failed QCOMPARE inside it would leave the lambda, not the
    // test.
    uitest::WhenModalShown([&](QWidget* dialog) {
      auto* files = qobject_cast<QFileDialog*>(dialog);
      if (!files) {
        // Any other dialog is closed as well, or the click below would never return.
        dialog->close();
        return;
      }
      title = files->windowTitle();
      // Must be read before setDirectory below changes it.
      startFolder = files->directory().absolutePath();
      files->setDirectory(folder.path() + "/chosen");
      // accept is protected in QFileDialog but public in QDialog, hence the cast; as it is
      // virtual, the file dialog's own version still runs.
      static_cast<QDialog*>(files)->accept();
    });
    if (doubleClick)
      QTest::mouseDClick(&form->edtOutput.Edit(), Qt::LeftButton);
    else
      form->edtOutput.Button().click();
    QCOMPARE(title, QStringLiteral("Select output directory"));
    QCOMPARE(startFolder, QDir(folder.path()).absolutePath());
    // The chosen folder stands in the edit without a trailing slash; that is added when OK stores
    // it.
    QCOMPARE(form->edtOutput.Text(), QDir(folder.path() + "/chosen").absolutePath());
  }

  // Each row has an edit of the form, a function that reads one stored value, and the value
  // expected. The same function is used on the settings in memory and on those read back from the
  // file.
  void okStoresWhatTheControlsHold_data() {
    QTest::addColumn<TFormEdit>("edit");
    QTest::addColumn<TStored>("stored");
    QTest::addColumn<QVariant>("expected");
    auto row = [](const char* name, TFormEdit edit, TStored stored, QVariant expected) {
      QTest::newRow(name) << edit << stored << expected;
    };
    const TStored rate = [](const TGSConfig& c) { return QVariant(c.DefVideoBitrate()); };
    // Builds an edit that sets the quality and the bit rate text together. It keeps only the
    // pointer to the text, which is enough for string literals.
    auto quality = [](int index, const char* kbps) {
      return TFormEdit([index, kbps](TVOptionsForm& d) {
        d.cbVQuality.setCurrentIndex(index);
        d.edtBitrate.setText(QString::fromLatin1(kbps));
      });
    };
    // The text 1500 is ignored unless the quality is Custom, so 0 is stored and no old bit rate
    // stays behind.
    row("High stores no bit rate", quality(framvex::vqHigh, "1500"), rate, 0);
    // The edit holds kbps and the settings hold bits per second: 1500 * 1000 = 1500000.
    row("Custom 1500 kbps", quality(framvex::vqCustom, "1500"), rate, 1500000);
    // Text that is not a number is no error: OK still closes the dialog and stores 0.
    row("Custom not a number", quality(framvex::vqCustom, "lots"), rate, 0);
    row("quality", quality(framvex::vqLow, ""), [](const TGSConfig& c) { return QVariant(int(c.DefVideoQuality())); },
        int(framvex::vqLow));
    const TStored imageQuality = [](const TGSConfig& c) { return QVariant(int(c.DefImageQuality())); };
    // Text that is not a number gives 100 here, not the 90 the settings held before.
    row("image quality abc", [](TVOptionsForm& d) { d.cbQuality.setEditText("abc"); }, imageQuality, 100);
    // The number is cut to eight bits, not limited to 100: 300 - 256 = 44.
    row("image quality 300", [](TVOptionsForm& d) { d.cbQuality.setEditText("300"); }, imageQuality, 44);
    row("image quality item", [](TVOptionsForm& d) { d.cbQuality.setCurrentIndex(5); }, imageQuality, 60);
    row("image format", [](TVOptionsForm& d) { d.cbFormat.setCurrentIndex(2); },
        [](const TGSConfig& c) { return QVariant(int(c.DefImageFormat())); }, 2);
    // Joins the folder choice and the folder into one text, such as "0 /videos/new/", so that one
    // comparison covers both.
    const TStored folder = [](const TGSConfig& c) {
      return QVariant(QStringLiteral("%1 %2").arg(c.DefUseInputDir()).arg(QString::fromStdString(c.DefOutputDir())));
    };
    row("input folder keeps the folder text", [](TVOptionsForm& d) { d.rbInput.setChecked(true); }, folder,
        QStringLiteral("1 /videos/out/"));
    row("folder gets its trailing slash",
        [](TVOptionsForm& d) { d.edtOutput.SetText("/videos/new"); }, folder, QStringLiteral("0 /videos/new/"));
    // An empty folder stays empty: with a slash added it would name the root folder.
    row("empty folder", [](TVOptionsForm& d) { d.edtOutput.SetText(""); }, folder, QStringLiteral("0 "));
    row("preview loop", [](TVOptionsForm& d) { d.cbxLoop.setChecked(true); },
        [](const TGSConfig& c) { return QVariant(c.PreviewLoop()); }, true);
    row("go on after a failure", [](TVOptionsForm& d) { d.cbxGoOn.setChecked(true); },
        [](const TGSConfig& c) { return QVariant(c.GoOnAfterFailure()); }, true);
  }
  void okStoresWhatTheControlsHold() {
    QFETCH(TFormEdit, edit);
    QFETCH(TStored, stored);
    QFETCH(QVariant, expected);
    auto settings = MakeSettings();
    // A file of its own keeps these saves away from the one Config() uses. The rows share it, and
    // each OK writes it anew.
    settings->SetSettingsFile(FHome.toStdString() + "stores.gsset");
    auto form = Open(*settings);
    edit(*form);
    form->btnOkZiv.click();
    QCOMPARE(form->result(), int(mrOk));
    QCOMPARE(stored(*settings), expected);
    // What was stored is what the file holds.
    QCOMPARE(stored(*ReadBack(settings->SettingsFile())), expected);
  }

  // The flag is expected for the quality, the image quality, the folder and the folder choice, but
  // not for the preview loop, nor for choosing the quality that was already set.
  void okSavesTheFileAndRaisesModifiedOnlyForRealChanges_data() {
    QTest::addColumn<TFormEdit>("edit");
    QTest::addColumn<bool>("modified");
    QTest::newRow("no change") << TFormEdit([](TVOptionsForm&) {}) << false;
    QTest::newRow("only the preview loop") << TFormEdit([](TVOptionsForm& d) { d.cbxLoop.setChecked(true); }) << false;
    // Index 1 is the vqMiddle that MakeSettings stored, so the stored value stays the same.
    QTest::newRow("same quality chosen again") << TFormEdit([](TVOptionsForm& d) { d.cbVQuality.setCurrentIndex(1); })
                                               << false;
    QTest::newRow("quality") << TFormEdit([](TVOptionsForm& d) { d.cbVQuality.setCurrentIndex(2); }) << true;
    QTest::newRow("image quality") << TFormEdit([](TVOptionsForm& d) { d.cbQuality.setEditText("70"); }) << true;
    QTest::newRow("folder") << TFormEdit([](TVOptionsForm& d) { d.edtOutput.SetText("/elsewhere"); }) << true;
    QTest::newRow("folder choice") << TFormEdit([](TVOptionsForm& d) { d.rbInput.setChecked(true); }) << true;
  }
  void okSavesTheFileAndRaisesModifiedOnlyForRealChanges() {
    QFETCH(TFormEdit, edit);
    QFETCH(bool, modified);
    auto settings = MakeSettings();
    settings->SetSettingsFile(FHome.toStdString() + "modified.gsset");
    // Removed in every row, so that finding the file afterwards proves that this OK wrote it, even
    // in the row without a change.
    QFile::remove(QString::fromStdString(settings->SettingsFile()));
    settings->SetModified(false);
    auto form = Open(*settings);
    edit(*form);
    form->btnOkZiv.click();
    QCOMPARE(settings->Modified(), modified);
    QVERIFY(QFile::exists(QString::fromStdString(settings->SettingsFile())));
    // The preview loop does not raise the flag, so this shows that saving does not depend on the
    // flag.
    QCOMPARE(ReadBack(settings->SettingsFile())->PreviewLoop(), settings->PreviewLoop());
  }

  void cancelStoresAndSavesNothing() {
    auto settings = MakeSettings();
    settings->SetSettingsFile(FHome.toStdString() + "cancel.gsset");
    // A file left from an earlier run would make the last check fail.
    QFile::remove(QString::fromStdString(settings->SettingsFile()));
    auto form = Open(*settings);
    form->cbVQuality.setCurrentIndex(0);
    form->cbxLoop.setChecked(true);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The key goes to a control inside the form, so this also shows that the drop-down lets Escape
    // through to the dialog.
    QTest::keyClick(&form->cbVF, Qt::Key_Escape);
    QCOMPARE(form->result(), int(mrCancel));
    QCOMPARE(settings->DefVideoQuality(), framvex::vqMiddle);
    // Relies on the preview loop being off in a new TGSConfig, as MakeSettings does not set it.
    QVERIFY(!settings->PreviewLoop());
    QVERIFY(!settings->Modified());
    QVERIFY(!QFile::exists(QString::fromStdString(settings->SettingsFile())));
  }

  void aFileThatCannotBeWrittenIsReported() {
    auto settings = MakeSettings();
    // A folder where the file should be: no program can write it.
    const QString blocked = FHome + "blocked.gsset";
    QVERIFY(QDir().mkpath(blocked));
    settings->SetSettingsFile(blocked.toStdString());
    std::vector<TMsgBoxRequest> shown;
    // The hook answers in place of a real message box, which would wait for a user and block the
    // test.
    SetMsgBoxHook([&shown](const TMsgBoxRequest& request) {
      shown.push_back(request);
      return int(idOK);
    });
    auto form = Open(*settings);
    form->cbVQuality.setCurrentIndex(0);
    form->btnOkZiv.click();
    // Taken away before the checks, because a failed one returns at once and would leave a hook
    // that refers to the destroyed list.
    SetMsgBoxHook(nullptr);
    // A failed save does not keep the dialog open: OK still counts, and the new quality holds in
    // memory.
    QCOMPARE(form->result(), int(mrOk));
    QCOMPARE(settings->DefVideoQuality(), framvex::vqLow);
    // Also guards the next line, which reads the first element.
    QCOMPARE(shown.size(), size_t(1));
    QVERIFY2(QString::fromStdString(shown[0].Text).contains(QStringLiteral("blocked.gsset")), shown[0].Text.c_str());
    QVERIFY(QFileInfo(blocked).isDir());
  }

  void openingFunctionSavesTheProgramsSettings_data() {
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
  }
  // Unlike the tests above, this goes through ShowVOptionsForm, which works on the program's own
  // Config() and builds the dialog itself.
  void openingFunctionSavesTheProgramsSettings() {
    QFETCH(bool, ok);
    const QString file = QString::fromStdString(Config().SettingsFile());
    QFile::remove(file);
    // Config() lives on from row to row, so the starting value is set each time; 75 then tells OK
    // from Cancel, which leaves 90.
    Config().SetDefImageQuality(90);
    QString seenTitle;
    uitest::WhenModalShown([&](QWidget* dialog) {
      seenTitle = dialog->windowTitle();
      auto& form = static_cast<TVOptionsForm&>(*dialog);
      form.cbQuality.setEditText("75");
      (ok ? form.btnOkZiv : form.btnCancelZiv).click();
    });
    QCOMPARE(ShowVOptionsForm(), ok);
    QCOMPARE(seenTitle, QStringLiteral("Options"));
    QCOMPARE(int(Config().DefImageQuality()), ok ? 75 : 90);
    QCOMPARE(QFile::exists(file), ok);
    if (ok) QCOMPARE(int(ReadBack(file.toStdString())->DefImageQuality()), 75);
    // Lets events still waiting after the dialog closed be handled before its window is looked
    // for.
    QCoreApplication::processEvents();
    // The function has to destroy its dialog, not just hide it; a hidden form would still be in
    // this list.
    for (QWidget* window : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<TVOptionsForm*>(window));
  }

  void tabOrderFollowsTheWindowFromTopToBottom() {
    auto settings = MakeSettings();
    // With Custom the bit rate edit is visible and so has its place in the tab order.
    settings->SetDefVideoQuality(framvex::vqCustom);
    auto form = Open(*settings);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Being exposed is not enough: focusWidget returns null while no window of the program is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // The first control has the focus when the window opens.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&form->cbVF));
    const QList<QWidget*> chain = dialogtest::TabChain(&form->cbVF);
    QCOMPARE(chain.last(), static_cast<QWidget*>(&form->btnCancelZiv));
    // An empty text means that no control is out of order; otherwise the comparison prints the
    // fault.
    QCOMPARE(dialogtest::ReadingOrderFault(chain), QString());
    // Finds controls that the chain leaves out. One with a focus proxy is passed over, because it
    // hands the focus to another widget.
    for (QWidget* w : form->GroupBox1.findChildren<QWidget*>())
      if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
        QVERIFY2(chain.contains(w), qPrintable(w->objectName()));
  }

  void everyTextFitsItsControl() {
    auto settings = MakeSettings();
    // Brings up the bit rate edit and its labels, which would otherwise be hidden and skipped
    // below.
    settings->SetDefVideoQuality(framvex::vqCustom);
    auto form = Open(*settings);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QList<QWidget*> controls = form->GroupBox1.findChildren<QWidget*>();
    // Neither is a child of GroupBox1, so findChildren did not return them.
    controls << &form->cbxLoop << &form->GroupBox1;
    for (QWidget* w : controls) {
      if (!w->isVisible()) continue;
      // A widget's geometry is in its parent's coordinates, so it is compared with a rectangle of
      // the parent's size that starts at 0, 0.
      QVERIFY2(QRect(QPoint(0, 0), w->parentWidget()->size()).contains(w->geometry()), qPrintable(w->objectName()));
      // For labels and buttons the size hint is the width the whole text needs, so a wider hint
      // means that the text is cut.
      if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w))
        QVERIFY2(w->sizeHint().width() <= w->width(), qPrintable(w->objectName()));
      // Every item of a drop-down, not only the one shown now.
      if (auto* combo = qobject_cast<QComboBox*>(w))
        QVERIFY2(uitest::ClippedComboItems(combo).isEmpty(),
                 qPrintable(w->objectName() + ": " + uitest::ClippedComboItems(combo).join(", ")));
    }
    for (QLabel* label : form->GroupBox1.findChildren<QLabel*>())
      if (label->buddy()) QVERIFY2(!label->geometry().intersects(label->buddy()->geometry()), qPrintable(label->objectName()));
  }

private:
  // File names are joined to it directly, so it has to end with a slash for the files to lie
  // inside the folder.
  QString FHome;
};

QTEST_MAIN(VOptionsFrmTest)
#include "VOptionsFrmTest.moc"
