// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the memo in the display's terms while the user types: a fixed-pitch
// font so that columns line up as on the glass, the line info of the line
// with the text cursor in the status line, and the marks in the memo.
#pragma once

#include <QObject>

#include "display/DisplayProfile.h"

class QPlainTextEdit;

namespace lcdbench {

class StatusLine;

class MemoGuide : public QObject {
  Q_OBJECT

 public:
  // Gives `memo` a fixed-pitch font of its present size.
  MemoGuide(QPlainTextEdit& memo, StatusLine& status, QObject* parent);

  void SetProfile(const DisplayProfile& profile);

 private:
  void Update();

  QPlainTextEdit& memo_;
  StatusLine& status_;
  DisplayProfile profile_;
};

}  // namespace lcdbench
