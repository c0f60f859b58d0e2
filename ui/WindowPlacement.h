// SPDX-License-Identifier: GPL-3.0-or-later
// Where windows go on the screen: pure geometry, tested without a display,
// and the one step that applies it to a dialog.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

class QWidget;

namespace lcdbench {

// Top-left corner that centres a window of `frame` size on `screen`.
QPoint CentredOn(const QRect& screen, const QSize& frame);

// Top-left corner for a window of `size` beside `main` and whole on
// `screen`: to the right, else to the left, level with it as far as the
// screen allows; else below it, else above it. None when no side has room.
std::optional<QPoint> BesideWithRoom(const QRect& main, const QSize& size, const QRect& screen);

// BesideWithRoom; where no side has room, the side's place moved onto the
// screen that covers the least of `main`, so that the window is whole on
// the screen all the same.
QPoint PlaceBeside(const QRect& main, const QSize& size, const QRect& screen);

// The simulated glass beside the main window: its dot pitch and the
// top-left corner of its frame.
struct GlassPlace {
  int Pitch = 1;
  QPoint Corner;
};

// The largest pitch from `largest` down to 1 at which the glass (of frame
// size `sizeAt(pitch)`) has room beside `main`, placed by BesideWithRoom.
// Where it has room nowhere even at pitch 1: the largest pitch at which it
// fits the screen at all, placed by PlaceBeside.
GlassPlace PlaceGlass(const QRect& main, const QRect& screen, int largest,
                      const std::function<QSize(int pitch)>& sizeAt);

// A dialog that must leave the glass in sight (it shows its patterns
// there): the top-left corner of the dialog's frame, and of the glass's
// where the glass has to make room.
struct BesideGlass {
  QPoint Dialog;
  std::optional<QPoint> Glass;
};

// The dialog (of frame size `dialog`) beside the glass where a side has
// room; else beside the glass moved to an edge of the screen, away from the
// main window, which the dialog may cover (it is modal); else, as PlaceBeside
// places it, over as little of the glass as can be, the glass where it is
// or moved to an edge where that leaves more of it in sight.
BesideGlass PlaceBesideGlass(const QRect& main, const QRect& glass, const QSize& dialog,
                             const QRect& screen);

// The window manager's frame around `window`; none before it is framed.
QMargins FrameMargins(const QWidget& window);

// Moves the frame of `window` to the centre of the desktop it (or its parent)
// is on. Called from a dialog's showEvent, when the frame is known.
void CentreOnDesktop(QWidget& window);

}  // namespace lcdbench
