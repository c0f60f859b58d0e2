// SPDX-License-Identifier: GPL-3.0-or-later
// The status bar under the main window's client area, three lines: the memo
// line with the text cursor, the outcome of the last command and the port
// in use, each with its details
// as tool tip and in a warning colour when something does not reach the
// display.
#pragma once

#include <QStatusBar>

#include "ui/ElidedLabel.h"
#include "ui/StatusText.h"

namespace lcdbench {

class StatusLine : public QStatusBar {
  Q_OBJECT

 public:
  explicit StatusLine(QWidget* parent = nullptr);

  // The memo line with the text cursor, as the display takes it.
  void ShowLine(const StatusMessage& message);
  void ShowCommand(const StatusMessage& message);
  void ShowPort(const StatusMessage& message);

  const ElidedLabel* LineLabel() const { return line_; }
  const ElidedLabel* CommandLabel() const { return command_; }
  const ElidedLabel* PortLabel() const { return port_; }

 private:
  ElidedLabel* line_;
  ElidedLabel* command_;
  ElidedLabel* port_;
};

}  // namespace lcdbench
