// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FittingFont.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace lcdbench {
namespace {

// Frame and padding above and below the text of an edit, list or button.
constexpr int kFrameHeight = 4;
// Frame and padding left and right of an edit field's text.
constexpr int kFrameWidth = 4;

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

int TextHeight(const QWidget& widget) {
  return widget.fontMetrics().height();
}

// Heights from the text alone: the style's minimum heights exceed the
// fixed boxes whatever the font.
bool ButtonFits(const QAbstractButton& button) {
  const int frame = qobject_cast<const QPushButton*>(&button) != nullptr ? kFrameHeight : 0;
  return button.sizeHint().width() <= button.width() &&
         TextHeight(button) + frame <= button.height() && FitsParent(button, button.size());
}

bool ListFits(const QComboBox& list) {
  return list.sizeHint().width() <= list.width() &&
         TextHeight(list) + kFrameHeight <= list.height();
}

bool EditFits(const QLineEdit& edit) {
  return edit.fontMetrics().horizontalAdvance(edit.text()) + kFrameWidth <= edit.width() &&
         TextHeight(edit) + kFrameHeight <= edit.height();
}

bool LabelFits(const QLabel& label) {
  // A wrapping label takes the lines its width needs; its hint is only one
  // of the shapes it can take.
  const QSize hint = label.wordWrap() ? QSize(label.width(), label.heightForWidth(label.width()))
                                      : label.sizeHint();
  if (hint.width() > label.width() || hint.height() > label.height() || !FitsParent(label, hint)) {
    return false;
  }
  const QRect needed(label.pos(), hint);
  for (const QObject* sibling : label.parentWidget()->children()) {
    const auto* other = qobject_cast<const QWidget*>(sibling);
    if (other != nullptr && other != &label && !other->isWindow() && !other->isHidden() &&
        needed.intersects(other->geometry())) {
      return false;
    }
  }
  return true;
}

template <typename Widget, typename Check>
bool All(const QWidget& form, Check fits) {
  for (const Widget* widget : form.findChildren<Widget*>()) {
    // A widget hidden on purpose (a page not shown, a note with nothing to
    // say) has no text a user could see cut off, nor a place yet.
    if (widget->isVisibleTo(&form) && !fits(*widget)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::vector<QFont> FormFontCandidates() {
  // DejaVu comes with every Debian desktop; the condensed cut is the closest
  // in width to the 8-point fonts the layouts were drawn for.
  return {PixelFont("DejaVu Sans Condensed", 11),
          PixelFont("DejaVu Sans Condensed", 10),
          PixelFont("DejaVu Sans", 10),
          PixelFont("DejaVu Sans", 9),
          PixelFont("DejaVu Sans Condensed", 9),
          PixelFont("DejaVu Sans Condensed", 8),
          PixelFont("Sans Serif", 9),
          PixelFont("Sans Serif", 8)};
}

bool TextsFit(const QWidget& form) {
  return All<QAbstractButton>(form, ButtonFits) && All<QComboBox>(form, ListFits) &&
         All<QLineEdit>(form, EditFits) && All<QLabel>(form, LabelFits);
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

QFont ApplyFormFont(QWidget& form) {
  return ApplyFittingFont(form, FormFontCandidates());
}

}  // namespace lcdbench
