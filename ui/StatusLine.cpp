// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StatusLine.h"

#include <QPalette>
#include <QVBoxLayout>

namespace lcdbench {
namespace {

// Dark enough to read on the window colour, clearly not the text colour.
const QColor kWarningColour(0xB0, 0x20, 0x00);

// Puts one message into one label, with its details and colour; the three public Show methods
// differ only in the label they pass.
void Show(ElidedLabel& label, const StatusMessage& message) {
  label.SetText(message.Text, message.Details);
  // An empty palette lets the label inherit its colours again. Without this step the colour of an
  // earlier warning would stay on a later ordinary message.
  label.setPalette(QPalette());
  if (message.Warning) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, kWarningColour);
    label.setPalette(palette);
  }
}

}  // namespace

StatusLine::StatusLine(QWidget* parent)
    : QStatusBar(parent),
      line_(new ElidedLabel),
      command_(new ElidedLabel),
      port_(new ElidedLabel) {
  setObjectName(QStringLiteral("StatusLine"));
  setSizeGripEnabled(false);
  // A status bar sets its widgets side by side, so the three labels are stacked in one container,
  // which stretches over the width. Adding them to its layout also gives the labels their parent.
  auto* lines = new QWidget;
  auto* layout = new QVBoxLayout(lines);
  layout->setContentsMargins(4, 0, 4, 2);
  layout->setSpacing(0);
  line_->setObjectName(QStringLiteral("LineStatus"));
  command_->setObjectName(QStringLiteral("CommandStatus"));
  port_->setObjectName(QStringLiteral("PortStatus"));
  for (QLabel* label : {line_, command_, port_}) {
    layout->addWidget(label);
  }
  addWidget(lines, 1);
  command_->SetText(QString::fromUtf8("Noch nichts gesendet."));
}

void StatusLine::ShowLine(const StatusMessage& message) {
  Show(*line_, message);
}

void StatusLine::ShowPort(const StatusMessage& message) {
  Show(*port_, message);
}

void StatusLine::ShowCommand(const StatusMessage& message) {
  Show(*command_, message);
}

}  // namespace lcdbench
