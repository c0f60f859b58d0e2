// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a step once a widget has been painted for the first time, so that
// work which blocks the window's thread comes after the user sees it.
#pragma once

#include <functional>

class QWidget;

namespace lcdbench {

// `then` runs once, from the event loop, right after the first paint of
// `widget` that follows this call.
void AfterFirstPaint(QWidget& widget, std::function<void()> then);

}  // namespace lcdbench
