/*
 * Helpers for the program's windows: border hit tests, setting controls without their signals, the
 * video format combo, the work area, and the pictures and shape of a skinned form. The format
 * functions work together through the combo's item data, where FillVideoFormatList stores each
 * format for the other two to read. LoadSkinFiles matches picture files to a form's widgets by
 * name, with ParseSkinFileName splitting the names. A null widget makes a function do nothing or
 * fall back to a default.
 */
#include "UIUtils.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QWidget>

#include "ColorEdit.h"
#include "framvex/util/FileUtils.h"
#include "GSTask.h"
#include "Image.h"
#include "ZvoButton.h"

namespace tolbex {

THitTest ResizeHitTest(const TResizeBorders& b, QSize clientSize, QPoint pos) {
  const int w = clientSize.width();
  const int h = clientSize.height();
  struct TCase {
    int left, top, right, bottom;
    THitTest answer;
  };
  // The first match wins, so the corners must come before the sides, whose strips run the full
  // length of the window. With a client of 100 x 80, corners of 10 and sides of 4, the point (98,
  // 75) is bottom right, while (98, 40) misses the corners and is right.
  const TCase cases[] = {
      {0, 0, b.TopLeftWidth, b.TopLeftHeight, htTopLeft},
      {w - b.BottomRightWidth, h - b.BottomRightHeight, w, h, htBottomRight},
      {0, h - b.BottomLeftHeight, b.BottomLeftWidth, h, htBottomLeft},
      {w - b.TopRightWidth, 0, w, b.TopRightHeight, htTopRight},
      {w - b.RightWidth, 0, w, h, htRight},
      {0, 0, b.LeftWidth, h, htLeft},
      {0, 0, w, b.TopHeight, htTop},
      {0, h - b.BottomHeight, w, h, htBottom},
  };
  for (const TCase& c : cases)
    if (pos.x() >= c.left && pos.x() < c.right && pos.y() >= c.top && pos.y() < c.bottom) return c.answer;
  return htNone;
}

Qt::Edges EdgesOfHitTest(THitTest hit) {
  switch (hit) {
    case htLeft: return Qt::LeftEdge;
    case htRight: return Qt::RightEdge;
    case htTop: return Qt::TopEdge;
    case htBottom: return Qt::BottomEdge;
    case htTopLeft: return Qt::TopEdge | Qt::LeftEdge;
    case htTopRight: return Qt::TopEdge | Qt::RightEdge;
    case htBottomLeft: return Qt::BottomEdge | Qt::LeftEdge;
    case htBottomRight: return Qt::BottomEdge | Qt::RightEdge;
    case htNone: break;
  }
  return {};
}

void QuietSetValue(QWidget* control, const QVariant& value) {
  if (!control) return;
  // The control's own signals stay blocked until the function returns, so slots connected to them
  // do not take the program's value for a user's change.
  const QSignalBlocker quiet(control);
  const bool isText = value.typeId() == QMetaType::QString;
  // A string selects the entry with exactly that text, or clears the selection when there is none
  // (findText gives -1); in an editable combo it replaces the edit text. A value of any other type
  // is taken as an index.
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    if (!isText)
      combo->setCurrentIndex(value.toInt());
    else if (!combo->isEditable())
      combo->setCurrentIndex(combo->findText(value.toString(), Qt::MatchExactly));
    else
      combo->setEditText(value.toString());
  } else if (auto* colour = qobject_cast<TColorEdit*>(control)) {
    colour->SetSelectedColor(value.toUInt());
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setChecked(value.toBool());
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(value.toString());
    // A value the program puts there shows its start (a long title or folder would otherwise
    // show only its tail); where the user is typing, the caret stays where it is.
    if (!edit->hasFocus()) edit->setCursorPosition(0);
  } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
    spin->setValue(value.toInt());
  } else if (auto* doubleSpin = qobject_cast<QDoubleSpinBox*>(control)) {
    doubleSpin->setValue(value.toDouble());
  } else if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
    slider->setValue(value.toInt());
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(value.toString());
  }
}

// Sets the state on each descendant itself, children before their parent, and leaves the
// container's own state alone. Enabling therefore also enables controls that had been disabled one
// by one; a caller that needs those off must disable them again afterwards.
void EnableChildren(QWidget* container, bool enabled) {
  if (!container) return;
  const auto children = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* child : children) {
    // A child that is a window of its own, such as a dialog, is skipped with all it holds.
    if (!child->isWindow()) {
      if (!child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) EnableChildren(child, enabled);
      child->setEnabled(enabled);
    }
  }
}

void FillVideoFormatList(QComboBox* combo) {
  if (!combo) return;
  const QSignalBlocker quiet(combo);
  combo->clear();
  for (framvex::TVideoFormat format : ProductFormats()) {
    // The format's value indexes ALL_VFS and is kept as item data, so the combo may list formats
    // in another order than the enum. A Name "AVI" with an Ext ".avi" would read "AVI (*.avi)".
    const framvex::TVideoFormatInfo& info = framvex::ALL_VFS[format];
    combo->addItem(QStringLiteral("%1 (*%2)").arg(QString::fromUtf8(info.Name), QString::fromUtf8(info.Ext)),
                   static_cast<int>(format));
  }
  QuietSetValue(combo, 0);
}

// Looks for the format in the item data, not by position, and leaves the selection as it was when
// the combo does not list it.
void SelectVideoFormat(QComboBox* combo, framvex::TVideoFormat format) {
  if (!combo) return;
  for (int i = 0; i < combo->count(); ++i)
    if (combo->itemData(i).toInt() == static_cast<int>(format)) {
      QuietSetValue(combo, i);
      return;
    }
}

framvex::TVideoFormat GetSelectedVideoFormat(const QComboBox* combo) {
  if (!combo || combo->currentIndex() < 0) return framvex::vfAVI;
  return static_cast<framvex::TVideoFormat>(combo->currentData().toInt());
}

QRect WorkAreaFrom(const QRect& available, bool panelAutoHides, TTaskbarAnchor anchor) {
  // QRect's right() is x + width - 1, so this moves it to x + width: for an area 1920 wide at 0,
  // from 1919 to 1920. bottom() moves likewise.
  QRect area = available.adjusted(0, 0, 1, 1);
  if (panelAutoHides) {
    switch (anchor) {
      case taLeft: area.adjust(1, 0, 0, 0); break;
      case taTop: area.adjust(0, 1, 0, 0); break;
      // Two pixels go here and at the bottom: the one added above and one for the hidden panel's
      // edge. In the example right() becomes 1918.
      case taRight: area.adjust(0, 0, -2, 0); break;
      case taBottom: area.adjust(0, 0, 0, -2); break;
      case taNone: break;
    }
  }
  return area;
}

QRect GetWorkArea(const QWidget* window) {
  QScreen* screen = window ? window->screen() : nullptr;
  // Without a window the primary screen counts; with no screen at all the result is a null
  // rectangle.
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  // Desktops here report an auto-hiding panel by leaving it out of the available area.
  return WorkAreaFrom(screen->availableGeometry(), false, taNone);
}

void LayoutFrameImages(TImage* left, TImage* right, TImage* top, TImage* bottom, TImage* topLeft,
                       TImage* topRight, TImage* bottomLeft, TImage* bottomRight) {
  QWidget* parent = left ? left->parentWidget() : nullptr;
  // All eight pictures are needed; if one is missing, none is moved.
  if (!parent || !right || !top || !bottom || !topLeft || !topRight || !bottomLeft || !bottomRight) return;
  const int w = parent->width();
  const int h = parent->height();
  // Each side takes its thickness from its picture and keeps its position and length along the
  // edge.
  left->setGeometry(0, left->y(), left->PictureSize().width(), left->height());
  right->setGeometry(w - right->PictureSize().width(), right->y(), right->PictureSize().width(), right->height());
  top->setGeometry(top->x(), 0, top->width(), top->PictureSize().height());
  bottom->setGeometry(bottom->x(), h - bottom->PictureSize().height(), bottom->width(), bottom->PictureSize().height());
  // The moves below read the corners' sizes, so automatic sizing has to be switched on first.
  for (TImage* corner : {topLeft, topRight, bottomLeft, bottomRight}) corner->SetAutoSize(true);
  topLeft->move(0, 0);
  topRight->move(w - topRight->width(), 0);
  bottomLeft->move(0, h - bottomLeft->height());
  bottomRight->move(w - bottomRight->width(), h - bottomRight->height());
}

std::optional<TSkinFileName> ParseSkinFileName(const std::string& plainName, const std::string& prefix) {
  if (plainName.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  // The character after the prefix is dropped, whatever it is. With the prefix "Main",
  // "Main_btnOk.hot" leaves "btnOk.hot", which splits into the component "btnOk" and the state
  // "hot". A name equal to the prefix gives an empty component.
  const std::string rest = plainName.size() > prefix.size() ? plainName.substr(prefix.size() + 1) : std::string();
  const size_t dot = rest.find('.');
  if (dot == std::string::npos) return TSkinFileName{rest, {}};
  return TSkinFileName{rest.substr(0, dot), rest.substr(dot + 1)};
}

namespace {

std::optional<TButtonPicture> PictureOfState(const QString& state) {
  static const std::pair<const char*, TButtonPicture> kStates[] = {
      {"normal", TButtonPicture::Up},           {"hot", TButtonPicture::Hot},
      {"down", TButtonPicture::Down},           {"disabled", TButtonPicture::Disabled},
      {"staydown", TButtonPicture::StayDown},
  };
  for (const auto& [name, picture] : kStates)
    if (state.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return picture;
  return std::nullopt;
}

QWidget* FindComponent(const QList<QWidget*>& children, const QString& name) {
  // An empty name would otherwise match the first widget that has no object name.
  if (name.isEmpty()) return nullptr;
  for (QWidget* child : children)
    if (child->objectName().compare(name, Qt::CaseInsensitive) == 0) return child;
  return nullptr;
}

}  // namespace

void LoadSkinFiles(QWidget* form, const std::string& prefix, const std::string& skinDir) {
  if (!form || skinDir.empty()) return;
  const QDir folder(QString::fromStdString(skinDir));
  if (!folder.exists()) return;
  // Sorting by name fixes the order of loading: when "logo.bmp" and "logo.jpg" serve the same
  // image, the jpg is loaded last.
  const QStringList files =
      folder.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.bmp")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  if (files.isEmpty()) return;
  const QList<QWidget*> components = form->findChildren<QWidget*>();
  for (const QString& file : files) {
    const QString fullName = folder.filePath(file);
    const auto parsed = ParseSkinFileName(framvex::PureFileName(fullName.toStdString()), prefix);
    if (!parsed) continue;
    QWidget* component = FindComponent(components, QString::fromStdString(parsed->Component));
    if (auto* image = qobject_cast<TImage*>(component)) {
      image->LoadFromFile(fullName);
    } else if (auto* button = qobject_cast<TzvoButton*>(component)) {
      const auto picture = PictureOfState(QString::fromStdString(parsed->State));
      // A button's file without a state, or with an unknown one, is skipped.
      if (!picture) continue;
      // Button states come only from bitmaps; a photo of the same name is not a state picture.
      if (!file.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)) continue;
      button->AssignBitmap(*picture, TImage::ReadPicture(fullName));
    }
  }
}

void MakeRoundRectForm(QWidget* window, int cornerEllipse) {
  if (!window) return;
  QPainterPath path;
  // cornerEllipse is the corner's full diameter, so 20 gives a radius of 10.
  const qreal radius = cornerEllipse / 2.0;
  path.addRoundedRect(QRectF(0, 0, window->width(), window->height()), radius, radius);
  // The mask is cut for the window's present size, so it must be made again after a resize.
  window->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

}  // namespace tolbex
