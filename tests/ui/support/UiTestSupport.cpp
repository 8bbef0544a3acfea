#include "UiTestSupport.h"

#include <fstream>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

#include "WrapLabel.h"

namespace uitest {

namespace {
std::unique_ptr<QTimer> gModalWatch;
}  // namespace

void WhenModalShown(std::function<void(QWidget* dialog)> act) {
  gModalWatch = std::make_unique<QTimer>();
  QTimer* timer = gModalWatch.get();
  const QByteArray function = QTest::currentTestFunction();
  const QByteArray row = QTest::currentDataTag();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, function, row, act = std::move(act)] {
    if (QByteArray(QTest::currentTestFunction()) != function || QByteArray(QTest::currentDataTag()) != row) {
      timer->stop();
      return;
    }
    QWidget* dialog = QApplication::activeModalWidget();
    // Shown is not yet ready: activation and exposure arrive later as events of their own.
    if (!dialog || !dialog->isVisible() || QApplication::activeWindow() != dialog) return;
    if (!dialog->windowHandle() || !dialog->windowHandle()->isExposed()) return;
    timer->stop();
    act(dialog);
  });
  timer->start();
}

QStringList LayoutProblems(QWidget* window) {
  QStringList problems;
  const QRect client = window->rect();
  const auto children = window->findChildren<QWidget*>();
  for (QWidget* child : children) {
    if (!child->isVisibleTo(window) || child->isWindow()) continue;
    const QString name = child->objectName().isEmpty() ? QString::fromLatin1(child->metaObject()->className())
                                                        : child->objectName();
    const QRect bounds(child->mapTo(window, QPoint(0, 0)), child->size());
    if (!client.contains(bounds)) problems << QStringLiteral("%1 reaches outside the window").arg(name);
    const QFontMetrics metrics(child->font());
    if (auto* label = qobject_cast<QLabel*>(child)) {
      if (label->text().isEmpty()) continue;
      const int flags = label->wordWrap() ? Qt::TextWordWrap : 0;
      const QRect need = metrics.boundingRect(QRect(0, 0, label->width(), 100000), flags, label->text());
      if (need.width() > label->width() || need.height() > label->height())
        problems << QStringLiteral("%1 needs %2x%3 for its text, has %4x%5")
                        .arg(name)
                        .arg(need.width())
                        .arg(need.height())
                        .arg(label->width())
                        .arg(label->height());
    } else if (auto* button = qobject_cast<QAbstractButton*>(child)) {
      if (button->text().isEmpty()) continue;
      if (metrics.horizontalAdvance(button->text()) + 4 > button->width() || metrics.height() > button->height())
        problems << QStringLiteral("%1's caption does not fit").arg(name);
    } else if (auto* wrap = qobject_cast<tolbex::TWrapLabel*>(child)) {
      const int lines = tolbex::TWrapLabel::CountLines(wrap->font(), wrap->width(), wrap->Text());
      if (lines * tolbex::TWrapLabel::LineHeight(wrap->font()) > wrap->height())
        problems << QStringLiteral("%1 is too low for its %2 lines").arg(name).arg(lines);
    }
  }
  return problems;
}

void WriteLanguageFile(const std::string& folder, const std::string& name, const std::string& okText,
                       const std::string& cancelText) {
  std::ofstream file(folder + name + ".xml", std::ios::binary | std::ios::trunc);
  file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Language Id=\"409\">\n";
  if (!okText.empty()) file << "  <CUI_TBaseUI3Form_btnOkZiv>" << okText << "</CUI_TBaseUI3Form_btnOkZiv>\n";
  if (!cancelText.empty())
    file << "  <CUI_TBaseUI3Form_btnCancelZiv>" << cancelText << "</CUI_TBaseUI3Form_btnCancelZiv>\n";
  file << "</Language>\n";
}

}  // namespace uitest
