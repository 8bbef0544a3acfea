#pragma once
// An edit box whose text is an integer or a number. The text is never refused while typing;
// reading it falls back to the caller's default when it does not parse.
#include <QLineEdit>

namespace tolbex {

enum class TEditKind { Integer, Number };

class TzvoEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TzvoEdit(QWidget* parent = nullptr, TEditKind kind = TEditKind::Integer);

  void SetKind(TEditKind kind) { FKind = kind; }
  TEditKind Kind() const { return FKind; }

  int AsInteger(int defaultValue) const;
  double AsNumber(double defaultValue) const;
  void SetInteger(int value);
  void SetNumber(double value);

private:
  TEditKind FKind;
};

}  // namespace tolbex
