#include "ui/FittingFont.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

namespace lcdbench {
namespace {

QFont PixelFont(const char* family, int pixels) {
  QFont font(QString::fromUtf8(family));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  return font;
}

bool FitsParent(const QWidget& widget, const QSize& needed) {
  const QWidget* parent = widget.parentWidget();
  return parent == nullptr || widget.x() + needed.width() <= parent->width();
}

}  // namespace

std::vector<QFont> FormFontCandidates() {
  // DejaVu comes with every Debian desktop; the condensed cut is the closest
  // in width to the 8-point fonts the layout was drawn for.
  return {PixelFont("DejaVu Sans Condensed", 11), PixelFont("DejaVu Sans Condensed", 10),
          PixelFont("DejaVu Sans", 10), PixelFont("DejaVu Sans", 9), PixelFont("Sans Serif", 9)};
}

bool TextsFit(const QWidget& form) {
  for (const QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
    const QSize hint = button->sizeHint();
    if (hint.width() > button->width() || button->fontMetrics().height() > button->height() ||
        !FitsParent(*button, button->size())) {
      return false;
    }
  }
  for (const QLabel* label : form.findChildren<QLabel*>()) {
    const QSize hint = label->sizeHint();
    if (hint.width() > label->width() || hint.height() > label->height() ||
        !FitsParent(*label, hint)) {
      return false;
    }
  }
  return true;
}

QFont ApplyFittingFont(QWidget& form, const std::vector<QFont>& candidates) {
  for (const QFont& font : candidates) {
    form.setFont(font);
    for (QLabel* label : form.findChildren<QLabel*>()) {
      label->adjustSize();
    }
    if (TextsFit(form)) {
      return font;
    }
  }
  return form.font();
}

}  // namespace lcdbench
