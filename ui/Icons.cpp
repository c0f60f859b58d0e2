#include "ui/Icons.h"

#include <QString>
#include <QStyle>

namespace lcdbench {

QIcon ThemeIcon(const char* name, const QIcon& fallback) {
  return QIcon::fromTheme(QString::fromLatin1(name), fallback);
}

QIcon ThemeIcon(const char* name, const char* alternative, const QIcon& fallback) {
  return ThemeIcon(name, ThemeIcon(alternative, fallback));
}

QIcon OkButtonIcon(const QStyle& style) {
  // Fusion's OK icon is no check mark; its Apply icon is.
  return ThemeIcon("dialog-ok", "dialog-ok-apply",
                   style.standardIcon(QStyle::SP_DialogApplyButton));
}

QIcon CancelButtonIcon(const QStyle& style) {
  return ThemeIcon("dialog-cancel", "window-close",
                   style.standardIcon(QStyle::SP_DialogCancelButton));
}

}  // namespace lcdbench
