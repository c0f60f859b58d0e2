// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LinkDialog.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "bus/HexText.h"
#include "bus/LinkText.h"
#include "bus/i2c/Pcf8574Lines.h"
#include "ui/AccessFailureText.h"
#include "ui/ButtonFocusStyle.h"
#include "ui/Icons.h"
#include "ui/LinkFieldText.h"
#include "ui/LinkProblemText.h"
#include "ui/Utf8Text.h"

namespace lcdbench {
namespace {

// Lets the user choose how the display is connected and edit the settings of that link, with one
// stacked page per kind. Fill puts settings into the widgets, the Chosen functions read them back,
// and accept closes the dialog only if they are valid. entry_ is the entry the pages were last set
// up for, and i2cFilled_ and gpioFilled_ tell which pages already hold a link, so that
// EntryChanged fills a page with defaults just once. One field at a time can be marked as faulty,
// and ClearProblem undoes the mark. Search and DetectPinMap are callbacks that are used if they
// are set.
QString Hex(std::uint16_t address) {
  return QString::fromStdString(HexText(address));
}

// The data pins appear as a range from the first to the last, which describes a map whose D4 to D7
// lie on consecutive pins.
QString PinList(const Pcf8574PinMap& map) {
  return Text("RS P%1, R/W P%2, E P%3, Licht P%4, D4-D7 P%5-P%6")
      .arg(map.Rs)
      .arg(map.Rw)
      .arg(map.E)
      .arg(map.Backlight)
      .arg(map.Data[0])
      .arg(map.Data[3]);
}

// A line that is not connected becomes an empty field, the same form in which the tooltips ask the
// user to enter it.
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

// The ampersand in the text makes a shortcut, and setBuddy sends its focus to the field. The
// letters have to differ among the widgets visible together.
QLabel* Buddy(const char* text, QWidget* buddy) {
  auto* label = new QLabel(Text(text));
  label->setBuddy(buddy);
  return label;
}

// The length is passed along, so the name need not end in a NUL. The result is also the key stored
// with each MapBox item and looked up again by FindPcf8574PinMap.
QString MapName(const Pcf8574PinMap& map) {
  return QString::fromUtf8(map.Name.data(), static_cast<int>(map.Name.size()));
}

using Entry = TLinkDialog::Entry;

// Drops the difference between real and simulated, so both entries of a kind share a page. There
// is no default label, which lets a compiler warn here when an entry is added.
LinkKind KindOf(Entry entry) {
  switch (entry) {
    case Entry::I2c:
    case Entry::SimulatedI2c:
      return LinkKind::I2c;
    case Entry::Gpio:
    case Entry::SimulatedGpio:
      return LinkKind::Gpio;
    case Entry::ParallelPort:
      break;
  }
  return LinkKind::ParallelPort;
}

bool Simulated(Entry entry) {
  return entry == Entry::SimulatedI2c || entry == Entry::SimulatedGpio;
}

// The reverse of KindOf and Simulated taken together. For the parallel port the Simulated flag is
// ignored, as there is no simulated entry for it.
Entry EntryOf(const LinkSettings& settings) {
  switch (settings.Kind) {
    case LinkKind::I2c:
      return settings.Simulated ? Entry::SimulatedI2c : Entry::I2c;
    case LinkKind::Gpio:
      return settings.Simulated ? Entry::SimulatedGpio : Entry::Gpio;
    case LinkKind::ParallelPort:
      break;
  }
  return Entry::ParallelPort;
}

// The page of each kind, in the stack's order.
int PageOf(LinkKind kind) {
  switch (kind) {
    case LinkKind::I2c:
      return 1;
    case LinkKind::Gpio:
      return 2;
    case LinkKind::ParallelPort:
      break;
  }
  return 0;
}

// A marked field: its background in a light warning red, which every
// style paints for an entry field.
void Mark(QWidget& field) {
  QPalette palette = field.palette();
  palette.setColor(QPalette::Base, QColor(0xFF, 0xE0, 0xE0));
  palette.setColor(QPalette::Text, QColor(0x60, 0x00, 0x00));
  // This replaces the field's own palette, so the caller must have copied the old one to be able
  // to take the mark away again.
  field.setPalette(palette);
}

}  // namespace

TLinkDialog::TLinkDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TLinkDialog"));
  setWindowTitle(Text("Verbindung einstellen"));
  // CustomizeWindowHint switches off the default title bar buttons, leaving the title.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  KindBox = new QComboBox;
  // Each item carries its Entry as data, and the code finds items by that, not by position; the
  // order of the list can change freely.
  KindBox->addItem(Text("Druckerschnittstelle"), static_cast<int>(Entry::ParallelPort));
  KindBox->addItem(Text("I²C-Modul (PCF8574)"), static_cast<int>(Entry::I2c));
  KindBox->addItem(Text("GPIO-Leitungen"), static_cast<int>(Entry::Gpio));
  // The simulated module behind a simulated expander or chip: every command
  // can be tried over these links without hardware.
  KindBox->addItem(Text("Simulierte Anzeige (I²C-Modul)"), static_cast<int>(Entry::SimulatedI2c));
  KindBox->addItem(Text("Simulierte Anzeige (GPIO-Leitungen)"),
                   static_cast<int>(Entry::SimulatedGpio));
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
    // The item's data is the bare map name, since the visible text has the pins added and would
    // not be found as a key.
    MapBox->addItem(MapName(map) + QStringLiteral(" (") + PinList(map) + QStringLiteral(")"),
                    MapName(map));
  }
  SecondEnableBox = new QComboBox;
  SecondEnableBox->setToolTip(
      Text("Für Module mit zwei Controllern (27x4, 40x4): der Anschluss des zweiten E"));
  BacklightBox = new QCheckBox(Text("&Hintergrundbeleuchtung an"));
  BacklightLowBox = new QCheckBox(Text("Beleuchtung &low-aktiv"));
  // From here on these boxes are set and read through their ConditionalCheck and not directly:
  // UpdateConditions tells it whether the box applies, and ChosenI2c asks it for the choice.
  backlight_ = std::make_unique<ConditionalCheck>(*BacklightBox);
  backlightLow_ = std::make_unique<ConditionalCheck>(*BacklightLowBox);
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
  gpioReadBack_ = std::make_unique<ConditionalCheck>(*GpioReadBackBox);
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
  // PageOf relies on this order: 0 is the parallel port, 1 the I²C module, 2 the GPIO lines.
  Pages->addWidget(parallelPage);
  Pages->addWidget(i2cPage);
  Pages->addWidget(gpioPage);

  ProblemLabel = new QLabel;
  ProblemLabel->setObjectName(QStringLiteral("ProblemLabel"));
  ProblemLabel->setWordWrap(true);
  QPalette warning = ProblemLabel->palette();
  warning.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
  ProblemLabel->setPalette(warning);
  // A hidden widget takes no room in the layout; SayProblem shows the label as soon as it has a
  // text.
  ProblemLabel->hide();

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
  layout->addWidget(ProblemLabel);
  layout->addLayout(buttons);

  connect(KindBox, &QComboBox::currentIndexChanged, this, &TLinkDialog::EntryChanged);
  connect(SuchenButton, &QPushButton::clicked, this, &TLinkDialog::SuchenClick);
  connect(ErkennenButton, &QPushButton::clicked, this, &TLinkDialog::ErkennenClick);
  // accept is virtual, so this runs the override with its checks although the pointer names
  // QDialog.
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // Another map leaves other pins free, so the list is rebuilt. The pin chosen so far is read
  // before the list is cleared and is kept if the new map allows it.
  connect(MapBox, &QComboBox::currentIndexChanged, this,
          [this] { ListSecondEnablePins(SecondEnableBox->currentData().toInt()); });
  connect(SecondEnableBox, &QComboBox::currentIndexChanged, this, &TLinkDialog::UpdateConditions);
  // textChanged also fires for text set by the program, so FillGpio brings the read-back box up to
  // date through it as well.
  connect(RwEdit, &QLineEdit::textChanged, this, &TLinkDialog::UpdateConditions);
  // Whatever is changed next, the last reason may no longer hold.
  for (QLineEdit* edit : {ChipEdit, RsEdit, EEdit, E2Edit, RwEdit, DataEdit}) {
    connect(edit, &QLineEdit::textEdited, this, &TLinkDialog::ClearProblem);
  }
  // Unlike textEdited above, editTextChanged also fires when the program sets the text, so filling
  // or searching takes away an old problem too.
  for (QComboBox* box : {BusBox, AddressBox}) {
    connect(box, &QComboBox::editTextChanged, this, &TLinkDialog::ClearProblem);
  }
  connect(SecondEnableBox, &QComboBox::activated, this, &TLinkDialog::ClearProblem);
  ShowButtonFocus(*this);
  // This has to stay last: Fill uses the widgets, the ConditionalCheck objects and the connections
  // made above.
  Fill(LinkSettings{});
}

TLinkDialog::Entry TLinkDialog::CurrentEntry() const {
  // Reads what the box shows now. While EntryChanged starts, this is already the new entry and
  // entry_ still the old one.
  return static_cast<Entry>(KindBox->currentData().toInt());
}

void TLinkDialog::ShowPage() {
  Pages->setCurrentIndex(PageOf(KindOf(CurrentEntry())));
}

void TLinkDialog::EntryChanged() {
  // The old entry is needed further down to tell which device field held a real name, so it is
  // saved before entry_ is overwritten.
  const Entry before = entry_;
  entry_ = CurrentEntry();
  ClearProblem();
  // The real device typed so far, for when a real link is chosen again.
  if (before == Entry::I2c) {
    realBus_ = BusBox->currentText();
  } else if (before == Entry::Gpio) {
    realChip_ = ChipEdit->text();
  }
  // A page that shows no link yet takes the defaults of the entry.
  if (KindOf(entry_) == LinkKind::I2c && !i2cFilled_) {
    // FillI2c sets the flag, so the defaults come in once after each Fill. Later switches between
    // the real and the simulated entry keep the address and wiring typed on the shared page.
    FillI2c(Simulated(entry_) ? SimulatedI2cLink().I2c : I2cLinkSettings{});
  }
  if (KindOf(entry_) == LinkKind::Gpio && !gpioFilled_) {
    FillGpio(Simulated(entry_) ? SimulatedGpioLink(false).Gpio : GpioLinkSettings{});
  }
  // The simulated device is the only one a simulated link has.
  const bool simulated = Simulated(entry_);
  BusBox->setEnabled(!simulated);
  ChipEdit->setEnabled(!simulated);
  if (entry_ == Entry::SimulatedI2c) {
    BusBox->clear();
    BusBox->setEditText(QString::fromStdString(SimulatedI2cLink().I2c.Adapter));
  } else if (entry_ == Entry::I2c && before == Entry::SimulatedI2c) {
    BusBox->clear();
    BusBox->setEditText(realBus_);
  }
  if (entry_ == Entry::SimulatedGpio) {
    ChipEdit->setText(QString::fromStdString(SimulatedGpioLink(false).Gpio.Chip));
  } else if (entry_ == Entry::Gpio && before == Entry::SimulatedGpio) {
    ChipEdit->setText(realChip_);
  }
  ShowPage();
}

void TLinkDialog::FillI2c(const I2cLinkSettings& i2c) {
  i2cFilled_ = true;
  BusBox->clear();
  BusBox->setEditText(QString::fromStdString(i2c.Adapter));
  // Takes out the addresses an earlier search listed, which may belong to another bus.
  AddressBox->clear();
  AddressBox->setEditText(Hex(i2c.Address));
  {
    // The second E's pin is listed for the map it belongs to.
    const QSignalBlocker quiet(MapBox);
    MapBox->setCurrentIndex(MapBox->findData(MapName(i2c.Wiring.Map)));
  }
  ListSecondEnablePins(i2c.Wiring.SecondEnable);
  // ListSecondEnablePins has just run UpdateConditions with the previous choices. The boxes are
  // therefore made to apply again before the new choices go in, and the UpdateConditions below
  // judges them afresh.
  backlight_->SetApplies(true);
  backlightLow_->SetApplies(true);
  backlight_->SetChoice(i2c.Wiring.BacklightOn);
  backlightLow_->SetChoice(i2c.Wiring.BacklightActiveLow);
  I2cReadBackBox->setChecked(i2c.ReadBack);
  UpdateConditions();
  ShowI2cStatus(QString());
}

void TLinkDialog::FillGpio(const GpioLinkSettings& gpio) {
  gpioFilled_ = true;
  ChipEdit->setText(QString::fromStdString(gpio.Chip));
  RsEdit->setText(LineText(gpio.Rs));
  EEdit->setText(LineText(gpio.E));
  E2Edit->setText(LineText(gpio.SecondEnable));
  // The choice goes in while the box applies; whether it really does depends on the R/W field,
  // which is set afterwards.
  gpioReadBack_->SetApplies(true);
  gpioReadBack_->SetChoice(gpio.ReadBack);
  RwEdit->setText(LineText(gpio.Rw));
  DataEdit->setText(DataText(gpio.Data));
  // setText sends no signal when the text stays the same, so the condition is worked out here in
  // any case.
  UpdateConditions();
}

void TLinkDialog::Fill(const LinkSettings& settings) {
  ClearProblem();
  i2cFilled_ = false;
  gpioFilled_ = false;
  // The pages of the other kinds stay unfilled until their entry is chosen.
  {
    // With its signal let through, EntryChanged would treat this as a switch by the user: it would
    // store the old device name and fill a page with defaults. entry_ is set by hand below
    // instead.
    const QSignalBlocker quiet(KindBox);
    KindBox->setCurrentIndex(KindBox->findData(static_cast<int>(EntryOf(settings))));
  }
  entry_ = CurrentEntry();
  // Both start from the defaults and are replaced just by a link that is not simulated, so the
  // name of a simulated device is not kept as a real one.
  realBus_ = QString::fromStdString(I2cLinkSettings{}.Adapter);
  realChip_ = QString::fromStdString(GpioLinkSettings{}.Chip);
  switch (settings.Kind) {
    case LinkKind::I2c:
      FillI2c(settings.I2c);
      if (!settings.Simulated) {
        realBus_ = QString::fromStdString(settings.I2c.Adapter);
      }
      break;
    case LinkKind::Gpio:
      FillGpio(settings.Gpio);
      if (!settings.Simulated) {
        realChip_ = QString::fromStdString(settings.Gpio.Chip);
      }
      break;
    case LinkKind::ParallelPort:
      break;
  }
  // EntryChanged was kept from running, so the fields are locked or opened here by the same rule:
  // a simulated link has a fixed device.
  BusBox->setEnabled(entry_ != Entry::SimulatedI2c);
  ChipEdit->setEnabled(entry_ != Entry::SimulatedGpio);
  ShowPage();
}

void TLinkDialog::ListSecondEnablePins(int selected) {
  const Pcf8574PinMap* map = FindPcf8574PinMap(MapBox->currentData().toString().toStdString());
  // With no known map selected, the first known one serves as the base for the list; this needs at
  // least one known map.
  const Pcf8574PinMap& current = map != nullptr ? *map : KnownPcf8574PinMaps().front();
  const std::vector<int> free = FreeExpanderPins(current);
  // A second E that the new map does not leave free moves to a pin it does,
  // the backlight's first: every known map leaves only that one.
  if (selected != kNoPin && std::find(free.begin(), free.end(), selected) == free.end()) {
    // For example, if `selected` is 7 and the new map leaves just its backlight pin 3 free,
    // `selected` becomes 3. With no free pin at all it becomes kNoPin, which is the entry
    // "keines".
    selected = std::find(free.begin(), free.end(), current.Backlight) != free.end()
                   ? current.Backlight
                   : (free.empty() ? kNoPin : free.front());
  }
  {
    // Clearing and refilling changes the current index several times, and each change would run
    // UpdateConditions on a half-built list. One call after the block does it instead.
    const QSignalBlocker quiet(SecondEnableBox);
    SecondEnableBox->clear();
    SecondEnableBox->addItem(Text("keines"), kNoPin);
    for (int pin : free) {
      // The backlight's pin carries the second E instead: said where it is chosen.
      SecondEnableBox->addItem(pin == current.Backlight
                                   ? Text("P%1 (statt der Beleuchtung)").arg(pin)
                                   : Text("P%1").arg(pin),
                               pin);
    }
    // findData gives -1 for a value that is not listed; max turns that into index 0, the entry
    // "keines".
    SecondEnableBox->setCurrentIndex(std::max(0, SecondEnableBox->findData(selected)));
  }
  UpdateConditions();
}

void TLinkDialog::UpdateConditions() {
  const Pcf8574PinMap* map = FindPcf8574PinMap(MapBox->currentData().toString().toStdString());
  const int backlightPin = map != nullptr ? map->Backlight : kNoPin;
  // One expander pin cannot do both jobs. With the backlight on P3 and the second E on P3 this is
  // false, and both backlight boxes stop applying, with `taken` as the reason.
  const bool backlightFree = SecondEnableBox->currentData().toInt() != backlightPin;
  const QString taken =
      Text("P%1 trägt das zweite E; eine Beleuchtung an diesem Anschluss lässt sich nicht schalten")
          .arg(backlightPin);
  backlight_->SetApplies(backlightFree, taken);
  backlightLow_->SetApplies(backlightFree, taken);
  // The text is trimmed first, so a field holding just spaces counts as empty.
  gpioReadBack_->SetApplies(
      !RwEdit->text().trimmed().isEmpty(),
      Text("Nur mit einer R/W-Leitung: ohne sie kann das Busy-Flag nicht gelesen werden"));
}

// Hands the raw field texts to ReadI2cFields, which does the parsing. `problem` is written only
// when nothing is returned, and then names the field at fault.
std::optional<LinkSettings> TLinkDialog::ChosenI2c(LinkFieldProblem& problem) const {
  I2cFields fields;
  fields.Bus = BusBox->currentText().toStdString();
  fields.Address = AddressBox->currentText().toStdString();
  // If the lookup finds no map, the wiring keeps the default map of I2cFields.
  if (const Pcf8574PinMap* map =
          FindPcf8574PinMap(MapBox->currentData().toString().toStdString())) {
    fields.Wiring.Map = *map;
  }
  fields.Wiring.SecondEnable = SecondEnableBox->currentData().toInt();
  fields.Wiring.BacklightOn = backlight_->Choice();
  fields.Wiring.BacklightActiveLow = backlightLow_->Choice();
  fields.ReadBack = I2cReadBackBox->isChecked();
  LinkFieldsRead read = ReadI2cFields(fields);
  if (!read.Settings) {
    problem = read.Problem;
    return std::nullopt;
  }
  // The fields say nothing about simulation, so the flag comes from the chosen entry. Without it a
  // simulated link would be returned as a real one.
  read.Settings->Simulated = entry_ == Entry::SimulatedI2c;
  return read.Settings;
}

// Works like ChosenI2c with the GPIO fields; the line numbers stay text up to ReadGpioFields,
// which can therefore report the field that does not parse.
std::optional<LinkSettings> TLinkDialog::ChosenGpio(LinkFieldProblem& problem) const {
  GpioFields fields;
  fields.Chip = ChipEdit->text().toStdString();
  fields.Rs = RsEdit->text().toStdString();
  fields.Enable = EEdit->text().toStdString();
  fields.SecondEnable = E2Edit->text().toStdString();
  fields.ReadWrite = RwEdit->text().toStdString();
  fields.Data = DataEdit->text().toStdString();
  fields.ReadBack = gpioReadBack_->Choice();
  LinkFieldsRead read = ReadGpioFields(fields);
  if (!read.Settings) {
    problem = read.Problem;
    return std::nullopt;
  }
  read.Settings->Simulated = entry_ == Entry::SimulatedGpio;
  return read.Settings;
}

std::optional<LinkSettings> TLinkDialog::Chosen(LinkFieldProblem& problem) const {
  switch (KindOf(entry_)) {
    case LinkKind::ParallelPort:
      // The parallel port has no fields in this dialog, so default settings are returned and this
      // case cannot fail.
      return LinkSettings{};
    case LinkKind::I2c:
      return ChosenI2c(problem);
    case LinkKind::Gpio:
      break;
  }
  return ChosenGpio(problem);
}

// Goes further than the overload with a LinkFieldProblem: settings whose fields all read well can
// still be refused as a whole. It returns a message and not a field, and sets `error` only on
// failure.
std::optional<LinkSettings> TLinkDialog::Chosen(QString& error) const {
  LinkFieldProblem problem;
  std::optional<LinkSettings> settings = Chosen(problem);
  if (!settings) {
    error = LinkFieldProblemText(problem);
    return std::nullopt;
  }
  // The fields read, the one validator of every link's settings has the
  // last word.
  if (const std::optional<LinkError> invalid = LinkSettingsProblem(*settings)) {
    error = LinkErrorText(*invalid);
    return std::nullopt;
  }
  return settings;
}

void TLinkDialog::accept() {
  LinkFieldProblem problem;
  // The argument type picks the overload. The first pass knows the field to mark; the second,
  // below, repeats the reading and adds the check of the settings as a whole.
  if (!Chosen(problem)) {
    ShowProblem(problem);
    return;
  }
  QString error;
  if (!Chosen(error)) {
    // Not one field's fault: said without a mark.
    ClearProblem();
    SayProblem(error);
    return;
  }
  ClearProblem();
  // Reached only with valid settings; the base class then closes the dialog with the result
  // Accepted.
  QDialog::accept();
}

QWidget* TLinkDialog::FieldWidget(LinkField field) const {
  switch (field) {
    case LinkField::Bus:
      return BusBox;
    case LinkField::Address:
      return AddressBox;
    case LinkField::SecondEnable:
      return SecondEnableBox;
    case LinkField::Chip:
      return ChipEdit;
    case LinkField::Rs:
      return RsEdit;
    case LinkField::Enable:
      return EEdit;
    case LinkField::SecondEnableLine:
      return E2Edit;
    case LinkField::ReadWrite:
      return RwEdit;
    case LinkField::DataLines:
      break;
  }
  return DataEdit;
}

void TLinkDialog::ShowProblem(const LinkFieldProblem& problem) {
  // The old mark must go before the palette is copied. If the same field were still marked,
  // unmarked_ would receive the warning colours and the mark could not be removed any more.
  ClearProblem();
  QWidget* field = FieldWidget(problem.Field);
  marked_ = field;
  unmarked_ = field->palette();
  Mark(*field);
  SayProblem(LinkFieldProblemText(problem));
  // Straight into the field, its text ready to be typed over.
  field->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(field)) {
    // A combo box without a line edit, such as SecondEnableBox, matches neither branch and just
    // gets the focus.
    edit->selectAll();
  } else if (auto* box = qobject_cast<QComboBox*>(field); box != nullptr && box->lineEdit()) {
    box->lineEdit()->selectAll();
  }
}

void TLinkDialog::ClearProblem() {
  if (marked_ != nullptr) {
    marked_->setPalette(unmarked_);
    marked_ = nullptr;
  }
  // This function runs on every keystroke in the connected fields, so the label is left alone when
  // it has nothing to take back.
  if (!ProblemLabel->text().isEmpty()) {
    SayProblem(QString());
  }
}

void TLinkDialog::SuchenClick() {
  ClearProblem();
  if (entry_ == Entry::SimulatedI2c) {
    // Nothing to scan: the simulated expander is made with the link, at the
    // address chosen, on the one simulated bus.
    const QString address = AddressBox->currentText().trimmed().section(u' ', 0, 0);
    const std::optional<long> number = ParseLinkNumber(address.toStdString());
    // "0x27" is a PCF8574 address and is kept; a number outside the expander's ranges, or a text
    // that is no number, gives way to the simulated link's default address.
    const std::uint16_t at = number && IsPcf8574Address(static_cast<int>(*number))
                                 ? static_cast<std::uint16_t>(*number)
                                 : SimulatedI2cLink().I2c.Address;
    AddressBox->clear();
    AddressBox->addItem(Hex(at));
    ShowI2cStatus(BusBox->currentText() + QStringLiteral(": ") + Hex(at) +
                  Text(" - die simulierte Anzeige (sie antwortet an jeder Adresse eines PCF8574, "
                       "die Sie wählen)"));
    return;
  }
  if (!Search) {
    return;
  }
  const std::vector<I2cAdapterScan> scans = Search();
  // Saved before the box is cleared, because a search that finds no bus at all puts it back.
  const QString typedBus = BusBox->currentText();
  BusBox->clear();
  AddressBox->clear();
  QStringList lines;
  for (const I2cAdapterScan& scan : scans) {
    const QString adapter = QString::fromStdString(scan.Adapter);
    // A bus is listed even if it could not be opened, so it can still be chosen; the status text
    // says what was wrong with it.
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
      // With nothing on the first bus and 0x27 on the second, the second bus is selected and 0x27
      // listed. The loop stops there, so the address list holds the finds of one bus only.
      BusBox->setCurrentIndex(BusBox->findText(QString::fromStdString(scan.Adapter)));
      for (std::uint16_t address : scan.Addresses) {
        AddressBox->addItem(Hex(address));
      }
      break;
    }
  }
  if (scans.empty()) {
    BusBox->setEditText(typedBus);
    lines << Text(
        "Kein I²C-Bus gefunden (ist das Kernel-Modul i2c-dev geladen?). Ohne Hardware: "
        "„Simulierte Anzeige (I²C-Modul)“ unter „Verbindung“.");
  }
  ShowI2cStatus(lines.join(u'\n'));
}

void TLinkDialog::ErkennenClick() {
  LinkFieldProblem problem;
  const std::optional<LinkSettings> i2c = ChosenI2c(problem);
  if (!i2c) {
    // The result of an earlier detection would otherwise remain beside the new problem.
    ShowI2cStatus(QString());
    ShowProblem(problem);
    return;
  }
  ClearProblem();
  if (!DetectPinMap) {
    return;
  }
  // The detection gets the settings as they stand in the fields, so bus and address must be right
  // before it can find anything.
  const PinMapDetection result = DetectPinMap(*i2c);
  if (result.Map) {
    // The index change runs the handler connected to MapBox, which lists the free pins of the new
    // map and may move the second E.
    MapBox->setCurrentIndex(MapBox->findData(MapName(*result.Map)));
  }
  ShowI2cStatus(result.Message);
}

void TLinkDialog::ShowI2cStatus(const QString& text) {
  ShowWrapped(*I2cStatus, text, I2cStatus->width());
}

void TLinkDialog::SayProblem(const QString& text) {
  // An empty text hides the label, which is how ClearProblem takes a message back.
  ProblemLabel->setVisible(!text.isEmpty());
  // As wide as the page above it.
  ShowWrapped(*ProblemLabel, text, Pages->width());
}

void TLinkDialog::ShowWrapped(QLabel& label, const QString& text, int width) {
  // The text has to be set first, since heightForWidth measures what the label holds. An empty
  // text resets the minimum height and gives the room back.
  label.setText(text);
  // A window's layout does not grow it for the lines a label wraps into;
  // the label asks for them at the width it has.
  label.setMinimumHeight(text.isEmpty() ? 0 : label.heightForWidth(width));
}

}  // namespace lcdbench
