// The main window's task list: adding through the hand-over list and by drops, the filter of
// dropped names, the removal questions, block moves, the keys and the empty-list hint.
#include <memory>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QStyleOptionViewItem>
#include <QtTest>

#include "GSProj.h"
#include "MsgBox.h"
#include "MainFormHarness.h"
#include "MainFrm.h"
#include "OpenPictureDialog.h"
#include "TaskIcons.h"
#include "TaskListView.h"
#include "UiTestSupport.h"

using namespace tolbex;
using mainwintest::TMsgBoxScript;

// Drives a real, visible main form through its task list and checks what the list shows against
// the tasks in the project. A fresh temporary folder and a fresh form stand ready before a test
// runs; small picture files are written to the folder and reach the list either through the
// pending list or as a simulated drop on the list's viewport. Where a question or message is
// expected, a script object is created before the action, supplies the answers and records the
// texts. Rows and project tasks are two parallel orders, so the tests compare them with each other
// as well as with the expected names, and also follow selection, focus and the title field.
class MainFrmTaskListTest : public QObject {
  Q_OBJECT

private slots:
  // QtTest finds the private slots through the meta-object and runs them in the order they are
  // declared. This one runs once before the rest, while init and cleanup run around each test
  // function and again around each data row.
  void initTestCase();
  void init();
  void cleanup();

  void addingGoesOnPastFilesThatAreNoPicture();
  void addingSkipsFilesAlreadyInTheList();
  void rowsShowTheTask();
  void openDialogCancelledChangesNothing();
  void openDialogPreviewsThePictureUnderTheCursor();
  // QtTest ties this to matchesFilter by the _data suffix alone, so the two names have to change
  // together. The same holds for moves_data and moves.
  void matchesFilter_data();
  void matchesFilter();
  void dropsFollowTheFilter();
  void droppedFolderIsRefusedAlone();
  void removeAsksAndRemovesSelectedRows();
  void removingTheFocusedRowShowsTheNextOne();
  void removeAllAsksAndClearsPanel();
  void emptyListAsksNothing();
  void moves_data();
  void moves();
  void moveKeepsChecksAndResetsProgress();
  void ctrlASelectsAllButNotWithShift();
  void deleteKeyOnlyFromTheList();
  void checkAll();
  void namesAndNumbersFitOrShowWhole();
  void emptyListHint();

private:
  QString Gif(const QString& name, int width = 40, int height = 30, int frames = 3);
  void AddFiles(const QStringList& paths);
  QStringList RowNames() const;

  // The folder has to outlive the form, whose tasks come from files in it. Declared first, it
  // would also be destroyed last if cleanup did not run.
  std::unique_ptr<QTemporaryDir> FDir;
  std::unique_ptr<TMainForm> FForm;
};

void MainFrmTaskListTest::initTestCase() { mainwintest::PrepareProgram(); }

void MainFrmTaskListTest::init() {
  FDir = std::make_unique<QTemporaryDir>();
  FForm = CreateForm<TMainForm>();
  FForm->show();
  // Waits until the window is really on screen, because later tests send keys, set the focus and
  // grab pixels. If this fails, QtTest skips the test function and does not run it on a half-shown
  // form.
  QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
}

void MainFrmTaskListTest::cleanup() {
  // The form goes first, so that the files its tasks were made from are still there while it is
  // torn down; resetting the folder then deletes it with its contents.
  FForm.reset();
  FDir.reset();
}

// Writes an animation into the test's folder and returns its full path. The name is used as given,
// extension or not, which lets other tests store GIF data as "clip.txt" or plain "clip". A
// subfolder in the name is created by the caller beforehand.
QString MainFrmTaskListTest::Gif(const QString& name, int width, int height, int frames) {
  const QString path = FDir->filePath(name);
  mainwintest::WriteGif(path.toStdString(), width, height, frames);
  return path;
}

// Puts the paths in the form's pending list and then runs the add action, which takes them from
// there, so no open dialog has to be driven. The order matters: the action works on what the list
// holds when it starts.
void MainFrmTaskListTest::AddFiles(const QStringList& paths) {
  FForm->PendingFiles() = paths;
  FForm->acAddExecute(nullptr);
}

// Reads the names from the visible column, not from the project, so a comparison with it proves
// what the user sees, in display order.
QStringList MainFrmTaskListTest::RowNames() const {
  QStringList names;
  for (int i = 0; i < FForm->TaskList()->RowCount(); ++i) names << FForm->TaskList()->Row(i)->text(tcFileName);
  return names;
}

void MainFrmTaskListTest::addingGoesOnPastFilesThatAreNoPicture() {
  const QString a = Gif("a.gif"), c = Gif("c.gif"), d = Gif("d.gif"), e = Gif("e.gif"), f = Gif("f.gif");
  const QString broken = FDir->filePath("broken.gif");
  {
    // A GIF's signature, then nothing a decoder can read.
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("GIF89a") + QByteArray(40, '\x7f'));
  }
  TMsgBoxScript script;
  // Six chosen in the open dialog, the second broken: the other five are added, in order, and
  // one message names the refused one.
  AddFiles({a, broken, c, d, e, f});
  // The broken file has an accepted extension and a correct signature, so its refusal comes from
  // reading the content and not from the name filter.
  QCOMPARE(RowNames(), (QStringList{"a.gif", "c.gif", "d.gif", "e.gif", "f.gif"}));
  QCOMPARE(script.Texts().size(), 1);
  QVERIFY2(script.Texts().first().startsWith("This file was not added:\n\n"), qPrintable(script.Texts().first()));
  QVERIFY2(script.Texts().first().contains(broken), qPrintable(script.Texts().first()));
  // The adding ended as a whole one does: the first row is current and shown.
  QCOMPARE(FForm->TaskList()->currentItem(), FForm->TaskList()->Row(0));
  // The title field shows the file name without its extension, "a" for a.gif, which proves that
  // the first row's task was loaded into the panel and not just highlighted.
  QCOMPARE(FForm->findChild<QLineEdit*>("edtTitle")->text(), QStringLiteral("a"));

  // A drop of five, two of them missing, one of them last: the three others are added and one
  // message lists both refusals.
  const QString b = Gif("b.gif"), g = Gif("g.gif"), h = Gif("h.gif");
  const QString gone1 = FDir->filePath("gone1.gif"), gone2 = FDir->filePath("gone2.gif");
  mainwintest::DropFiles(FForm->TaskList()->viewport(), {b, gone1, g, h, gone2});
  // The first five rows come from the earlier adding, so mid(5) leaves just what the drop
  // appended.
  QCOMPARE(RowNames().mid(5), (QStringList{"b.gif", "g.gif", "h.gif"}));
  // The script has been recording since the first adding, so two texts in total mean one message
  // for each adding, even though this drop had two refusals.
  QCOMPARE(script.Texts().size(), 2);
  QCOMPARE(script.Texts().last(), "2 files were not added:\n\nInvalid file type:\n" + gone1 +
                                      "\n\nInvalid file type:\n" + gone2);
  // Twelve refused: the message names ten and counts the others, and still fits on a screen.
  QStringList missing;
  for (int i = 0; i < 12; ++i) missing << FDir->filePath(QStringLiteral("missing%1.gif").arg(i));
  mainwintest::DropFiles(FForm->TaskList()->viewport(), missing);
  const QString many = script.Texts().last();
  QVERIFY2(many.startsWith(QStringLiteral("12 files were not added:")), qPrintable(many));
  // Index 9 is the tenth file and the last one named; index 10 is the first one left out. 12
  // refused minus 10 named gives the "2 more" at the end.
  QVERIFY(many.contains(missing[9]));
  QVERIFY(!many.contains(missing[10]));
  QVERIFY2(many.endsWith(QStringLiteral("\n\n... and 2 more")), qPrintable(many));
}

void MainFrmTaskListTest::addingSkipsFilesAlreadyInTheList() {
  const QString a = Gif("a.gif"), b = Gif("b.gif"), c = Gif("c.gif"), d = Gif("d.gif"), e = Gif("e.gif");
  AddFiles({a, b});
  TTaskListView* list = FForm->TaskList();
  QCOMPARE(list->currentItem(), list->Row(0));
  QVERIFY(list->Row(0)->isSelected());
  // Focus on the second row: adding must not move it back to the first.
  list->setCurrentItem(list->Row(1));
  AddFiles({a, c, b, d, e});
  // Of the five paths, a and b are already listed and are skipped without disturbing their rows;
  // c, d and e are appended in the order given. The result is a, b, c, d, e although b came third
  // in the request.
  QCOMPARE(RowNames(), (QStringList{"a.gif", "b.gif", "c.gif", "d.gif", "e.gif"}));
  for (int i = 0; i < list->RowCount(); ++i) QCOMPARE(list->Row(i)->text(tcNumber), QString::number(i + 1));
  QCOMPARE(list->currentItem(), list->Row(1));
  QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem*>{list->Row(1)});
  // The same file twice in one drop makes one task.
  const QString f = Gif("f.gif");
  mainwintest::DropFiles(list->viewport(), {f, f});
  // Five tasks were there, and the doubled path adds one, which makes six. So duplicates are also
  // caught within a single batch, not only against rows that existed before it.
  QCOMPARE(FForm->Proj().Tasks.Count(), 6);
}

void MainFrmTaskListTest::rowsShowTheTask() {
  const QString gif = Gif("anim.gif", 64, 48, 5);
  AddFiles({gif});
  QTreeWidgetItem* row = FForm->TaskList()->Row(0);
  QCOMPARE(row->text(tcNumber), QStringLiteral("1"));
  QCOMPARE(row->text(tcFileName), QStringLiteral("anim.gif"));
  QCOMPARE(row->text(tcOutputFormat), QStringLiteral(".avi"));
  QCOMPARE(row->text(tcProgress), QString());
  QCOMPARE(row->text(tcFrameCount), QStringLiteral("5"));
  QCOMPARE(row->text(tcSize), QStringLiteral("64 x 48"));
  // The path column holds the folder with a closing slash and without the file name.
  QCOMPARE(row->text(tcFilePath), FDir->path() + "/");
  QCOMPARE(row->checkState(tcNumber), Qt::Checked);
  QVERIFY(!row->icon(tcNumber).isNull());
  // Row and task are linked in both directions: TaskOf goes from the row to the task, FindTaskItem
  // from the task to the row. A null task finds no row.
  QCOMPARE(TTaskListView::TaskOf(row), FForm->Proj().Tasks.Items(0));
  QCOMPARE(FForm->CurrentTask(), FForm->Proj().Tasks.Items(0));
  QCOMPARE(FForm->FindTaskItem(FForm->Proj().Tasks.Items(0)), row);
  QCOMPARE(FForm->FindTaskItem(nullptr), nullptr);

  // Icons by source kind.
  TGSTask task;
  // Pairs of a source kind's number and the icon expected for it. Kinds 0 and 3 have no icon and
  // give -1. The cast turns the plain number into whatever type the field has.
  const std::pair<int, int> kinds[] = {{6, tiGIF}, {1, tiBMP}, {2, tiJPEG}, {5, tiPNG}, {0, -1}, {3, -1}};
  for (const auto& [kind, icon] : kinds) {
    task.SourceKind = static_cast<decltype(task.SourceKind)>(kind);
    QCOMPARE(TMainForm::TaskImageIndex(task), icon);
  }
}

void MainFrmTaskListTest::openDialogCancelledChangesNothing() {
  QVERIFY(QDir(FDir->path()).mkpath("sub"));
  AddFiles({Gif("a.gif"), Gif("sub/b.gif")});
  // The dialog opens where the last added file came from, not in the program's working folder.
  QString startFolder;
  // The handler is registered before the click because it is what closes the dialog the click
  // opens. If the dialog were no QFileDialog, startFolder would stay empty and the comparison
  // below would fail.
  uitest::WhenModalShown([&](QWidget* dialog) {
    if (auto* files = qobject_cast<QFileDialog*>(dialog)) startFolder = files->directory().absolutePath();
    qobject_cast<QDialog*>(dialog)->reject();
  });
  FForm->findChild<QAbstractButton*>("btnAdd")->click();
  QCOMPARE(startFolder, QDir(FDir->filePath("sub")).absolutePath());
  QCOMPARE(FForm->Proj().Tasks.Count(), 2);
  QCOMPARE(RowNames(), (QStringList{"a.gif", "b.gif"}));
}

void MainFrmTaskListTest::openDialogPreviewsThePictureUnderTheCursor() {
  const QString gif = Gif("anim.gif", 40, 30, 3);
  const QString png = FDir->filePath("still.png");
  QImage still(33, 17, QImage::Format_RGB32);
  still.fill(QColor(10, 200, 30));
  QVERIFY(still.save(png));
  const QString broken = FDir->filePath("broken.gif");
  {
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("GIF89a") + QByteArray(40, '\x7f'));
  }
  // The facts are gathered while the dialog is open and compared after it has closed. Picture is
  // the size of the preview's image, not of the widget that shows it.
  struct TSeen {
    QString Facts;
    QSize Picture;
  };
  QList<TSeen> seen;
  uitest::WhenModalShown([&](QWidget* dialog) {
    auto* open = qobject_cast<TOpenPictureDialog*>(dialog);
    QVERIFY(open);
    open->setDirectory(FDir->path());
    // "listView" is the object name Qt's own file dialog gives its list of files. A native
    // platform dialog has no such child, so this test depends on the Qt dialog being used.
    auto* files = open->findChild<QListView*>(QStringLiteral("listView"));
    QVERIFY(files);
    auto* model = qobject_cast<QFileSystemModel*>(files->model());
    QVERIFY(model);
    for (const QString& file : {gif, png, broken}) {
      // The list reads its folder in the background: the cursor goes to the file once it is in.
      const bool current = QTest::qWaitFor([&] {
        const QModelIndex index = model->index(file);
        // A valid index is not enough: the model can know the file while the list still shows
        // another folder. Only when the file's parent is the list's root does the cursor land on a
        // visible row.
        if (!index.isValid() || index.parent() != files->rootIndex()) return false;
        files->setCurrentIndex(index);
        return true;
      }, 10000);
      // If the file does not turn up within ten seconds, a readable text is stored in place of the
      // facts, so the comparison later fails with the reason in its output.
      seen << TSeen{current ? open->Preview()->Facts() : QStringLiteral("not in the list"),
                    open->Preview()->Picture().size()};
    }
    QVERIFY(open->Preview()->isVisible());
    open->reject();
  });
  FForm->findChild<QAbstractButton*>("btnAdd")->click();
  // The list starts empty, so three entries prove that the handler ran and got through all three
  // files.
  QCOMPARE(seen.size(), 3);
  QCOMPARE(seen[0].Facts, QStringLiteral("40 x 30\n3 frames"));
  QCOMPARE(seen[0].Picture, QSize(40, 30));
  QCOMPARE(seen[1].Facts, QStringLiteral("33 x 17\n1 frame"));
  QCOMPARE(seen[1].Picture, QSize(33, 17));
  QCOMPARE(seen[2].Facts, QStringLiteral("No preview: not a picture that can be read"));
  QVERIFY(seen[2].Picture.isEmpty());
  QCOMPARE(FForm->Proj().Tasks.Count(), 0);
}

// The rows pin down a loose match: an extension passes if it occurs within a pattern, so ".jp"
// passes because of "*.jpg", and a name without extension passes too. A dot in a folder name must
// not be taken for an extension. A filter without any pattern, or with an empty one, lets every
// name through, as "Any||GIF|*.gif" does for a.txt.
void MainFrmTaskListTest::matchesFilter_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("filter");
  QTest::addColumn<bool>("matches");
  const QString open = TMainForm::OpenDialogFilter();
  QTest::newRow("gif") << "/x/a.gif" << open << true;
  QTest::newRow("upper case") << "/x/A.JPG" << open << true;
  QTest::newRow(".jp inside *.jpg") << "/x/a.jp" << open << true;
  QTest::newRow("no extension") << "/x/anim" << open << true;
  QTest::newRow("dot in the folder only") << "/x.d/anim" << open << true;
  QTest::newRow("text file") << "/x/a.txt" << open << false;
  QTest::newRow("tiff") << "/x/a.tif" << open << false;
  QTest::newRow("no pattern parts") << "/x/a.txt" << "All" << true;
  QTest::newRow("any file") << "/x/a.txt" << "Any|*.*" << true;
  QTest::newRow("empty pattern") << "/x/a.txt" << "Any||GIF|*.gif" << true;
}

void MainFrmTaskListTest::matchesFilter() {
  QFETCH(QString, name);
  QFETCH(QString, filter);
  QFETCH(bool, matches);
  QCOMPARE(TMainForm::MatchesFilter(name, filter), matches);
}

void MainFrmTaskListTest::dropsFollowTheFilter() {
  // Content decides once the name passes: a GIF named .jp or without extension is added, a
  // GIF named .txt never reaches the reader.
  const QString jp = Gif("clip.jp"), bare = Gif("clip"), text = Gif("clip.txt");
  TMsgBoxScript script;
  mainwintest::DropFiles(FForm->TaskList()->viewport(), {jp, text, bare});
  // A name the filter turns down is dropped silently, unlike a file that passes by name and then
  // cannot be read, which is reported.
  QVERIFY(script.Requests().empty());
  QCOMPARE(RowNames(), (QStringList{"clip.jp", "clip"}));
  // A drop whose names all fail the filter adds nothing and asks nothing.
  mainwintest::DropFiles(FForm->TaskList()->viewport(), {text});
  QCOMPARE(FForm->Proj().Tasks.Count(), 2);
  QVERIFY(script.Requests().empty());
}

void MainFrmTaskListTest::droppedFolderIsRefusedAlone() {
  const QString first = Gif("first.gif"), after = Gif("after.gif");
  const QString folder = FDir->filePath("pictures");
  QVERIFY(QDir().mkpath(folder));
  TMsgBoxScript script;
  mainwintest::DropFiles(FForm->TaskList()->viewport(), {first, folder, after});
  // The folder's name has no extension, so it passes the filter like any bare name and is refused
  // only afterwards, with a message. The file behind it in the drop is still added.
  QCOMPARE(script.Texts(), QStringList{"This file was not added:\n\nInvalid file type:\n" + folder});
  QCOMPARE(RowNames(), (QStringList{"first.gif", "after.gif"}));
}

void MainFrmTaskListTest::removeAsksAndRemovesSelectedRows() {
  AddFiles({Gif("a.gif"), Gif("b.gif"), Gif("c.gif"), Gif("d.gif")});
  TTaskListView* list = FForm->TaskList();
  auto* remove = FForm->findChild<QAbstractButton*>("btnRemove");
  // Adding leaves a row selected, so the selection has to be cleared to reach the case with
  // nothing selected. The focused row remains and must not be removed in its place.
  list->clearSelection();
  {
    // Nothing selected still asks; Yes removes nothing.
    TMsgBoxScript script({idYes});
    remove->click();
    QCOMPARE(script.Texts(), QStringList{"Remove selected tasks now?"});
    QCOMPARE(script.Requests()[0].Buttons, int(mbYesNo));
    QCOMPARE(FForm->Proj().Tasks.Count(), 4);
  }
  // Afterwards the focused row is selected and shown.
  QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem*>{list->currentItem()});
  list->clearSelection();
  list->Row(1)->setSelected(true);
  list->Row(3)->setSelected(true);
  {
    TMsgBoxScript script({idNo});
    remove->click();
    // After No the selection is left as it was, and the next click relies on that: it removes rows
    // 1 and 3, b and d, without selecting them again.
    QCOMPARE(FForm->Proj().Tasks.Count(), 4);
  }
  {
    TMsgBoxScript script({idYes});
    remove->click();
  }
  QCOMPARE(RowNames(), (QStringList{"a.gif", "c.gif"}));
  QCOMPARE(FForm->Proj().Tasks.Count(), 2);
  QCOMPARE(list->Row(1)->text(tcNumber), QStringLiteral("2"));
  // Removing from the middle shifts the indexes behind it, so each remaining row is checked
  // against the task at the same position in the project.
  for (int i = 0; i < list->RowCount(); ++i)
    QCOMPARE(TTaskListView::TaskOf(list->Row(i)), FForm->Proj().Tasks.Items(i));
}

void MainFrmTaskListTest::removingTheFocusedRowShowsTheNextOne() {
  AddFiles({Gif("a.gif"), Gif("b.gif"), Gif("c.gif")});
  TTaskListView* list = FForm->TaskList();
  list->setCurrentItem(list->Row(1));
  auto* title = FForm->findChild<QLineEdit*>("edtTitle");
  QCOMPARE(title->text(), QStringLiteral("b"));
  TMsgBoxScript script({idYes});
  FForm->acRemoveExecute();
  QVERIFY(list->currentItem());
  QVERIFY(list->currentItem()->isSelected());
  TGSTask* shown = FForm->CurrentTask();
  QVERIFY(shown);
  // Which neighbour gets the focus is left open here; what counts is that the panel shows the task
  // that is current now. A title still reading "b" would mean the panel was left on the removed
  // task.
  QCOMPARE(title->text(), QString::fromStdString(shown->OutputTitle));
  QVERIFY(title->isEnabled());
}

void MainFrmTaskListTest::removeAllAsksAndClearsPanel() {
  AddFiles({Gif("a.gif"), Gif("b.gif")});
  auto* title = FForm->findChild<QLineEdit*>("edtTitle");
  QVERIFY(title->isEnabled());
  {
    TMsgBoxScript script({idNo});
    FForm->findChild<QAbstractButton*>("btnRemoveAll")->click();
    QCOMPARE(script.Texts(), QStringList{"Remove all tasks now?"});
    QCOMPARE(FForm->Proj().Tasks.Count(), 2);
  }
  TMsgBoxScript script({idYes});
  FForm->findChild<QAbstractButton*>("btnRemoveAll")->click();
  QCOMPARE(FForm->Proj().Tasks.Count(), 0);
  QCOMPARE(FForm->TaskList()->RowCount(), 0);
  QCOMPARE(title->text(), QString());
  // With no task left, the panel has nothing to edit, so the field is emptied and also disabled.
  QVERIFY(!title->isEnabled());
}

void MainFrmTaskListTest::emptyListAsksNothing() {
  // Two answers are at hand, one for each action, so the empty request list shows that neither
  // action asked.
  TMsgBoxScript script({idYes, idYes});
  FForm->acRemoveExecute();
  FForm->acRemoveAllExecute();
  QVERIFY(script.Requests().empty());
}

// Each row gives the direction, the selected indexes and the expected order of a to e. Selected
// neighbours move one place as a block: with 1, 3 and 4 going up, b passes a, and d and e together
// pass c, giving "badec". A block already at the edge stays and keeps its order, while other
// blocks still move: 0 and 3 going up give "abdce".
void MainFrmTaskListTest::moves_data() {
  QTest::addColumn<bool>("up");
  QTest::addColumn<QList<int>>("selected");
  QTest::addColumn<QString>("order");
  QTest::newRow("block of two up") << true << QList<int>{2, 3} << "acdbe";
  QTest::newRow("two blocks up") << true << QList<int>{1, 3, 4} << "badec";
  QTest::newRow("block at the top stays") << true << QList<int>{0, 1} << "abcde";
  QTest::newRow("top block stays, the other moves") << true << QList<int>{0, 3} << "abdce";
  QTest::newRow("block down") << false << QList<int>{1, 2} << "adbce";
  QTest::newRow("block at the bottom stays") << false << QList<int>{3, 4} << "abcde";
  QTest::newRow("nothing selected") << false << QList<int>{} << "abcde";
}

void MainFrmTaskListTest::moves() {
  QFETCH(bool, up);
  QFETCH(QList<int>, selected);
  QFETCH(QString, order);
  QStringList files;
  for (const char* name : {"a", "b", "c", "d", "e"}) files << Gif(QString::fromLatin1(name) + ".gif");
  AddFiles(files);
  TTaskListView* list = FForm->TaskList();
  list->clearSelection();
  for (int row : selected) list->Row(row)->setSelected(true);
  // Focus goes to the last selected row with NoUpdate, because setCurrentItem would replace the
  // multiple selection just made. The guard is needed because last() must not be called on an
  // empty list.
  if (!selected.isEmpty())
    list->selectionModel()->setCurrentIndex(list->indexFromItem(list->Row(selected.last())),
                                            QItemSelectionModel::NoUpdate);
  FForm->findChild<QAbstractButton*>(up ? "btnUp" : "btnDown")->click();
  QString now;
  for (const QString& name : RowNames()) now += name.left(1);
  QCOMPARE(now, order);
  // Rows and tasks in the same order, the moved rows still selected, numbers renewed.
  QString selectedNow;
  for (int i = 0; i < list->RowCount(); ++i) {
    QCOMPARE(TTaskListView::TaskOf(list->Row(i)), FForm->Proj().Tasks.Items(i));
    QCOMPARE(list->Row(i)->text(tcNumber), QString::number(i + 1));
    if (list->Row(i)->isSelected()) selectedNow += list->Row(i)->text(tcFileName).left(1);
  }
  QString selectedBefore;
  // Walks the expected order and keeps the letters whose original index was selected, so the
  // result is in the new order. For "badec" with 1, 3 and 4 selected that is "bde".
  for (QChar name : order) {
    const int index = files.indexOf(FDir->filePath(QString(name) + ".gif"));
    if (selected.contains(index)) selectedBefore += name;
  }
  QCOMPARE(selectedNow, selectedBefore);
}

void MainFrmTaskListTest::moveKeepsChecksAndResetsProgress() {
  AddFiles({Gif("a.gif"), Gif("b.gif"), Gif("c.gif")});
  TTaskListView* list = FForm->TaskList();
  // Three different states are set up: c is unticked, and a looks finished with its progress text
  // and icon. Then c becomes the current and selected row, so that it is the one that moves.
  list->Row(2)->setCheckState(tcNumber, Qt::Unchecked);
  list->Row(0)->setText(tcProgress, QStringLiteral("100%"));
  list->Row(0)->setIcon(tcNumber, TaskIcon(tiDone));
  list->clearSelection();
  list->setCurrentItem(list->Row(2));
  FForm->btnUpClick();
  QCOMPARE(RowNames(), (QStringList{"a.gif", "c.gif", "b.gif"}));
  QCOMPARE(list->Row(1)->checkState(tcNumber), Qt::Unchecked);
  // The tick is held in the task as well as in the row, and both have to arrive at the new
  // position.
  QVERIFY(!FForm->Proj().Tasks.Items(1)->Checked);
  QCOMPARE(list->Row(0)->checkState(tcNumber), Qt::Checked);
  // Row a did not move itself, yet its progress is cleared, so a move resets more than the rows it
  // shifts.
  QCOMPARE(list->Row(0)->text(tcProgress), QString());
  QCOMPARE(list->currentItem(), list->Row(1));
  // The focused row moved with its task and is still the one shown.
  QCOMPARE(FForm->findChild<QLineEdit*>("edtTitle")->text(), QStringLiteral("c"));
}

void MainFrmTaskListTest::ctrlASelectsAllButNotWithShift() {
  AddFiles({Gif("a.gif"), Gif("b.gif"), Gif("c.gif")});
  TTaskListView* list = FForm->TaskList();
  list->setFocus();
  list->clearSelection();
  // Shift or Alt added to the shortcut must leave the selection empty. These come before the plain
  // Ctrl+A, since afterwards all rows would be selected and the check would prove nothing.
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(list->selectedItems().size(), 0);
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
  QCOMPARE(list->selectedItems().size(), 0);
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(list->selectedItems().size(), 3);
}

void MainFrmTaskListTest::deleteKeyOnlyFromTheList() {
  AddFiles({Gif("a.gif"), Gif("b.gif")});
  TMsgBoxScript script({idYes});
  // Delete in the title field belongs to text editing and must not reach the task list. The same
  // script covers both key presses, so its one answer is still unused when the list gets the key.
  QTest::keyClick(FForm->findChild<QLineEdit*>("edtTitle"), Qt::Key_Delete);
  QVERIFY(script.Requests().empty());
  QTest::keyClick(FForm->TaskList(), Qt::Key_Delete);
  QCOMPARE(script.Texts(), QStringList{"Remove selected tasks now?"});
  // Adding had selected the first row, so that is the row Delete removes.
  QCOMPARE(RowNames(), QStringList{"b.gif"});
}

void MainFrmTaskListTest::checkAll() {
  AddFiles({Gif("a.gif"), Gif("b.gif")});
  TTaskListView* list = FForm->TaskList();
  auto* all = FForm->findChild<QCheckBox*>("cbxCheck");
  // Reads the ticks from the rows each time it is called, so it can be compared before and after a
  // click on the box.
  const auto rows = [list] {
    QList<Qt::CheckState> states;
    for (int i = 0; i < list->RowCount(); ++i) states << list->Row(i)->checkState(tcNumber);
    return states;
  };
  QCOMPARE(all->checkState(), Qt::Checked);
  // The box shows the rows: some ticked is its third state; a click from there ticks all.
  list->Row(0)->setCheckState(tcNumber, Qt::Unchecked);
  QCOMPARE(all->checkState(), Qt::PartiallyChecked);
  all->click();
  QCOMPARE(all->checkState(), Qt::Checked);
  QCOMPARE(rows(), (QList<Qt::CheckState>{Qt::Checked, Qt::Checked}));
  all->click();
  QCOMPARE(all->checkState(), Qt::Unchecked);
  QCOMPARE(rows(), (QList<Qt::CheckState>{Qt::Unchecked, Qt::Unchecked}));
  // Space on a row ticks it, and the box follows; a new row comes ticked.
  list->setCurrentItem(list->Row(1));
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Space);
  QCOMPARE(all->checkState(), Qt::PartiallyChecked);
  AddFiles({Gif("c.gif")});
  // The rows are now unticked, ticked and ticked, so the box stays in its third state. Unticking
  // the last two brings it to unchecked.
  QCOMPARE(all->checkState(), Qt::PartiallyChecked);
  list->Row(1)->setCheckState(tcNumber, Qt::Unchecked);
  list->Row(2)->setCheckState(tcNumber, Qt::Unchecked);
  QCOMPARE(all->checkState(), Qt::Unchecked);
  // Removing the unticked rows leaves only ticked ones.
  list->Row(1)->setCheckState(tcNumber, Qt::Checked);
  list->clearSelection();
  list->Row(0)->setSelected(true);
  list->Row(2)->setSelected(true);
  TMsgBoxScript script({idYes});
  FForm->acRemoveExecute();
  QCOMPARE(RowNames(), QStringList{"b.gif"});
  // Only b is left, and it is ticked. No tick was changed by the removal, so the box has to be
  // worked out again when rows go away too.
  QCOMPARE(all->checkState(), Qt::Checked);
}

void MainFrmTaskListTest::namesAndNumbersFitOrShowWhole() {
  // 200 rows: the number column holds "200" whole, box and icon beside it.
  const QString gif = Gif("a.gif");
  QStringList many;
  for (int i = 0; i < 200; ++i) {
    const QString copy = FDir->filePath(QStringLiteral("copy%1.gif").arg(i));
    // Each copy needs a path of its own, because a path already in the list would be skipped and
    // the row count would fall short.
    QVERIFY(QFile::copy(gif, copy));
    many << copy;
  }
  const QString longName = FDir->filePath(QStringLiteral("a_rather_long_name_of_an_animation_from_the_web.gif"));
  QVERIFY(QFile::copy(gif, longName));
  many << longName;
  AddFiles(many);
  TTaskListView* list = FForm->TaskList();
  QCOMPARE(list->RowCount(), 201);
  QTreeWidgetItem* last = list->Row(200);
  QStyleOptionViewItem option;
  option.initFrom(list);
  option.font = list->font();
  option.decorationSize = list->iconSize();
  // Asks the list's own delegate how wide the cell of the last row wants to be, with the list's
  // font and icon size. Row index 200 is the 201st row and so carries a three-digit number.
  const int needed = list->itemDelegate()->sizeHint(option, list->model()->index(200, tcNumber)).width();
  QCOMPARE(last->text(tcNumber), QStringLiteral("201"));
  QVERIFY2(list->columnWidth(tcNumber) >= needed, qPrintable(QStringLiteral("%1 < %2").arg(list->columnWidth(tcNumber)).arg(needed)));
  // A typical name fits the file name column; one it cuts shows whole in the tooltip.
  QVERIFY(list->fontMetrics().horizontalAdvance(QStringLiteral("animation_01.gif")) + 8 <= list->columnWidth(tcFileName));
  QCOMPARE(last->toolTip(tcFileName), QFileInfo(longName).fileName());
}

void MainFrmTaskListTest::emptyListHint() {
  // Grey 128 pixels appear below the list's vertical centre while it is empty, none with rows.
  auto greyBelowCentre = [this] {
    QWidget* viewport = FForm->TaskList()->viewport();
    const QImage image = viewport->grab().toImage();
    const int centre = image.height() / 2;
    int grey = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() == 128 && c.green() == 128 && c.blue() == 128) {
          // A grey pixel more than 2 pixels above the centre ends the count with -1, which fails
          // both checks below: it is neither above 20 nor equal to 0.
          if (y < centre - 2) return -1;
          ++grey;
        }
      }
    return grey;
  };
  QVERIFY(greyBelowCentre() > 20);
  AddFiles({Gif("a.gif")});
  QCOMPARE(greyBelowCentre(), 0);
}

// Generates main with the application object and runs the slots. The moc include after it is
// needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(MainFrmTaskListTest)
#include "MainFrmTaskListTest.moc"
