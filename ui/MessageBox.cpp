#include "ui/MessageBox.h"

#include <QAbstractButton>

namespace lcdbench {

QString ApplicationTitle() {
  return QString::fromUtf8(kApplicationTitle);
}

QMessageBox::StandardButton ShowMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                           const QString& text,
                                           QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, ApplicationTitle(), text, buttons, parent);
  // Qt's own button texts are English unless a translation is installed.
  const struct {
    QMessageBox::StandardButton button;
    const char* text;
  } germanTexts[] = {{QMessageBox::Ok, "OK"},
                     {QMessageBox::Yes, "&Ja"},
                     {QMessageBox::No, "&Nein"},
                     {QMessageBox::Cancel, "Abbrechen"}};
  for (const auto& german : germanTexts) {
    if (QAbstractButton* button = box.button(german.button)) {
      button->setText(QString::fromUtf8(german.text));
    }
  }
  if (buttons.testFlag(QMessageBox::No)) {
    box.setDefaultButton(QMessageBox::No);
  }
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace lcdbench
