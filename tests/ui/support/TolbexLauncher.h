#pragma once
// Starts the built tolbex as a test user would from a shell: a home and a runtime folder of the
// test's own (settings, log and instance socket stay in the test's folder), and either no
// display of any kind (command-line runs) or Qt's offscreen platform (the window).
#include <QProcess>
#include <QString>
#include <QStringList>

namespace uitest {

enum class TTolbexDisplay { None, Offscreen };

struct TTolbexRun {
  int Status = -1;  // the exit status; -2 when the program crashed, -1 when it did not end
  QString Out;
  QString Err;
};

QString TolbexProgram();
// Folder: the test's own; the home is Folder/home, the runtime folder Folder/run. Environment:
// extra "NAME=value" entries, or "-NAME" to leave NAME out. WorkingDir: where it starts; empty: Folder.
void StartTolbex(QProcess& process, const QString& folder, const QStringList& args,
                 TTolbexDisplay display = TTolbexDisplay::None, const QStringList& environment = {},
                 const QString& workingDir = {});
// Runs it to its end; a program that does not end within minutes is killed and reported.
TTolbexRun RunTolbex(const QString& folder, const QStringList& args, const QStringList& environment = {},
                     const QString& workingDir = {});

}  // namespace uitest
