// The status bar under the main window's client area: the port in use on one
// line, the outcome of the last command on the other, each with its details
// as tool tip and in a warning colour when something does not reach the
// display.
#pragma once

#include <QStatusBar>

#include "ui/StatusText.h"

class QLabel;

namespace lcdbench {

class StatusLine : public QStatusBar {
  Q_OBJECT

 public:
  explicit StatusLine(QWidget* parent = nullptr);

  void ShowPort(const StatusMessage& message);
  void ShowCommand(const StatusMessage& message);

  const QLabel* PortLabel() const { return port_; }
  const QLabel* CommandLabel() const { return command_; }

 private:
  QLabel* port_;
  QLabel* command_;
};

}  // namespace lcdbench
