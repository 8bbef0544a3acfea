#pragma once
// The question asked when a task's output file already exists.
#include <string>

#include "BaseUIFrm.h"
#include "framvex/RunRecords.h"
#include "WrapLabel.h"

namespace tolbex {

class TOverwriteForm : public TBaseUIForm {
  Q_OBJECT
public:
  TOverwriteForm();

  void ApplyLanguage() override;
  void btnOkZivClick() override;
  void btnCancelZivClick() override;
  void btnAllClick();
  void btnCancelClick();

  // Puts the question for FileName on the label and makes the window taller for a question
  // of more than two lines. ExistingCount above 1: FileName is the first of that many
  // existing pictures of one series.
  void SetFileName(const std::string& fileName, int existingCount = 1);
  // Lines the prompt Text takes on the label, measured with the label's font.
  int CountPromptLines(const QString& text) const;
  // The prompt for FileName (and ExistingCount - 1 more pictures of its series).
  static QString PromptText(const std::string& fileName, int existingCount = 1);

  framvex::TOverwriteFlag Answer() const { return FAnswer; }

  TImage Image1;
  TWrapLabel lblPrompt;
  TzvoButton btnAll;
  TzvoButton btnCancel;

  static constexpr int kDesignWidth = 418;
  static constexpr int kDesignHeight = 147;
  static constexpr int kMinHeight = 160;
  static constexpr int kPromptWidth = 313;
  static constexpr int kPromptLineHeight = 14;  // the label's design height: one line

private:
  void Answer(framvex::TOverwriteFlag answer);

  framvex::TOverwriteFlag FAnswer = framvex::owCancel;
};

// Asks about FileName (and ExistingCount - 1 more pictures of its series) modally; any end but
// one of the four answers gives owCancel.
framvex::TOverwriteFlag ShowOverwriteForm(const std::string& fileName, int existingCount = 1);

}  // namespace tolbex
