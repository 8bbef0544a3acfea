/*
 * Checks and drives real widgets for the UI tests. LayoutProblems walks a window's children,
 * measures their texts with each widget's own font and returns one sentence per fault, so an empty
 * list means that none was found; combo boxes go through ClippedComboItems. WhenModalShown polls
 * with a timer to reach dialogs whose exec blocks the test. The rest installs the translation the
 * environment asks for and writes small language files.
 */
#include "UiTestSupport.h"

#include <fstream>
#include <memory>

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <QtTest/QTest>

#include "FormatCombo.h"
#include "Translations.h"
#include "WrapLabel.h"

namespace uitest {

namespace {
// The one watch there is: a new WhenModalShown replaces it and so deletes the timer before it.
std::unique_ptr<QTimer> gModalWatch;
}  // namespace

// Installs once, on the first call, and hands back the stored result afterwards; the application
// object must exist by then. "de_DE" comes back as "de", and an empty string means no translation
// was installed or no language was asked for.
QString UseEnvironmentLanguage() {
  static const QString language = [] {
    const QStringList wanted = tolbex::UiLanguages();
    const std::string folder = TOLBEX_BIN_DIR "/../data/translations/";
    if (!tolbex::InstallTranslations(*QCoreApplication::instance(), folder)) return QString();
    return wanted.isEmpty() ? QString() : wanted.first().section(QLatin1Char('_'), 0, 0);
  }();
  return language;
}

// Call this before the code that opens the dialog: exec blocks its caller, but its event loop
// still fires this timer, which then runs act inside it. Act runs at most once per call.
void WhenModalShown(std::function<void(QWidget* dialog)> act) {
  gModalWatch = std::make_unique<QTimer>();
  QTimer* timer = gModalWatch.get();
  // Kept as copies to tell later whether the same test function and data row are still running.
  const QByteArray function = QTest::currentTestFunction();
  const QByteArray row = QTest::currentDataTag();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, function, row, act = std::move(act)] {
    // A dialog that never came must not leave a watch behind to act on the next test's dialog.
    if (QByteArray(QTest::currentTestFunction()) != function || QByteArray(QTest::currentDataTag()) != row) {
      timer->stop();
      return;
    }
    QWidget* dialog = QApplication::activeModalWidget();
    // Shown is not yet ready: activation and exposure arrive later as events of their own.
    if (!dialog || !dialog->isVisible() || QApplication::activeWindow() != dialog) return;
    if (!dialog->windowHandle() || !dialog->windowHandle()->isExposed()) return;
    // Stopped before act, which may spin an event loop of its own; a running timer would call act
    // again from there.
    timer->stop();
    act(dialog);
  });
  timer->start();
}

// Compares the width each item needs with the width the box leaves for text, both in pixels, and
// returns the items that don't fit along with both numbers.
QStringList ClippedComboItems(const QComboBox* combo) {
  QStyleOptionComboBox option;
  // QComboBox keeps its initStyleOption protected, so what the style needs to place the edit field
  // is filled in by hand.
  option.initFrom(combo);
  option.editable = combo->isEditable();
  option.frame = combo->hasFrame();
  option.iconSize = combo->iconSize();
  option.subControls = QStyle::SC_All;
  const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
  // Text starts 1 pixel into the field of a list box, 2 into a line edit; either is cut at
  // its right edge.
  int room = field.width() - 1;
  // An editable box shows its text in the line edit, so that width counts instead: 100 wide with
  // text margins of 3 on both sides leaves 100 - 2 - 6 = 92.
  if (const QLineEdit* edit = combo->lineEdit()) {
    const QMargins margins = edit->textMargins();
    room = edit->width() - 2 - margins.left() - margins.right();
  }
  // The format box draws its own icon and indents the text past it.
  const int indent = qobject_cast<const tolbex::TFormatCombo*>(combo) ? tolbex::TFormatCombo::kTextIndent : 0;
  const QFontMetrics metrics(combo->font());
  QStringList clipped;
  for (int i = 0; i < combo->count(); ++i) {
    const QString text = combo->itemText(i);
    // An item with a 16 pixel icon loses 20 pixels to it, the icon and a gap of 4.
    const int icon = combo->itemIcon(i).isNull() ? 0 : combo->iconSize().width() + 4;
    // Up to the text's last inked pixel: the advance's trailing blank may be cut unseen.
    const int need = metrics.tightBoundingRect(text).right() + 1 + icon + indent;
    // For example, ink ending at pixel 79 needs 80, and 100 with that icon; a field 100 wide has
    // room for 99, so the item is listed.
    if (need > room) clipped << QStringLiteral("%1 (needs %2, has %3)").arg(text).arg(need).arg(room);
  }
  return clipped;
}

namespace {
// Where a label's text stands in its parent, by its alignment.
QRect TextBox(const QLabel* label) {
  // The same flags as in LayoutProblems, so both measure a label's text alike.
  const int flags = (label->wordWrap() ? Qt::TextWordWrap : 0) | (label->buddy() ? Qt::TextShowMnemonic : 0);
  const QRect inner = label->contentsRect();
  const QRect text = QFontMetrics(label->font()).boundingRect(inner, int(label->alignment()) | flags, label->text());
  // Cut to what the label can show, then moved into the parent's coordinates, where the boxes of
  // sibling labels can be compared.
  return text.intersected(inner).translated(label->pos());
}
}  // namespace

// Each visible child is first checked against the window and its parent, then by the first widget
// kind in the chain that matches it. A child can add several problems.
QStringList LayoutProblems(QWidget* window) {
  QStringList problems;
  const QRect client = window->rect();
  const auto children = window->findChildren<QWidget*>();
  for (QWidget* child : children) {
    // Asking relative to the window makes this work even while the window itself is hidden. Child
    // windows have a frame of their own and are left out.
    if (!child->isVisibleTo(window) || child->isWindow()) continue;
    const QString name = child->objectName().isEmpty() ? QString::fromLatin1(child->metaObject()->className())
                                                        : child->objectName();
    const QRect bounds(child->mapTo(window, QPoint(0, 0)), child->size());
    if (!client.contains(bounds)) problems << QStringLiteral("%1 reaches outside the window").arg(name);
    // A text that runs past the frame or page holding it is cut there, whatever room the window has.
    QWidget* holder = child->parentWidget();
    // Only labels and buttons are held to their parent's rectangle; other kinds just have to stay
    // inside the window.
    const bool speaks = qobject_cast<QLabel*>(child) || qobject_cast<QAbstractButton*>(child);
    if (speaks && holder && holder != window && !holder->rect().contains(child->geometry()))
      problems << QStringLiteral("%1 reaches outside %2").arg(name, holder->objectName());
    const QFontMetrics metrics(child->font());
    if (auto* label = qobject_cast<QLabel*>(child)) {
      if (label->text().isEmpty()) continue;
      // A text under a field or a button is cut by it (pictures behind a text are the design's).
      for (QWidget* other : holder ? holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly) : QList<QWidget*>{}) {
        if (other == label || !other->isVisibleTo(window) || other->inherits("tolbex::TImage")) continue;
        // Two labels overlap only where their texts do, not their boxes.
        auto* neighbour = qobject_cast<QLabel*>(other);
        // An empty neighbour covers nothing. Two labels whose texts collide are reported twice,
        // once from each side.
        if (neighbour && (neighbour->text().isEmpty() || !TextBox(neighbour).intersects(TextBox(label)))) continue;
        if (other->geometry().intersects(label->geometry()))
          problems << QStringLiteral("%1 overlaps %2").arg(name, other->objectName());
      }
      // A label that names a field shows its mnemonic underlined, without the '&'.
      const int flags = (label->wordWrap() ? Qt::TextWordWrap : 0) | (label->buddy() ? Qt::TextShowMnemonic : 0);
      // The height is as good as unlimited, so wrapped text is measured in full at the label's
      // width. Text that wraps to two lines of 15 needs 30, and a label 20 high is reported.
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
      // A check box's text under a neighbour (a frame it stands in is the design's).
      if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
        // Only the part with the indicator and text counts: a check box stretched to 200 whose
        // size hint is 80 is tested as 80 wide.
        const QRect shown(button->pos(), QSize(std::min(button->width(), button->sizeHint().width()), button->height()));
        for (QWidget* other : holder ? holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly) : QList<QWidget*>{}) {
          // A sibling with child widgets of its own is taken for such a frame and passed over.
          if (other == button || !other->isVisibleTo(window) || other->inherits("tolbex::TImage") ||
              !other->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty())
            continue;
          if (other->geometry().intersects(shown))
            problems << QStringLiteral("%1 overlaps %2").arg(name, other->objectName());
        }
      }
      // Asks for 4 pixels beyond the caption: a caption of 60 is reported in a button 63 wide but
      // not in one of 64.
      if (metrics.size(Qt::TextShowMnemonic, button->text()).width() + 4 > button->width() ||
          metrics.height() > button->height())
        problems << QStringLiteral("%1's caption does not fit").arg(name);
    } else if (auto* combo = qobject_cast<QComboBox*>(child)) {
      for (const QString& item : ClippedComboItems(combo)) problems << QStringLiteral("%1 cuts %2").arg(name, item);
    } else if (auto* list = qobject_cast<QTreeView*>(child)) {
      const QHeaderView* header = list->header();
      if (header->isHidden()) continue;
      // The header's length is the sum of its columns; anything wider than the viewport would have
      // to be scrolled.
      if (header->length() > list->viewport()->width())
        problems << QStringLiteral("%1's columns need %2, it has %3")
                        .arg(name)
                        .arg(header->length())
                        .arg(list->viewport()->width());
      // The style keeps this margin on both sides of a caption: with a margin of 4, a caption of
      // 50 needs a column of 58.
      const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
      const QFontMetrics captions(header->font());
      for (int column = 0; column < header->count(); ++column) {
        const QString caption = list->model()->headerData(column, Qt::Horizontal).toString();
        if (captions.horizontalAdvance(caption) + 2 * margin > header->sectionSize(column))
          problems << QStringLiteral("%1's column %2 is too narrow for its caption").arg(name, caption);
      }
    } else if (auto* wrap = qobject_cast<tolbex::TWrapLabel*>(child)) {
      // The widget's own line count at its present width decides: 3 lines of 14 need 42, so a
      // height of 40 is reported.
      const int lines = tolbex::TWrapLabel::CountLines(wrap->font(), wrap->width(), wrap->Text());
      if (lines * tolbex::TWrapLabel::LineHeight(wrap->font()) > wrap->height())
        problems << QStringLiteral("%1 is too low for its %2 lines").arg(name).arg(lines);
    }
  }
  return problems;
}

// Replaces any file of that name. The folder must exist and end in a separator, since the name is
// appended directly. An empty text leaves its entry out altogether, and the others are written as
// given, so they must already be escaped for XML.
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
