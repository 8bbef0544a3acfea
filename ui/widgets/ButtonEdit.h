#pragma once
// A line edit with a browse button at its right.
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

namespace tolbex {

class TButtonEdit : public QWidget {
  Q_OBJECT
public:
  explicit TButtonEdit(QWidget* parent = nullptr);
  ~TButtonEdit() override;

  QString Text() const { return FEdit.text(); }
  void SetText(const QString& text) { FEdit.setText(text); }
  QLineEdit& Edit() { return FEdit; }
  QToolButton& Button() { return FButton; }

  QSize sizeHint() const override;

signals:
  void ButtonClicked();
  void Changed(const QString& text);
  // A double click on the enabled edit.
  void DoubleClicked();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QLineEdit FEdit;
  QToolButton FButton;
  QHBoxLayout FLayout;
};

}  // namespace tolbex
