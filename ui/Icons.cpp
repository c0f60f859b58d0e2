// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Icons.h"

#include <QAbstractButton>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QStyle>
#include <QSvgRenderer>

namespace lcdbench {

// Supplies the icons of the buttons, either from the desktop theme with a fallback or by drawing
// one of the SVG resources into a QIcon. The named icon functions go through ProjectIcon, and
// SetButtonIcons uses two of them to dress the standard buttons of a message box.
QIcon ThemeIcon(const char* name, const QIcon& fallback) {
  return QIcon::fromTheme(QString::fromLatin1(name), fallback);
}

QIcon ThemeIcon(const char* name, const char* alternative, const QIcon& fallback) {
  // The alternative is looked up first and handed in as the fallback, so it shows when the theme
  // lacks `name`.
  return ThemeIcon(name, ThemeIcon(alternative, fallback));
}

QIcon ProjectIcon(const char* name) {
  // Drawn here rather than through Qt's SVG icon plugin, which a system may
  // lack; one pixmap per scale, so that neither is scaled from the other.
  QSvgRenderer drawing(QStringLiteral(":/icons/") + QString::fromLatin1(name) +
                       QStringLiteral(".svg"));
  QIcon icon;
  for (int size : {16, 32}) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without the fill, whatever the drawing leaves uncovered
    // would show as noise.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawing.render(&painter);
    painter.end();
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

QIcon InitialiseIcon() {
  return ProjectIcon("initialise");
}

QIcon SendTextIcon() {
  return ProjectIcon("send");
}

QIcon OkButtonIcon(const QStyle& /*style*/) {
  return ProjectIcon("ok");
}

QIcon CancelButtonIcon(const QStyle& /*style*/) {
  return ProjectIcon("cancel");
}

void SetButtonIcons(QMessageBox& box) {
  for (QMessageBox::StandardButton which : {QMessageBox::Ok, QMessageBox::Yes}) {
    // button() gives null for a standard button the box does not have, so a box needs none of the
    // four in particular; they must be added before this call.
    if (QAbstractButton* button = box.button(which)) {
      button->setIcon(OkButtonIcon(*box.style()));
    }
  }
  for (QMessageBox::StandardButton which : {QMessageBox::Cancel, QMessageBox::No}) {
    if (QAbstractButton* button = box.button(which)) {
      button->setIcon(CancelButtonIcon(*box.style()));
    }
  }
}

}  // namespace lcdbench
