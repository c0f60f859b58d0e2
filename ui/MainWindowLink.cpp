// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's link command: the link dialog, the switch to the chosen
// link, and the pin-map detection it offers.
#include <QAction>
#include <QMenu>

#include "ui/AccessFailureText.h"
#include "ui/LinkDialog.h"
#include "ui/LinkText.h"
#include "ui/MainWindow.h"
#include "ui/SettingsFileText.h"
#include "ui/Utf8Text.h"

namespace lcdbench {
namespace {

QString MapName(const Pcf8574PinMap& map) {
  return QString::fromUtf8(map.Name.data(), static_cast<int>(map.Name.size()));
}

}  // namespace

PinMapDetection TForm1::DetectPinMap(const LinkSettings& settings) {
  PinMapDetection result;
  // The test pattern leaves the cursor after it: back where "Spalte" and
  // "Zeile" say, shown as the check boxes say.
  ReadChoices();
  const WaitCursorClock::Command busy(clock_);
  const PinMapSearch search =
      Link.DetectPinMap(settings, Profile.DispInit, [this](DisplayLink& searched) {
        searched.BeginCommand();
        SetCursorPosition(DisplayContext{searched, Profile, Choices, UserChars});
      });
  if (search.Failure || search.Unsupported) {
    const QString reason = AccessFailureText(search.Failure);
    result.Message = Text("Der I²C-Baustein lässt sich nicht öffnen") +
                     (reason.isEmpty() ? Text(".") : Text(": ") + reason);
    return result;
  }
  result.Map = search.Map;
  if (result.Map) {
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
    linkDialog_->Search = [this] {
      const WaitCursorClock::Command busy(clock_);
      return Link.SearchI2c();
    };
    linkDialog_->DetectPinMap = [this](const LinkSettings& settings) {
      return DetectPinMap(settings);
    };
  }
  linkDialog_->Fill(Link.Settings());
  if (!RunLinkDialog(*linkDialog_)) {
    return;
  }
  QString error;
  const std::optional<LinkSettings> chosen = linkDialog_->Chosen(error);
  if (!chosen) {
    ShowMessage(QMessageBox::Critical, error, QMessageBox::Ok);
    return;
  }
  const LinkSwitch outcome = [this, &chosen] {
    const WaitCursorClock::Command busy(clock_);
    return Link.SwitchTo(*chosen);
  }();
  if (outcome.What == LinkSwitch::Outcome::Kept) {
    // Nothing changed: the link before is still in use, and the user
    // learns why the new one is not.
    ShowMessage(QMessageBox::Warning, SwitchRefusedText(outcome.Tried, Link.Describe()),
                QMessageBox::Ok);
    return;
  }
  linkChosen_ = true;
  ShowModuleGlass();
  ShowPortStatus();
  // As at the start: why the simulated module stands in for the port.
  if (const QString warning = StartWarningText(outcome.Tried, outcome.StandIn);
      !warning.isEmpty()) {
    ShowMessage(QMessageBox::Warning,
                warning + QStringLiteral("\n\n") + SettingsFileLine(SettingsFile), QMessageBox::Ok);
  }
}

}  // namespace lcdbench
