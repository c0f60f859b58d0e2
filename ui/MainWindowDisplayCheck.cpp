// SPDX-License-Identifier: GPL-3.0-or-later
// The "Display prüfen" command of the main window: the self-test and the
// test patterns in their dialog, on the link and the state the window owns.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>

#include "ui/DisplayCheckDialog.h"
#include "ui/LinkText.h"
#include "ui/MainWindow.h"
#include "ui/MemoText.h"
#include "ui/ModuleTestText.h"
#include "ui/SimulatedDisplayWindow.h"
#include "ui/StatusLine.h"
#include "ui/WindowPlacement.h"

namespace lcdbench {

void TForm1::AddDisplayCheckCommand() {
  // At the end of the "Displaytyp" menu: a fifth item on the menu bar would
  // not fit the window's width. No other item there has an access key.
  Displaytyp1->addSeparator()->setData(-1);
  DisplayPruefen1 = Displaytyp1->addAction(QString::fromUtf8("Display &prüfen..."));
  DisplayPruefen1->setObjectName(QStringLiteral("DisplayPruefen1"));
  DisplayPruefen1->setData(-1);  // no display type: ShowProfile checks it never
  connect(DisplayPruefen1, &QAction::triggered, this,
          [this] { Guarded([this] { DisplayPruefen1Click(); }); });
}

void TForm1::DisplayPruefen1Click() {
  EnsureCalibrated();
  ReadChoices();
  const DisplayContext context = Context();

  const LinkDescription link = Link.Describe();
  const ReportHeader header = ReportHeaderFor(
      link, Profile, "lcdbench " + QApplication::applicationVersion().toStdString(), std::string());

  DisplayCheckSetup setup{context, &clock_, DisplayLinesFromMemo(Memo1->document()->toRawText()),
                          header, [this] {
                            if (SimulatedDisplay != nullptr) {
                              SimulatedDisplay->Refresh();
                            }
                          }};
  setup.DataLines = link.DataLines;
  setup.ReadWrite = link.ReadWriteWired;
  // The station's state of this session, first from the settings.
  const std::filesystem::path defaultFolder = DefaultLogFolder();
  if (Session.Tested == 0 && Session.Serial.empty() && Session.Tester.empty()) {
    Session.Serial = Station.Serial;
    Session.Tester = Station.Tester;
  }
  if (Session.LogFolder.empty()) {
    Session.LogFolder =
        Station.LogFolder.empty() ? defaultFolder : std::filesystem::path(Station.LogFolder);
  }
  setup.Session = &Session;
  setup.Version = QApplication::applicationVersion().toStdString();
  const int before = Session.Tested;
  DisplayCheckDialog dialog(std::move(setup), this);
  // Beside the glass, which shows the patterns, where the screen has room;
  // the glass goes back beside this window afterwards.
  const bool glassMoved = PlaceCheckDialog(dialog);
  RunDisplayCheckDialog(dialog);
  Station.Serial = Session.Serial;
  Station.Tester = Session.Tester;
  Station.LogFolder = Session.LogFolder == defaultFolder ? "" : Session.LogFolder.string();
  if (glassMoved) {
    PlaceSimulatedDisplay();
  }

  ShowPortStatus();
  // The verdict stays in sight after the dialog has gone.
  if (Session.Tested > before && Session.Last) {
    StatusMessage verdict;
    const ModuleTestResult& last = *Session.Last;
    const QString headline = QString::fromStdString(VerdictHeadline(last));
    const QString detail = QString::fromStdString(ModuleVerdict(last, header.Advice));
    const QString serial = Session.LastSerial.empty()
                               ? QString()
                               : QStringLiteral(", ") + QString::fromStdString(Session.LastSerial);
    verdict.Text = headline + (last.ModuleOk() ? QString() : QStringLiteral(": ") + detail) +
                   QString::fromUtf8(" - Display geprüft") + serial;
    verdict.Details = detail;
    verdict.Warning = !last.ModuleOk();
    StatusBar1->ShowCommand(verdict);
  }
  AfterCommand();
}

bool TForm1::PlaceCheckDialog(QWidget& dialog) {
  if (SimulatedDisplay == nullptr || !SimulatedDisplay->isVisible()) {
    return false;
  }
  dialog.ensurePolished();
  dialog.adjustSize();
  // Not framed yet: the frame the glass has.
  const QSize size = dialog.size().grownBy(FrameMargins(*SimulatedDisplay));
  const BesideGlass place = PlaceBesideGlass(frameGeometry(), SimulatedDisplay->frameGeometry(),
                                             size, SimulatedDisplay->AvailableArea());
  // move() places the frame; a dialog moved before it is shown stays there.
  dialog.move(place.Dialog);
  if (place.Glass) {
    SimulatedDisplay->move(*place.Glass);
  }
  return place.Glass.has_value();
}

}  // namespace lcdbench
