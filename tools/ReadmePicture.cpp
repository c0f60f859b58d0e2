// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the README picture from the program's own windows: the main window
// and the simulated display after "Display initialisieren" and "Text
// übertragen" with the built-in profile, grabbed offscreen and set side by
// side; with a second file name also the window "Signalverlauf" during a
// "Text übertragen" that waits for the busy flag. Run through
// scripts/readme_picture.sh, so the pictures stay true.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "bus/Clock.h"
#include "link/LinkInUse.h"
#include "ui/MainWindow.h"
#include "ui/SignalView.h"
#include "ui/SignalWindow.h"
#include "ui/SimulatedDisplayWindow.h"
#include "ui/WaitCursorClock.h"

namespace {

void Settle() {
  for (int round = 0; round < 6; ++round) {
    QApplication::processEvents();
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace lcdbench;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const QString output =
      argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/lcdbench.png");

  // A settings file of its own: the built-in profile and characters.
  QTemporaryDir folder;
  SteadyClock steady;
  WaitCursorClock clock(steady);
  LinkStart start;
  start.Port = PortOption::Sim;
  LinkInUse link(start, LinkSystems{}, clock);
  TForm1 form(QDir(folder.path()).filePath(QStringLiteral("lcdbench.INI")).toStdString(), link,
              clock);
  form.ShowMessage = [](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    return QMessageBox::Ok;
  };
  form.show();
  Settle();
  form.BitBtn1->click();
  form.BitBtn2->click();
  Settle();

  const QImage main = form.grab().toImage();
  const QImage glass = form.SimulatedDisplay->grab().toImage();
  // In the grabs' own pixels, so that a run at QT_SCALE_FACTOR=2 gives the
  // picture for high-density screens.
  const qreal scale = main.devicePixelRatio();
  const QSizeF mainSize = main.deviceIndependentSize();
  const QSizeF glassSize = glass.deviceIndependentSize();
  constexpr int kMargin = 12;
  const QSizeF size(mainSize.width() + glassSize.width() + 3 * kMargin,
                    std::max(mainSize.height(), glassSize.height()) + 2 * kMargin);
  QImage picture((size * scale).toSize(), QImage::Format_RGB32);
  picture.setDevicePixelRatio(scale);
  picture.fill(QColor(0x5A, 0x64, 0x6E));
  QPainter painter(&picture);
  painter.drawImage(QPointF(kMargin, kMargin), main);
  painter.drawImage(QPointF(2 * kMargin + mainSize.width(), kMargin), glass);
  painter.end();
  if (!picture.save(output)) {
    std::fprintf(stderr, "readme_picture: %s kann nicht geschrieben werden\n",
                 output.toLocal8Bit().constData());
    return 1;
  }
  if (argc > 2) {
    form.Signalverlauf1->trigger();
    auto* signalWindow = form.findChild<SignalWindow*>();
    link.ParallelPortBus().Apply({.LptBidir = true});
    form.BitBtn2->click();
    signalWindow->resize(900, signalWindow->sizeHint().height());
    Settle();
    // Close enough that every poll of the busy flag stands apart.
    signalWindow->View()->ZoomAbout(4.0, 0);
    Settle();
    if (!signalWindow->grab().save(QString::fromLocal8Bit(argv[2]))) {
      std::fprintf(stderr, "readme_picture: %s kann nicht geschrieben werden\n", argv[2]);
      return 1;
    }
  }
  return 0;
}
