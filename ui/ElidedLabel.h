// SPDX-License-Identifier: GPL-3.0-or-later
// A one-line label that never widens its window: a text longer than its
// width ends in "…", and the tool tip then starts with the whole text.
#pragma once

#include <QLabel>
#include <QString>

namespace lcdbench {

class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  void SetText(const QString& text, const QString& details = {});
  const QString& FullText() const { return full_; }
  bool IsElided() const { return text() != full_; }

  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Elide();

  QString full_;
  QString details_;
};

}  // namespace lcdbench
