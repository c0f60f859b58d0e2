// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MemoGuide.h"

#include <QPlainTextEdit>
#include <QTextBlock>

#include "ui/FixedPitchFont.h"
#include "ui/LineInfo.h"
#include "ui/StatusLine.h"

namespace lcdbench {

// Refreshes the status line and the memo's marks from its own copy of a profile whenever the text
// cursor moves, the text changes or SetProfile brings a new one. Until then the built-in profile
// applies.
MemoGuide::MemoGuide(QPlainTextEdit& memo, StatusLine& status, QObject* parent)
    : QObject(parent), memo_(memo), status_(status), profile_(BuiltInProfile()) {
  memo.setFont(ChooseFixedPitchFont(FixedPitchCandidates(), memo.font()));
  connect(&memo, &QPlainTextEdit::cursorPositionChanged, this, &MemoGuide::Update);
  connect(&memo, &QPlainTextEdit::textChanged, this, &MemoGuide::Update);
}

void MemoGuide::SetProfile(const DisplayProfile& profile) {
  profile_ = profile;
  Update();
}

// Runs on every edit, so it must neither change the text nor move the cursor, or the connected
// signals would call it again.
void MemoGuide::Update() {
  const QTextBlock line = memo_.textCursor().block();
  status_.ShowLine(LineInfoMessage(profile_, line.blockNumber(), line.text()));
  memo_.setExtraSelections(LineMarks(memo_, profile_));
}

}  // namespace lcdbench
