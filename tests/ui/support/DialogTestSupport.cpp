/*
 * Gives dialog tests a throwaway settings folder and reads back what controls show and how focus
 * moves between them. UseDialogTestHome sets the environment on its first call, so call it before
 * other code looks up those folders. The list from TabChain can go straight into
 * ReadingOrderFault, which compares it with the widgets' current positions, so the dialog must be
 * shown and laid out by then.
 */
#include "DialogTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace dialogtest {

namespace {
class TDialogTestHome {
public:
  TDialogTestHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolbex-dialoghome-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
    FPath = QString::fromLocal8Bit(buffer.data()) + QLatin1Char('/');
    std::filesystem::create_directories((FPath + "data").toStdString());
    std::filesystem::create_directories((FPath + "run").toStdString());
    // The XDG rules want the runtime folder open to its owner alone, whatever the umask gave.
    std::filesystem::permissions((FPath + "run").toStdString(), std::filesystem::perms::owner_all);
    ::setenv("XDG_DATA_HOME", (FPath + "data").toLocal8Bit().constData(), 1);
    ::setenv("XDG_RUNTIME_DIR", (FPath + "run").toLocal8Bit().constData(), 1);
  }
  ~TDialogTestHome() {
    // With an error code remove_all reports failure instead of throwing, which would end the
    // process from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(FPath.toStdString(), ec);
  }
  const QString& Path() const { return FPath; }

private:
  QString FPath;
};
}  // namespace

const QString& UseDialogTestHome() {
  static TDialogTestHome home;
  return home.Path();
}

QString ShownText(const QWidget* control) {
  if (auto* combo = qobject_cast<const QComboBox*>(control)) return combo->currentText();
  if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(control))
    return button->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
  return QStringLiteral("<no text>");
}

QList<QWidget*> TabChain(QWidget* first) {
  QList<QWidget*> chain;
  QWidget* window = first->window();
  // A widget with a focus proxy is left out because focus goes to the proxy instead.
  auto reachable = [window](QWidget* w) {
    return w->window() == window && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
           !w->focusProxy();
  };
  QWidget* w = first;
  do {
    if (reachable(w)) chain.append(w);
    w = w->nextInFocusChain();
  } while (w && w != first && chain.size() < 500);
  return chain;
}

QString ReadingOrderFault(const QList<QWidget*>& widgets) {
  constexpr int kRowTolerance = 8;
  for (int i = 1; i < widgets.size(); ++i) {
    const QWidget* a = widgets[i - 1];
    const QWidget* b = widgets[i];
    const QPoint pa = a->mapTo(a->window(), QPoint(0, 0));
    const QPoint pb = b->mapTo(b->window(), QPoint(0, 0));
    // Tops of 100 and 106 count as one row, so x decides; at equal x the pair is a fault.
    const bool sameRow = std::abs(pa.y() - pb.y()) <= kRowTolerance;
    const bool inOrder = sameRow ? pa.x() < pb.x() : pa.y() < pb.y();
    auto name = [](const QWidget* w) {
      // An unnamed widget goes by its nearest named ancestor.
      for (; w; w = w->parentWidget())
        if (!w->objectName().isEmpty()) return w->objectName();
      return QStringLiteral("?");
    };
    if (!inOrder)
      return QStringLiteral("%1 (%2, %3) before %4 (%5, %6)")
          .arg(name(a))
          .arg(pa.x())
          .arg(pa.y())
          .arg(name(b))
          .arg(pb.x())
          .arg(pb.y());
  }
  return {};
}

}  // namespace dialogtest
