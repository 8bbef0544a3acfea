// Where the dialogs' choosers open for what their edits hold.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "ChooserFolder.h"

using namespace tolbex;

// Calls ChooserStartPath with different texts and checks the path where a chooser would open.
// initTestCase runs once before the rows and builds a small folder tree in FHome, with HOME
// pointing there, so the results do not depend on the real user's folders. The rows only read that
// tree and can run in any order.
class ChooserFolderTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    // A failure in initTestCase makes Qt Test skip the other slots, so they do not run against a
    // missing folder.
    QVERIFY(FHome.isValid());
    // The user's folders of this run live in a folder of the test's own.
    qputenv("HOME", FHome.path().toUtf8());
    qputenv("XDG_MUSIC_DIR", QByteArray());
    QVERIFY(QDir(FHome.path()).mkpath(QStringLiteral("songs/old")));
    QFile song(FHome.filePath(QStringLiteral("songs/tune.mp3")));
    // Opening for writing creates the file, empty; its existence is all the rows need. It is
    // closed when song goes out of scope.
    QVERIFY(song.open(QIODevice::WriteOnly));
  }

  void startsWhereTheEditPoints_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");
    const QString home = FHome.path();
    QTest::newRow("existing file is selected") << home + "/songs/tune.mp3" << home + "/songs/tune.mp3";
    QTest::newRow("existing folder") << home + "/songs/old" << home + "/songs/old";
    QTest::newRow("missing file in an existing folder") << home + "/songs/gone.mp3" << home + "/songs";
    // Neither a nor b exists, so the search climbs from a/b/c.wav past both and stops at songs,
    // the nearest folder that does.
    QTest::newRow("missing folders above") << home + "/songs/a/b/c.wav" << home + "/songs";
    QTest::newRow("surrounding blanks") << "  " + home + "/songs/old " << home + "/songs/old";
  }
  void startsWhereTheEditPoints() {
    QFETCH(QString, text);
    QFETCH(QString, start);
    QCOMPARE(ChooserStartPath(text, QStandardPaths::MusicLocation), start);
  }

  void emptyOrRelativeTextStartsInTheUsersFolder_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("relative") << QStringLiteral("tune.mp3");
  }
  void emptyOrRelativeTextStartsInTheUsersFolder() {
    QFETCH(QString, text);
    const QString start = ChooserStartPath(text, QStandardPaths::MusicLocation);
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    // The music folder when this user has one, else home; never the working directory.
    QCOMPARE(start, QFileInfo(music).isDir() ? music : QDir::homePath());
    QVERIFY(QFileInfo(start).isDir());
  }

private:
  // Lives as long as the test object and takes the whole tree with it when destroyed.
  QTemporaryDir FHome;
};

QTEST_MAIN(ChooserFolderTest)
#include "ChooserFolderTest.moc"
