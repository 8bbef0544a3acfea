#pragma once
// Questions and notices. The program installs a hook that shows a message box; without one
// (command-line mode, tests) the text goes to standard error and the answer is OK for a
// notice and No for a question, so nothing happens that nobody confirmed.
#include <functional>
#include <memory>
#include <string>

namespace tolbex {

enum TMsgButtons : int { mbOK = 1, mbYesNo = 3 };
enum TMsgAnswer : int { idOK = 1, idYes = 6, idNo = 7 };

// Lets the asker close a question that no longer applies while it is still open (a question
// about a run that has ended on its own): the box closes and the asker gets No (OK for a
// notice), whatever is pressed later. Main thread only.
class TMsgBoxWithdrawal {
public:
  void Withdraw();
  bool Withdrawn() const { return FWithdrawn; }
  // Set by the hook while its box is open, cleared when the box has closed.
  void SetCloser(std::function<void()> closer) { FCloser = std::move(closer); }

private:
  bool FWithdrawn = false;
  std::function<void()> FCloser;
};

struct TMsgBoxRequest {
  std::string Text;
  std::string Caption;  // empty: the program's title
  int Buttons = mbOK;
  int Icon = 1;           // 1 to 4
  int DefaultButton = 1;  // 1-based
  std::shared_ptr<TMsgBoxWithdrawal> Withdrawal;  // none: only an answer ends the box
};

using TMsgBoxHook = std::function<int(const TMsgBoxRequest& request)>;
void SetMsgBoxHook(TMsgBoxHook hook);
// False while questions go to standard error (before the window's hook exists).
bool HasMsgBoxHook();

int MsgBox(const std::string& text, int buttons, int icon, int defaultButton);
int MsgBox(const TMsgBoxRequest& request);

}  // namespace tolbex
