// The main window's preview pane: the player fills the right pane and shows the current task.
#include <QtWidgets/QVBoxLayout>

#include "GSTask.h"
#include "MainFrm.h"
#include "PreviewPlayer.h"

namespace tolbex {

void TMainForm::CreatePreviewHost() {
  // The player brings its own caption, panel and bar in the pane's design places.
  FPreviewPlayer = new TPreviewPlayer(pnlRight);
  FPreviewPlayer->setObjectName(QStringLiteral("PreviewPlayer"));
  auto* layout = new QVBoxLayout(pnlRight);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FPreviewPlayer);
}

void TMainForm::LoadPreview(TGSTask* task) {
  if (!task) {
    ClearPreview();
    return;
  }
  FPreviewPlayer->LoadPreview(*task);
}

void TMainForm::ClearPreview() { FPreviewPlayer->ClearPreview(); }

}  // namespace tolbex
