#include "Accessibility.h"

#include <QtCore/QtGlobal>
#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QWidget>

#include "MainFrm.h"
#include "UrlLabel.h"

namespace tolbex {

namespace {

// The main window is a frameless QDialog only to share the dialogs' base: it is read as the
// program's frame, busy while a run goes.
class TMainFormAccessible : public QAccessibleWidget {
public:
  explicit TMainFormAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Window) {}

  QAccessible::State state() const override {
    QAccessible::State result = QAccessibleWidget::state();
    if (const auto* form = qobject_cast<const TMainForm*>(widget())) result.busy = form->Converting();
    return result;
  }
};

// The support address reads as a link that can be followed, not as a plain text.
class TUrlLabelAccessible : public QAccessibleWidget {
public:
  explicit TUrlLabelAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Link) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
      if (const auto* label = qobject_cast<const TUrlLabel*>(widget())) return label->text();
    return QAccessibleWidget::text(kind);
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    auto* label = qobject_cast<TUrlLabel*>(widget());
    // Queued: the caller's request returns before a browser is asked for.
    if (label && action == pressAction())
      QMetaObject::invokeMethod(label, [label] { label->Open(); }, Qt::QueuedConnection);
  }
};

// Qt keeps each interface made here in its cache and deletes it with its object.
QAccessibleInterface* ProgramFactory(const QString& className, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (className == QLatin1String("tolbex::TMainForm")) return new TMainFormAccessible(widget);
  // The preview's panel plays the animation; the picture in it is one frame of it.
  if (className == QLatin1String("tolbex::TPreviewPanel")) return new QAccessibleWidget(widget, QAccessible::Animation);
  if (className == QLatin1String("tolbex::TPreviewImage")) return new QAccessibleWidget(widget, QAccessible::Graphic);
  if (className == QLatin1String("tolbex::TUrlLabel")) return new TUrlLabelAccessible(widget);
  return nullptr;
}

}  // namespace

void InstallAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(ProgramFactory);
    return true;
  }();
  Q_UNUSED(installed);
}

void NotifyBusyChanged(QWidget* window) {
  QAccessible::State changed;
  changed.busy = true;
  QAccessibleStateChangeEvent event(window, changed);
  QAccessible::updateAccessibility(&event);
}

void Announce(QWidget* source, const QString& text) {
  // Setting the name sends its change, which a screen reader speaks for the object; Qt 6.8 and
  // later also carry a real announcement to the desktop's bus.
  source->setAccessibleName(text);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  QAccessibleAnnouncementEvent event(source, text);
  QAccessible::updateAccessibility(&event);
#endif
}

}  // namespace tolbex
