#include "MainFormHarness.h"

#include <cstdlib>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include "AboutFrm.h"
#include "GSApp.h"
#include "GSUIApp.h"
#include "TestSupport.h"

namespace mainwintest {

namespace {
// A static inside the function, so the folder lasts until the process exits, when QTemporaryDir
// removes it.
std::unique_ptr<QTemporaryDir>& HomeDir() {
  static std::unique_ptr<QTemporaryDir> dir;
  return dir;
}
}  // namespace

void PrepareProgram() {
  // A held folder means all is set up; further calls change nothing.
  if (HomeDir()) return;
  HomeDir() = std::make_unique<QTemporaryDir>();
  const QByteArray home = HomeDir()->path().toUtf8();
  qputenv("XDG_DATA_HOME", home);
  const QString runtime = HomeDir()->path() + QStringLiteral("/run");
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
  tolbex::SetApp(std::make_unique<tolbex::TApp>(std::vector<std::string>{}, tolbex::TScreenFacts{true, 1280, 1024, 96}));
  // The UI object is built on the one just set, so SetApp has to come before it.
  tolbex::SetUIApp(std::make_unique<tolbex::TUIApp>(tolbex::App()));
  tolbex::UIApp()->SetAboutOpener([] { tolbex::ShowAboutForm(); });
}

const std::string& TestHome() {
  // Worked out once from the folder's path, so PrepareProgram must have run before the first call.
  static const std::string home = (HomeDir()->path() + QStringLiteral("/")).toStdString();
  return home;
}

TMsgBoxScript::TMsgBoxScript(std::deque<int> answers) : FAnswers(std::move(answers)) {
  // The hook holds this object's address, which is why the class can't be copied and the
  // destructor clears the hook. Clearing restores no earlier hook, so keep one script alive at a
  // time.
  tolbex::SetMsgBoxHook([this](const tolbex::TMsgBoxRequest& request) {
    FRequests.push_back(request);
    // Out of answers, a yes/no question gets No, and any other box gets OK.
    if (FAnswers.empty()) return request.Buttons == tolbex::mbYesNo ? int(tolbex::idNo) : int(tolbex::idOK);
    const int answer = FAnswers.front();
    FAnswers.pop_front();
    return answer;
  });
}

TMsgBoxScript::~TMsgBoxScript() { tolbex::SetMsgBoxHook(nullptr); }

QStringList TMsgBoxScript::Texts() const {
  QStringList texts;
  for (const auto& request : FRequests) texts << QString::fromStdString(request.Text);
  return texts;
}

void DropFiles(QWidget* target, const QStringList& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  data.setUrls(urls);
  const QPoint at = target->rect().center();
  // Enter, move and drop share one point and one data object, which lives on the stack; sendEvent
  // handles each before it returns, so the data outlasts them.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
}

void WriteGif(const std::string& fileName, int width, int height, int frames) {
  testsupport::MakeGif(fileName, testsupport::SolidAnimation(width, height, frames, 10, 1));
}

}  // namespace mainwintest
