// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's link command: the link dialog, the switch to the chosen
// link, and the pin-map detection it offers.
#include <QAction>
#include <QMenu>

#include "bus/i2c/Pcf8574Lines.h"
#include "bus/i2c/Pcf8574PinMapDetection.h"
#include "bus/lines/LineLink.h"
#include "ui/LinkDialog.h"
#include "ui/MainWindow.h"
#include "ui/SimulatedDisplayWindow.h"

namespace lcdbench {
namespace {

QString Text(const char* utf8) {
  return QString::fromUtf8(utf8);
}

QString MapName(const Pcf8574PinMap& map) {
  return QString::fromUtf8(map.Name.data(), static_cast<int>(map.Name.size()));
}

}  // namespace

PinMapDetection TForm1::DetectPinMap(const I2cLinkSettings& settings) {
  PinMapDetection result;
  LinkSettings wanted;
  wanted.Kind = LinkKind::I2c;
  wanted.I2c = settings;
  // The link in use when it is this expander, else the expander opened now
  // and released again when the detection is done, whatever it found.
  std::shared_ptr<LineLink> opened;
  LineLink* link = link_;
  const bool inUse = link != nullptr && connection_.LinkInUse.Kind == LinkKind::I2c &&
                     connection_.LinkInUse.I2c.Adapter == settings.Adapter &&
                     connection_.LinkInUse.I2c.Address == settings.Address;
  if (!inUse) {
    QString warning;
    opened = connection_.OpenLink ? connection_.OpenLink(wanted, warning) : nullptr;
    link = opened.get();
    if (link == nullptr || !warning.isEmpty()) {
      result.Message =
          warning.isEmpty() ? Text("Der I²C-Baustein lässt sich nicht öffnen.") : warning;
      return result;
    }
  }
  auto* lines = dynamic_cast<Pcf8574Lines*>(&link->Lines());
  if (lines == nullptr) {
    result.Message = Text("Der I²C-Baustein lässt sich nicht öffnen.");
    return result;
  }
  result.Map = DetectPcf8574PinMap(*lines, *link, Profile.DispInit);
  if (result.Map) {
    // The test pattern left the cursor after it: back where "Spalte" and
    // "Zeile" say, shown as the check boxes say.
    ReadChoices();
    link->BeginCommand();
    SetCursorPosition(DisplayContext{*link, Profile, Choices, UserChars});
    result.Message = Text("Erkannt: Pin-Belegung ") + MapName(*result.Map) +
                     Text(
                         ". Das Display ist neu initialisiert; die ersten vier Zeichen der "
                         "ersten Zeile sind überschrieben.");
  } else {
    result.Message = Text(
        "Keine der bekannten Pin-Belegungen liest zurück. Ist R/W "
        "angeschlossen und das Display versorgt?");
  }
  return result;
}

void TForm1::AddLinkCommand() {
  // After the display-type commands, before "Display prüfen"; outside every
  // index of DisplayTypes, so that no check mark lands here.
  Displaytyp1->addSeparator()->setData(-1);
  Verbindung1 = Displaytyp1->addAction(Text("&Verbindung einstellen..."));
  Verbindung1->setObjectName(QStringLiteral("Verbindung1"));
  Verbindung1->setData(-1);
  connect(Verbindung1, &QAction::triggered, this,
          [this] { Guarded([this] { Verbindung1Click(); }); });
}

void TForm1::Verbindung1Click() {
  if (linkDialog_ == nullptr) {
    linkDialog_ = new TLinkDialog(this);
    linkDialog_->Search = connection_.SearchI2c;
    linkDialog_->DetectPinMap = [this](const I2cLinkSettings& settings) {
      return DetectPinMap(settings);
    };
  }
  linkDialog_->Fill(connection_.LinkInUse);
  if (!RunLinkDialog(*linkDialog_)) {
    return;
  }
  QString error;
  const std::optional<LinkSettings> chosen = linkDialog_->Chosen(error);
  if (!chosen) {
    ShowMessage(QMessageBox::Critical, error, QMessageBox::Ok);
    return;
  }
  QString warning;
  std::shared_ptr<LineLink> link;
  // Started on another link, the program has no port access set up; without
  // the means to make it here the port is opened at the next start.
  const bool portNow = chosen->Kind == LinkKind::ParallelPort && !parallelPortOpen_;
  std::optional<PortConnection> port;
  if (portNow && connection_.OpenParallelPort) {
    port = connection_.OpenParallelPort(Bus.LptAddress());
  } else if (portNow) {
    warning = Text("Die Druckerschnittstelle wird ab dem nächsten Start verwendet.");
  }
  if (chosen->Kind != LinkKind::ParallelPort) {
    if (!connection_.OpenLink) {
      return;
    }
    link = connection_.OpenLink(*chosen, warning);
    if (link == nullptr) {
      ShowMessage(QMessageBox::Warning, warning, QMessageBox::Ok);
      return;
    }
  }
  // The link chosen before, if the dialog opened it, is released here.
  chosenLink_ = std::move(link);
  link_ = chosenLink_.get();
  connection_.LinkInUse = *chosen;
  linkChosen_ = true;
  ShowPortStatus();
  if (port) {
    UseParallelPort(*port);
    return;
  }
  if (!warning.isEmpty()) {
    ShowMessage(QMessageBox::Warning, warning, QMessageBox::Ok);
  }
}

void TForm1::UseParallelPort(const PortConnection& opened) {
  parallelPortOpen_ = true;
  Bus.SetPort(*opened.Port);
  trace_ = opened.Trace;
  tryRealPort_ = opened.TryRealPort;
  // The glass shows the module the bytes reach now, or none.
  if (opened.Module != module_) {
    if (SimulatedDisplay != nullptr) {
      SimulatedDisplay->CloseWithProgram();
      SimulatedDisplay->deleteLater();
      SimulatedDisplay = nullptr;
    }
    module_ = opened.Module;
    if (module_ != nullptr) {
      SimulatedDisplay = new SimulatedDisplayWindow(*module_, this);
      SimulatedDisplay->SetProfile(Profile);
      PlaceSimulatedDisplay();
    }
  }
  Bus.Port().UseBase(Bus.LptAddress());
  ShowPortStatus();
  // As at the start: why real access is missing, and what follows.
  portWarning_ = opened.Warning;
  ShowPortWarning();
}

}  // namespace lcdbench
