#pragma once
// Helpers of the main window tests: a private home for settings and logs with the program's
// application objects, scripted answers to questions, files dropped on a widget.
#include <deque>
#include <string>
#include <vector>

#include <QStringList>

#include "MsgBox.h"

class QWidget;

namespace mainwintest {

// Points the settings, logs and the instance socket of this test process at a folder of its
// own and creates the application objects. Call before anything reads the settings.
void PrepareProgram();
const std::string& TestHome();  // ends in "/"

// Answers questions in order from Answers (No once they run out) and records every request.
class TMsgBoxScript {
public:
  explicit TMsgBoxScript(std::deque<int> answers = {});
  ~TMsgBoxScript();
  TMsgBoxScript(const TMsgBoxScript&) = delete;
  TMsgBoxScript& operator=(const TMsgBoxScript&) = delete;

  const std::vector<tolbex::TMsgBoxRequest>& Requests() const { return FRequests; }
  QStringList Texts() const;
  void Answer(int answer) { FAnswers.push_back(answer); }

private:
  std::deque<int> FAnswers;
  std::vector<tolbex::TMsgBoxRequest> FRequests;
};

// Drags local files over Target and drops them, as a file manager does.
void DropFiles(QWidget* target, const QStringList& paths);

// A small animated GIF written with giflib.
void WriteGif(const std::string& fileName, int width, int height, int frames);

}  // namespace mainwintest
