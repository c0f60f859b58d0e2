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
  DisplayCheckDialog dialog(std::move(setup), this);
  RunDisplayCheckDialog(dialog);

  ShowPortStatus();
  AfterCommand();
}

}  // namespace lcdbench
