// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LinkDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "bus/HexText.h"
#include "bus/LinkText.h"
#include "bus/i2c/Pcf8574Lines.h"
#include "ui/AccessFailureText.h"
#include "ui/ButtonFocusStyle.h"
#include "ui/Icons.h"
#include "ui/LinkProblemText.h"
#include "ui/Utf8Text.h"

namespace lcdbench {
namespace {

QString Hex(std::uint16_t address) {
  return QString::fromStdString(HexText(address));
}

QString PinList(const Pcf8574PinMap& map) {
  return Text("RS P%1, R/W P%2, E P%3, Licht P%4, D4-D7 P%5-P%6")
      .arg(map.Rs)
      .arg(map.Rw)
      .arg(map.E)
      .arg(map.Backlight)
      .arg(map.Data[0])
      .arg(map.Data[3]);
}

QString LineText(int line) {
  return line == kNoPin ? QString() : QString::number(line);
}

QString DataText(const std::vector<int>& lines) {
  QStringList parts;
  for (int line : lines) {
    parts << QString::number(line);
  }
  return parts.join(u',');
}

QLabel* Buddy(const char* text, QWidget* buddy) {
  auto* label = new QLabel(Text(text));
  label->setBuddy(buddy);
  return label;
}

}  // namespace

TLinkDialog::TLinkDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TLinkDialog"));
  setWindowTitle(Text("Verbindung einstellen"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  KindBox = new QComboBox;
  KindBox->addItem(Text("Druckerschnittstelle"), static_cast<int>(LinkKind::ParallelPort));
  KindBox->addItem(Text("I²C-Modul (PCF8574)"), static_cast<int>(LinkKind::I2c));
  KindBox->addItem(Text("GPIO-Leitungen"), static_cast<int>(LinkKind::Gpio));
  KindBox->setToolTip(Text("Wie das Display mit dem Rechner verbunden ist"));

  // The parallel port: its settings stay in its own dialog.
  auto* parallelPage =
      new QLabel(Text("Adresse und Busy-Flag der Druckerschnittstelle stellen Sie unter "
                      "„Druckerschnittstelle“ ein."));
  parallelPage->setWordWrap(true);

  // I2C
  BusBox = new QComboBox;
  BusBox->setEditable(true);
  BusBox->setToolTip(Text("Das i2c-dev-Gerät, z. B. /dev/i2c-1"));
  AddressBox = new QComboBox;
  AddressBox->setEditable(true);
  AddressBox->setToolTip(Text("PCF8574: 0x20 bis 0x27, PCF8574A: 0x38 bis 0x3F"));
  SuchenButton = new QPushButton(Text("&Suchen"));
  SuchenButton->setToolTip(Text("Listet die I²C-Busse und die Bausteine, die dort antworten"));
  MapBox = new QComboBox;
  for (const Pcf8574PinMap& map : KnownPcf8574PinMaps()) {
    MapBox->addItem(QString::fromUtf8(map.Name.data(), static_cast<int>(map.Name.size())) +
                        QStringLiteral(" (") + PinList(map) + QStringLiteral(")"),
                    QString::fromUtf8(map.Name.data(), static_cast<int>(map.Name.size())));
  }
  SecondEnableBox = new QComboBox;
  SecondEnableBox->addItem(Text("keines"), kNoPin);
  for (int pin = 0; pin < 8; ++pin) {
    SecondEnableBox->addItem(QStringLiteral("P%1").arg(pin), pin);
  }
  SecondEnableBox->setToolTip(
      Text("Für Module mit zwei Controllern (27x4, 40x4): der Anschluss des zweiten E"));
  BacklightBox = new QCheckBox(Text("&Hintergrundbeleuchtung an"));
  BacklightLowBox = new QCheckBox(Text("Beleuchtung &low-aktiv"));
  I2cReadBackBox = new QCheckBox(Text("Busy-&Flag lesen (R/W)"));
  ErkennenButton = new QPushButton(Text("Pin-Belegung &erkennen"));
  ErkennenButton->setToolTip(
      Text("Probiert die bekannten Belegungen: schreibt in den Anzeigespeicher und liest "
           "zurück"));
  I2cStatus = new QLabel;
  I2cStatus->setWordWrap(true);
  I2cStatus->setObjectName(QStringLiteral("I2cStatus"));

  auto* busRow = new QHBoxLayout;
  busRow->addWidget(BusBox, 1);
  busRow->addWidget(SuchenButton);
  auto* i2cForm = new QFormLayout;
  i2cForm->addRow(Buddy("&Bus", BusBox), busRow);
  i2cForm->addRow(Buddy("A&dresse", AddressBox), AddressBox);
  i2cForm->addRow(Buddy("&Pin-Belegung", MapBox), MapBox);
  i2cForm->addRow(Buddy("&Zweites E", SecondEnableBox), SecondEnableBox);
  i2cForm->addRow(BacklightBox);
  i2cForm->addRow(BacklightLowBox);
  i2cForm->addRow(I2cReadBackBox);
  i2cForm->addRow(ErkennenButton);
  i2cForm->addRow(I2cStatus);
  auto* i2cPage = new QGroupBox(Text("I²C-Modul"));
  i2cPage->setLayout(i2cForm);

  // GPIO
  ChipEdit = new QLineEdit;
  ChipEdit->setToolTip(Text("Name, Pfad oder Nummer des GPIO-Chips, z. B. gpiochip0"));
  RsEdit = new QLineEdit;
  EEdit = new QLineEdit;
  E2Edit = new QLineEdit;
  E2Edit->setToolTip(Text("Leer lassen, wenn es nur einen Controller gibt"));
  RwEdit = new QLineEdit;
  RwEdit->setToolTip(Text("Leer lassen, wenn R/W fest auf Schreiben liegt"));
  DataEdit = new QLineEdit;
  DataEdit->setToolTip(
      Text("Vier (D4-D7) oder acht (D0-D7) Leitungsnummern, durch Kommas "
           "getrennt"));
  GpioReadBackBox = new QCheckBox(Text("Busy-Fla&g lesen (R/W)"));
  auto* gpioForm = new QFormLayout;
  gpioForm->addRow(Buddy("&Chip", ChipEdit), ChipEdit);
  gpioForm->addRow(Buddy("&RS", RsEdit), RsEdit);
  gpioForm->addRow(Buddy("E (Co&ntroller 1)", EEdit), EEdit);
  gpioForm->addRow(Buddy("E (Con&troller 2)", E2Edit), E2Edit);
  gpioForm->addRow(Buddy("R/&W", RwEdit), RwEdit);
  gpioForm->addRow(Buddy("Daten&leitungen", DataEdit), DataEdit);
  gpioForm->addRow(GpioReadBackBox);
  auto* gpioPage = new QGroupBox(Text("GPIO-Leitungen"));
  gpioPage->setLayout(gpioForm);

  Pages = new QStackedWidget;
  Pages->addWidget(parallelPage);
  Pages->addWidget(i2cPage);
  Pages->addWidget(gpioPage);

  OkButton = new QPushButton(QStringLiteral("OK"));
  OkButton->setIcon(OkButtonIcon(*style()));
  OkButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Abbrechen"));
  CancelButton->setIcon(CancelButtonIcon(*style()));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);

  auto* kindRow = new QFormLayout;
  kindRow->addRow(Buddy("&Verbindung", KindBox), KindBox);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(kindRow);
  layout->addWidget(Pages, 1);
  layout->addLayout(buttons);

  connect(KindBox, &QComboBox::currentIndexChanged, this, &TLinkDialog::ShowPage);
  connect(SuchenButton, &QPushButton::clicked, this, &TLinkDialog::SuchenClick);
  connect(ErkennenButton, &QPushButton::clicked, this, &TLinkDialog::ErkennenClick);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  ShowButtonFocus(*this);
  Fill(LinkSettings{});
}

void TLinkDialog::ShowPage() {
  Pages->setCurrentIndex(KindBox->currentIndex());
}

void TLinkDialog::Fill(const LinkSettings& settings) {
  simulated_ = settings.Simulated;
  KindBox->setCurrentIndex(KindBox->findData(static_cast<int>(settings.Kind)));
  ShowPage();
  const I2cLinkSettings& i2c = settings.I2c;
  BusBox->clear();
  BusBox->setEditText(QString::fromStdString(i2c.Adapter));
  AddressBox->clear();
  AddressBox->setEditText(Hex(i2c.Address));
  MapBox->setCurrentIndex(MapBox->findData(
      QString::fromUtf8(i2c.Wiring.Map.Name.data(), static_cast<int>(i2c.Wiring.Map.Name.size()))));
  SecondEnableBox->setCurrentIndex(SecondEnableBox->findData(i2c.Wiring.SecondEnable));
  BacklightBox->setChecked(i2c.Wiring.BacklightOn);
  BacklightLowBox->setChecked(i2c.Wiring.BacklightActiveLow);
  I2cReadBackBox->setChecked(i2c.ReadBack);
  ShowI2cStatus(QString());
  const GpioLinkSettings& gpio = settings.Gpio;
  ChipEdit->setText(QString::fromStdString(gpio.Chip));
  RsEdit->setText(LineText(gpio.Rs));
  EEdit->setText(LineText(gpio.E));
  E2Edit->setText(LineText(gpio.SecondEnable));
  RwEdit->setText(LineText(gpio.Rw));
  DataEdit->setText(DataText(gpio.Data));
  GpioReadBackBox->setChecked(gpio.ReadBack);
}

std::optional<LinkSettings> TLinkDialog::ChosenI2c(QString& error) const {
  LinkSettings settings;
  settings.Kind = LinkKind::I2c;
  I2cLinkSettings& i2c = settings.I2c;
  const QString bus = BusBox->currentText().trimmed();
  if (bus.isEmpty()) {
    error = Text("Bitte einen I²C-Bus angeben, z. B. /dev/i2c-1.");
    return std::nullopt;
  }
  // The bus as typed, or the device before the list's explanation.
  i2c.Adapter = bus.section(u' ', 0, 0).toStdString();
  const std::string address = AddressBox->currentText().trimmed().section(u' ', 0, 0).toStdString();
  const std::optional<long> number = ParseLinkNumber(address);
  if (!number || !IsPcf8574Address(static_cast<int>(*number))) {
    error = LinkErrorText({LinkProblem::NotAnExpanderAddress, address});
    return std::nullopt;
  }
  i2c.Address = static_cast<std::uint16_t>(*number);
  if (const Pcf8574PinMap* map =
          FindPcf8574PinMap(MapBox->currentData().toString().toStdString())) {
    i2c.Wiring.Map = *map;
  }
  i2c.Wiring.SecondEnable = SecondEnableBox->currentData().toInt();
  i2c.Wiring.BacklightOn = BacklightBox->isChecked();
  i2c.Wiring.BacklightActiveLow = BacklightLowBox->isChecked();
  i2c.ReadBack = I2cReadBackBox->isChecked();
  return Checked(settings, error);
}

std::optional<LinkSettings> TLinkDialog::ChosenGpio(QString& error) const {
  LinkSettings settings;
  settings.Kind = LinkKind::Gpio;
  GpioLinkSettings& gpio = settings.Gpio;
  const QString chip = ChipEdit->text().trimmed();
  if (chip.isEmpty() || chip.contains(u':')) {
    error = Text("Bitte den GPIO-Chip angeben, z. B. gpiochip0.");
    return std::nullopt;
  }
  gpio.Chip = chip.toStdString();
  // An empty optional field: that line is not wired.
  const struct {
    QLineEdit* edit;
    const char* name;
    int& line;
    bool optional;
  } fields[] = {{RsEdit, "RS", gpio.Rs, false},
                {EEdit, "E (Controller 1)", gpio.E, false},
                {E2Edit, "E (Controller 2)", gpio.SecondEnable, true},
                {RwEdit, "R/W", gpio.Rw, true}};
  for (const auto& field : fields) {
    const std::string typed = field.edit->text().trimmed().toStdString();
    if (field.optional && typed.empty()) {
      field.line = kNoPin;
      continue;
    }
    const std::optional<long> line = ParseLinkNumber(typed);
    if (!line || *line > kMaxGpioLine) {
      error = Text(field.name) + Text(": ") + LinkErrorText({LinkProblem::LineNotANumber, typed});
      return std::nullopt;
    }
    field.line = static_cast<int>(*line);
  }
  const std::string data = DataEdit->text().remove(u' ').toStdString();
  std::optional<std::vector<int>> lines = ParseLineList(data);
  if (!lines) {
    error = LinkErrorText({LinkProblem::DataLineNotANumber, data});
    return std::nullopt;
  }
  gpio.Data = std::move(*lines);
  gpio.ReadBack = GpioReadBackBox->isChecked();
  return Checked(settings, error);
}

std::optional<LinkSettings> TLinkDialog::Checked(LinkSettings settings, QString& error) const {
  if (const std::optional<LinkError> problem = LinkSettingsProblem(settings)) {
    error = LinkErrorText(*problem);
    return std::nullopt;
  }
  settings.Simulated = simulated_ && NamesSimulatedDevice(settings);
  return settings;
}

std::optional<LinkSettings> TLinkDialog::Chosen(QString& error) const {
  switch (static_cast<LinkKind>(KindBox->currentData().toInt())) {
    case LinkKind::ParallelPort:
      return LinkSettings{};
    case LinkKind::I2c:
      return ChosenI2c(error);
    case LinkKind::Gpio:
      break;
  }
  return ChosenGpio(error);
}

void TLinkDialog::SuchenClick() {
  if (!Search) {
    return;
  }
  const std::vector<I2cAdapterScan> scans = Search();
  const QString typedBus = BusBox->currentText();
  BusBox->clear();
  AddressBox->clear();
  QStringList lines;
  for (const I2cAdapterScan& scan : scans) {
    const QString adapter = QString::fromStdString(scan.Adapter);
    BusBox->addItem(adapter);
    if (scan.OpenError != 0) {
      lines << adapter + Text(": nicht lesbar (") + AdapterScanProblemText(scan.OpenError) +
                   QStringLiteral(")");
      continue;
    }
    QStringList found;
    for (std::uint16_t address : scan.Addresses) {
      found << Hex(address);
    }
    lines << adapter + QStringLiteral(": ") +
                 (found.isEmpty() ? Text("kein Baustein") : found.join(QStringLiteral(", ")));
  }
  // The first expander found becomes the choice.
  for (const I2cAdapterScan& scan : scans) {
    if (!scan.Addresses.empty()) {
      BusBox->setCurrentIndex(BusBox->findText(QString::fromStdString(scan.Adapter)));
      for (std::uint16_t address : scan.Addresses) {
        AddressBox->addItem(Hex(address));
      }
      break;
    }
  }
  if (scans.empty()) {
    BusBox->setEditText(typedBus);
    lines << Text("Kein I²C-Bus gefunden (ist das Kernel-Modul i2c-dev geladen?).");
  }
  ShowI2cStatus(lines.join(u'\n'));
}

void TLinkDialog::ErkennenClick() {
  QString error;
  const std::optional<LinkSettings> i2c = ChosenI2c(error);
  if (!i2c) {
    ShowI2cStatus(error);
    return;
  }
  if (!DetectPinMap) {
    return;
  }
  const PinMapDetection result = DetectPinMap(*i2c);
  if (result.Map) {
    MapBox->setCurrentIndex(MapBox->findData(
        QString::fromUtf8(result.Map->Name.data(), static_cast<int>(result.Map->Name.size()))));
  }
  ShowI2cStatus(result.Message);
}

void TLinkDialog::ShowI2cStatus(const QString& text) {
  I2cStatus->setText(text);
  // A window's layout does not grow it for the lines a label wraps into;
  // the label asks for them at the width it has.
  I2cStatus->setMinimumHeight(text.isEmpty() ? 0 : I2cStatus->heightForWidth(I2cStatus->width()));
}

}  // namespace lcdbench
