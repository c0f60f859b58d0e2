// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AfterFirstPaint.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace lcdbench {
namespace {

// Deletes itself after its step has run. As a child of the widget it also goes when the widget is
// destroyed earlier, and the step is then dropped.
class FirstPaintWatch final : public QObject {
 public:
  FirstPaintWatch(QWidget& widget, std::function<void()> then)
      : QObject(&widget), then_(std::move(then)) {
    widget.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // fired_ keeps a second paint from queueing the step again.
    if (event->type() == QEvent::Paint && !fired_) {
      fired_ = true;
      watched->removeEventFilter(this);
      // Queued: the paint finishes and reaches the screen first.
      QTimer::singleShot(0, this, [this] {
        then_();
        deleteLater();
      });
    }
    // Lets the event go on to the widget, which could not paint otherwise.
    return false;
  }

 private:
  std::function<void()> then_;
  bool fired_ = false;
};

}  // namespace

void AfterFirstPaint(QWidget& widget, std::function<void()> then) {
  new FirstPaintWatch(widget, std::move(then));
}

}  // namespace lcdbench
