// The status bar under the main window's client area, three lines: the memo
// line with the text cursor, the outcome of the last command and the port
// in use, each with its details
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

  // The memo line with the text cursor, as the display takes it.
  void ShowLine(const StatusMessage& message);
  void ShowCommand(const StatusMessage& message);
  void ShowPort(const StatusMessage& message);

  const QLabel* LineLabel() const { return line_; }
  const QLabel* CommandLabel() const { return command_; }
  const QLabel* PortLabel() const { return port_; }

 private:
  QLabel* line_;
  QLabel* command_;
  QLabel* port_;
};

}  // namespace lcdbench
