// tolbex's command line speaks the user's language, from its help before the application object
// exists to its refusals, and English where the environment asks for the sources' own texts.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Status stays -1 when the process does not finish in time, a value no check below expects.
struct TRun {
  int Status = -1;
  QString Out;
  QString Err;
};

// Runs the built program once and returns its exit status and both outputs. The test machine's own
// locale settings are cleared first, then the row's are added; the data folder and the offscreen
// platform come last, so a row cannot override them.
TRun RunTolbex(const QStringList& args, const QStringList& environment, const QString& home) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) env.remove(QLatin1String(name));
  // Split at the first equals sign: LANG=de_DE.UTF-8 gives the name LANG and the value
  // de_DE.UTF-8.
  for (const QString& pair : environment) env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(TOLBEX_BIN_DIR "/tolbex"), args);
  TRun run;
  if (!process.waitForFinished(60000)) return run;
  run.Status = process.exitCode();
  run.Out = QString::fromUtf8(process.readAllStandardOutput());
  run.Err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

}  // namespace

class CmdLineLanguageTest : public QObject {
  Q_OBJECT

private slots:
  void speaksTheUsersLanguage_data() {
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("usage");    // the help's first line
    QTest::addColumn<QString>("refused");  // the start of the refusal of an unknown option
    QTest::newRow("no language") << QStringList{} << "Usage:" << "tolbex: unknown option --frobnicate";
    QTest::newRow("German") << QStringList{"LANG=de_DE.UTF-8"} << "Aufruf:" << "tolbex: unbekannte Option --frobnicate";
    // The expected text has a no-break space before the colon; an ordinary space would not compare
    // equal.
    QTest::newRow("French") << QStringList{"LANG=fr_FR.UTF-8"} << "Utilisation\u00a0:"
                            << "tolbex: option inconnue --frobnicate";
    QTest::newRow("Spanish") << QStringList{"LC_MESSAGES=es_ES.UTF-8"} << "Uso:"
                             << "tolbex: opción desconocida --frobnicate";
    // LC_ALL outranks LANG, so C brings back the source texts although German is set.
    QTest::newRow("German, but LC_ALL=C") << QStringList{"LANG=de_DE.UTF-8", "LC_ALL=C"} << "Usage:"
                                          << "tolbex: unknown option --frobnicate";
    QTest::newRow("German, but LANGUAGE=C") << QStringList{"LANG=de_DE.UTF-8", "LANGUAGE=C"} << "Usage:"
                                            << "tolbex: unknown option --frobnicate";
  }

  // Runs the program twice in one environment: the help must end with status 0 and write to
  // standard output, the unknown option must end with 2 and write to standard error. Both runs
  // share a fresh data folder.
  void speaksTheUsersLanguage() {
    QFETCH(QStringList, environment);
    QFETCH(QString, usage);
    QFETCH(QString, refused);
    QTemporaryDir home;
    const TRun help = RunTolbex({QStringLiteral("--help")}, environment, home.path());
    QCOMPARE(help.Status, 0);
    QCOMPARE(help.Out.section(QLatin1Char('\n'), 0, 0), usage);
    // The forms are typed as they are, in every language.
    QVERIFY2(help.Out.contains(QStringLiteral("tolbex INPUT OUTPUT.avi")), qPrintable(help.Out));
    const TRun unknown = RunTolbex({QStringLiteral("--frobnicate")}, environment, home.path());
    QCOMPARE(unknown.Status, 2);
    // Only the start is compared, so more text may follow the refusal.
    QVERIFY2(unknown.Err.startsWith(refused), qPrintable(unknown.Err));
  }
};

QTEST_MAIN(CmdLineLanguageTest)
#include "CmdLineLanguageTest.moc"
