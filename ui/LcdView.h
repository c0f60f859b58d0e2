// SPDX-License-Identifier: GPL-3.0-or-later
// The glass of the simulated module: every text position of the current
// profile drawn as a 5x8 dot matrix, as a person would see the real display.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "display/DisplayProfile.h"
#include "sim/SimulatedModule.h"

namespace lcdbench {

class LcdView : public QWidget {
  Q_OBJECT

 public:
  explicit LcdView(const SimulatedModule& module, QWidget* parent = nullptr);

  // Which controller and address each position shows; redraws.
  void SetProfile(const DisplayProfile& profile);
  // Redraws from the module's current state. Not needed after a change:
  // the view repaints by itself whenever the module changes, during a
  // command's message box too.
  void Refresh();

  // The blinking block shows while the phase is on; the widget's own timer
  // flips it about every 400 ms. Settable so that tests need not wait.
  void SetBlinkPhase(bool on);
  bool BlinkPhase() const { return blinkPhase_; }

  // Where the dot at dotRow (0 = top) and dotColumn (0 = leftmost) of text
  // position p is drawn at the current size; empty when p is not shown.
  QRect DotRect(int position, int dotRow, int dotColumn) const;
  // The status line under the glass for controller index (0 or 1).
  static QString StatusText(int index, const Hd44780& controller);
  // The line under the controllers' ones while the module has faults.
  static QString FaultStatusText(const SimFaults& faults);
  // A line per controller the profile addresses, and the fault line when
  // there are faults.
  int StatusLineCount() const;

  static QColor LitDotColour() { return {0x1C, 0x26, 0x0A}; }
  static QColor UnlitDotColour() { return {0xA2, 0xBE, 0x2E}; }
  static QColor GlassColour() { return {0xB2, 0xCC, 0x38}; }

  // The distance of neighbouring dots in the size hint: the usual one, or
  // smaller where the usual size has no room (a 40-column glass on a small
  // screen); 1 to UsualPitch.
  static int UsualPitch();
  void SetPitch(int pitch);
  int Pitch() const { return pitch_; }
  // The size hint at `pitch`.
  QSize SizeForPitch(int pitch) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Geometry in whole pixels, so that every dot is square and all dots are
  // the same size.
  struct Geometry {
    int pitch = 0;  // distance of neighbouring dots
    int dot = 0;    // edge of one dot
    QRect glass;
    QRect bezel;
    int statusTop = 0;
  };
  Geometry ComputeGeometry(QSize size) const;
  int Columns() const;
  int Rows() const;
  int StatusHeight() const;
  // 2, or 1 for a profile whose second controller addresses nothing.
  int ControllerLines() const;
  int StatusWidth() const;
  // The pixel rows of the character at position p as the glass shows it.
  void ShownRows(int position, std::uint8_t rows[8]) const;

  const SimulatedModule* module_;
  DisplayProfile profile_;
  QTimer blinkTimer_;
  bool blinkPhase_ = true;
  // A look at the module's change count a few dozen times a second; it
  // costs nothing while the count stays as drawn.
  QTimer changeTimer_;
  std::uint64_t drawnChanges_ = 0;
  int pitch_ = 4;  // of the size hint
};

}  // namespace lcdbench
