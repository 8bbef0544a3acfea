// The main window's keyboard: the order Tab walks, the shortcuts of the main actions and the
// tooltips that name them.
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include "MainFrm.h"
#include "PreviewPlayer.h"
#include "TaskListView.h"

namespace tolbex {

namespace {

// "Add (Ctrl+O, Ins)": the hint followed by the keys that do the same.
QString HintWithKeys(const QString& hint, const QList<QKeySequence>& keys) {
  QStringList names;
  for (const QKeySequence& key : keys) names << key.toString(QKeySequence::NativeText);
  return hint + QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
}

}  // namespace

void TMainForm::ConnectKeys() {
  // Reading order: the toolbar and Help, the list and its bar, the player, then the strip
  // from the output folder to Convert. The title bar's buttons stay out of it.
  QList<QWidget*> order{btnAdd, btnRemove, btnRemoveAll, btnUp, btnDown, btnOption, btnHelp, lvTask, cbxCheck};
  order << FPreviewPlayer->TabStops();
  order << QList<QWidget*>{edtOutput, btnTarget, edtTitle, cbxUseInput, btnTaskInfo, cbVF,      cbFormat,
                           cbQuality, cbFPS,     cbxBatch, btnExtract,  btnConvert,  btnCancel};
  for (int i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  // The keys of the list (Space, Delete, Ctrl+A) work as soon as the window opens.
  lvTask->setFocus(Qt::OtherFocusReason);

  // Buttons ignore a click while disabled: during a run adding does nothing.
  auto bind = [this](const QList<QKeySequence>& keys, auto action) {
    for (const QKeySequence& key : keys) {
      auto* shortcut = new QShortcut(key, this);  // owned by the window
      shortcut->setContext(Qt::WindowShortcut);
      connect(shortcut, &QShortcut::activated, this, action);
    }
  };
  const QList<QKeySequence> addKeys{QKeySequence(Qt::CTRL | Qt::Key_O), QKeySequence(Qt::Key_Insert)};
  bind(addKeys, [this] { btnAdd->click(); });
  // Ctrl with either Enter; the keypad's one is not named.
  const QList<QKeySequence> convertKeys{QKeySequence(Qt::CTRL | Qt::Key_Return)};
  bind(convertKeys + QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Enter)}, [this] {
    if (!FConverting) btnConvert->click();
  });
  const QList<QKeySequence> cancelKeys{QKeySequence(Qt::Key_Escape)};
  bind(cancelKeys, [this] {
    if (FConverting) btnCancel->click();
  });

  btnAdd->setToolTip(HintWithKeys(btnAdd->toolTip(), addKeys));
  // Delete is the list's own key (it removes what is selected there).
  btnRemove->setToolTip(HintWithKeys(btnRemove->toolTip(), {QKeySequence(Qt::Key_Delete)}));
  btnConvert->setToolTip(HintWithKeys(btnConvert->toolTip(), convertKeys));
  btnCancel->setToolTip(HintWithKeys(btnCancel->toolTip(), cancelKeys));

  // The output folder's chooser, from its edit box.
  if (auto* browse = edtOutput->findChild<QAction*>(QStringLiteral("edtOutputButton"))) {
    browse->setShortcut(QKeySequence(Qt::Key_F4));
    browse->setShortcutContext(Qt::WidgetShortcut);
    browse->setToolTip(HintWithKeys(browse->toolTip(), {browse->shortcut()}));
  }
}

void TMainForm::SwapRunButton(QAbstractButton* shown, QAbstractButton* hidden) {
  // Convert and Cancel share one place: the focus passes from one to the other instead of
  // jumping to whatever follows in the tab order. The window's focus child counts too: a run
  // may end while the user is in another window.
  const bool hadFocus = focusWidget() == hidden;
  shown->show();
  shown->raise();
  if (hadFocus) shown->setFocus(Qt::OtherFocusReason);
  hidden->hide();
}

}  // namespace tolbex
