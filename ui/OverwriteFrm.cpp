/*
 * Asks whether an existing output file, or a series of them, may be overwritten. ShowOverwriteForm
 * creates a form, SetFileName puts in the question and makes room for it, and exec waits for one
 * of four buttons. The button passes its flag to Answer, which stores it in FAnswer and closes the
 * form, and the flag is read back from there.
 */
#include "OverwriteFrm.h"

#include "DesignLayout.h"

namespace tolbex {

namespace {

const char* const kPromptTemplate = QT_TRANSLATE_NOOP("tolbex::TOverwriteForm", "File \"%1\" already exists, overwrite it?");
const char* const kSeriesPromptTemplate =
    QT_TRANSLATE_NOOP("tolbex::TOverwriteForm", "File \"%1\" and %2 more %3 of this series already exist, overwrite them?");

}  // namespace

TOverwriteForm::TOverwriteForm() : Image1(this), lblPrompt(this), btnAll(this), btnCancel(this) {
  setObjectName(QStringLiteral("TOverwriteForm"));
  SetDesignClientSize(kDesignWidth, kDesignHeight);
  SetCaption(tr("Confirm Overwrite"));

  Image1.setObjectName(QStringLiteral("Image1"));
  SetDesignBounds(&Image1, 28, 48, 32, 32);
  Image1.SetDrawing([](QPainter& painter, const QRectF& rect) { PaintWarningIcon(painter, rect); }, {32, 32});
  Image1.SetAutoSize(true);

  lblPrompt.setObjectName(QStringLiteral("lblPrompt"));
  SetDesignBounds(&lblPrompt, 72, 56, kPromptWidth, kPromptLineHeight);
  // Fills the label until SetFileName writes the real question.
  lblPrompt.SetText(tr(kPromptTemplate).arg(QStringLiteral("%s")));

  SetDesignBounds(&btnOkZiv, 42, 103, 71, 23, akRight | akBottom);
  SetDesignBounds(&btnCancelZiv, 130, 103, 71, 23, akRight | akBottom);
  btnAll.setObjectName(QStringLiteral("btnAll"));
  btnCancel.setObjectName(QStringLiteral("btnCancel"));
  SetDesignBounds(&btnAll, 218, 103, 71, 23, akRight | akBottom);
  SetDesignBounds(&btnCancel, 306, 103, 71, 23, akRight | akBottom);
  btnOkZiv.SetCaption(tr("Yes"));
  btnCancelZiv.SetCaption(tr("No"));
  btnAll.SetCaption(tr("Yes to all"));
  btnCancel.SetCaption(tr("Cancel"));
  // The two added buttons are connected here; Yes and No are answered by overriding the base
  // form's click methods.
  connect(&btnAll, &TzvoButton::clicked, this, [this] { btnAllClick(); });
  connect(&btnCancel, &TzvoButton::clicked, this, [this] { btnCancelClick(); });

  design::ChainTabOrder({&btnOkZiv, &btnCancelZiv, &btnAll, &btnCancel});
  setMinimumHeight(kMinHeight);
  // The design height of 147 is below the minimum of 160, so the form starts out 160 high.
  resize(kDesignWidth, qMax(kDesignHeight, kMinHeight));
  FAnchors.Apply(size());
}

void TOverwriteForm::ApplyLanguage() {
  // Has to run before the captions below are set, since it puts the shared texts on the same two
  // buttons.
  TBaseUIForm::ApplyLanguage();
  // The shared OK and Cancel texts would read "OK" and "Cancel" here, next to a second
  // "Cancel" that ends the whole run: the answers keep their own words.
  btnOkZiv.SetCaption(tr("Yes"));
  btnCancelZiv.SetCaption(tr("No"));
}

void TOverwriteForm::Answer(framvex::TOverwriteFlag answer) {
  // Stored before done() ends exec(), because ShowOverwriteForm reads it right afterwards. The
  // result is mrOk even for No and Cancel: it says that a button was pressed, not which one.
  FAnswer = answer;
  done(mrOk);
}

void TOverwriteForm::btnOkZivClick() { Answer(framvex::owOverwrite); }
void TOverwriteForm::btnAllClick() { Answer(framvex::owOverwriteAll); }
void TOverwriteForm::btnCancelZivClick() { Answer(framvex::owNo); }
void TOverwriteForm::btnCancelClick() { Answer(framvex::owCancel); }

QString TOverwriteForm::PromptText(const std::string& fileName, int existingCount) {
  const QString name = QString::fromStdString(fileName);
  if (existingCount <= 1) return tr(kPromptTemplate).arg(name);
  // The named file is part of existingCount: 3 gives "and 2 more pictures", 2 gives "and 1 more
  // picture".
  const int more = existingCount - 1;
  return tr(kSeriesPromptTemplate)
      .arg(name)
      .arg(more)
      .arg(more == 1 ? tr("picture") : tr("pictures"));
}

int TOverwriteForm::CountPromptLines(const QString& text) const {
  return TWrapLabel::CountLines(lblPrompt.font(), kPromptWidth, text);
}

void TOverwriteForm::SetFileName(const std::string& fileName, int existingCount) {
  const QString text = PromptText(fileName, existingCount);
  const int lines = CountPromptLines(text);
  // A line of the stand-in font may be a little taller than the design's 14 pixels.
  const int lineHeight = qMax(kPromptLineHeight, TWrapLabel::LineHeight(lblPrompt.font()));
  // The form has room for two lines, so a question of four lines of 14 pixels adds 28. The growth
  // is added to the current height, which suits a form that is asked once, as in
  // ShowOverwriteForm.
  if (lines > 2) resize(width(), height() + (lines - 2) * lineHeight);
  FAnchors.Apply(size());
  lblPrompt.resize(lblPrompt.width(), lines * lineHeight);
  FAnchors.Rebase(&lblPrompt);
  lblPrompt.SetText(text);
}

framvex::TOverwriteFlag ShowOverwriteForm(const std::string& fileName, int existingCount) {
  const auto form = CreateForm<TOverwriteForm>();
  form->SetFileName(fileName, existingCount);
  if (form->exec() == mrOk) return form->Answer();
  return framvex::owCancel;
}

}  // namespace tolbex
