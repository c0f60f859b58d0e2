// SPDX-License-Identifier: GPL-3.0-or-later
// The "Display prüfen" command of the main window: the self-test and the
// test patterns in their dialog, on the link and the state the window owns.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>

#include "bus/lines/LineLink.h"
#include "bus/lpt/TracingPortIo.h"
#include "ui/AccessFailureText.h"
#include "ui/DisplayCheckDialog.h"
#include "ui/MainWindow.h"
#include "ui/MemoText.h"
#include "ui/SimulatedDisplayWindow.h"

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

  ReportHeader header;
  header.Program = "lcdbench " + QApplication::applicationVersion().toStdString();
  const std::string port =
      AccessPointText(link_ != nullptr ? link_->Lines().Describe() : Bus.Port().Describe())
          .toStdString();
  header.Port = port.empty() ? "Druckerschnittstelle" : port;
  header.Mode = context.Link.CanReadBack() ? "bidirektional" : "nur schreiben";
  header.Profile = FromCp1252(Profile.DisplayType).toStdString() + " (" +
                   std::to_string(Profile.TxtResX) + "x" + std::to_string(Profile.TxtResY) + ")";

  DisplayCheckSetup setup{context, &clock_, DisplayLinesFromMemo(Memo1->document()->toRawText()),
                          header, [this] {
                            if (SimulatedDisplay != nullptr) {
                              SimulatedDisplay->Refresh();
                            }
                          }};
  setup.DataLines = link_ != nullptr && !link_->Lines().EightBit() ? 4 : 8;
  setup.ReadWrite = link_ == nullptr || link_->Lines().HasReadWrite();
  setup.Header.Pins = SignalPinsOf(link_ != nullptr ? connection_.LinkInUse : LinkSettings{});
  DisplayCheckDialog dialog(std::move(setup), this);
  RunDisplayCheckDialog(dialog);

  ShowPortStatus();
  if (SimulatedDisplay != nullptr) {
    SimulatedDisplay->Refresh();
  }
  if (trace_ != nullptr) {
    trace_->Flush();
  }
}

}  // namespace lcdbench
