// SPDX-License-Identifier: GPL-3.0-or-later
// The "Signalverlauf" window of the main window: its menu command after
// "Verbindung einstellen...", and the recording it shows, attached to the link's
// trace only while the window is open.
#include <QAction>
#include <QMenu>

#include "ui/MainWindow.h"
#include "ui/SignalWindow.h"
#include "ui/Utf8Text.h"

namespace lcdbench {

void TForm1::AddSignalCommand() {
  // Beside the link it shows; access keys taken in this menu: N, b, l, V, p.
  Signalverlauf1 = Displaytyp1->addAction(Text("&Signalverlauf..."));
  Signalverlauf1->setObjectName(QStringLiteral("Signalverlauf1"));
  Signalverlauf1->setData(-1);  // no display type: ShowProfile checks it never
  connect(Signalverlauf1, &QAction::triggered, this,
          [this] { Guarded([this] { Signalverlauf1Click(); }); });
}

void TForm1::Signalverlauf1Click() {
  if (signalWindow_ == nullptr) {
    signals_ = std::make_unique<SignalRecording>(Link.Trace().Time());
    signalWindow_ = new SignalWindow(*signals_, this);
    signalWindow_->SettingsFile = SettingsFile;
    signalWindow_->ShowMessage = ShowMessage;
    signalWindow_->Recording = [this](bool on) { RecordSignals(on); };
  }
  signalWindow_->show();
  signalWindow_->raise();
  signalWindow_->activateWindow();
}

void TForm1::RecordSignals(bool on) {
  if (signals_ == nullptr || on == recordingSignals_) {
    return;
  }
  recordingSignals_ = on;
  if (on) {
    Link.Trace().Attach(*signals_);
  } else {
    Link.Trace().Detach(*signals_);
  }
}

}  // namespace lcdbench
