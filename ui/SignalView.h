// SPDX-License-Identifier: GPL-3.0-or-later
// The timing diagram of the "Signalverlauf" window: one row per line the
// link wires (RS, RW, E1, E2, D0-D7, BL), and under them per enable the
// byte each pulse carried. Time runs to the right in microseconds from the
// command's first change kept; the mouse wheel and + / - zoom (the wheel
// about the time under the pointer), the scroll bars, the arrow keys and a
// sideways wheel scroll (rows that do not fit scroll under the axis). Only what is in view is
// painted, so that the 200 000 changes of a long command stay quick.
#pragma once

#include <QAbstractScrollArea>
#include <vector>

#include "link/LineLevels.h"

namespace lcdbench {

struct SignalCommand;

class SignalView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  static constexpr double kDefaultScale = 4.0;  // pixels per microsecond

  explicit SignalView(QWidget* parent = nullptr);

  // What to show; nullptr or an empty command: nothing. The command must
  // stay as it is while shown.
  void SetCommand(const SignalCommand* command);
  // Pixels per microsecond.
  double Scale() const { return scale_; }
  // Zooms by `factor` about the time at `x` in the viewport.
  void ZoomAbout(double factor, int x);
  void ZoomIn();
  void ZoomOut();
  // The rows from top to bottom, as named at the left.
  QStringList RowNames() const;
  // The byte labels that have room at this zoom, in the rows of controller
  // `ctrl` (0: E1), left to right.
  QStringList VisibleLabels(int ctrl) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct LabelPlace {
    int X = 0;
    int Width = 0;
    QString Text;
  };

  int NameWidth() const;
  int RowHeight() const;
  int AxisHeight() const;
  // The microseconds from the start at viewport x, and back.
  double TimeAt(int x) const;
  double XOf(double us) const;
  double Duration() const;  // in microseconds
  void UpdateScrollRange();
  std::vector<LabelPlace> Labels(int ctrl) const;
  void PaintAxis(class QPainter& painter) const;
  void PaintLine(QPainter& painter, ModuleLine line, int top) const;
  void PaintBytes(QPainter& painter, int ctrl, int top) const;
  std::vector<int> Controllers() const;  // whose enable is wired

  const SignalCommand* command_ = nullptr;
  std::vector<ModuleLine> lines_;
  double scale_ = kDefaultScale;
};

}  // namespace lcdbench
