// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PortDialog.h"

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <string_view>
#include <utility>

#include "bus/ParallelPortWiring.h"
#include "settings/IntegerConversion.h"
#include "ui/ButtonFocusStyle.h"
#include "ui/FittingFont.h"
#include "ui/Icons.h"
#include "ui/WindowPlacement.h"

namespace lcdbench {

// Lets the user choose a parallel port address and converts between the address, its list entry
// and its text. Fill loads settings into the controls and Chosen reads them back, starting from
// the current settings so that whatever it does not set is kept. The PortChoice stored with the
// selected list entry decides both whether Edit1 can be edited and whether its text counts. The
// constructor ends by filling in default settings, so the controls agree with each other from the
// start.
PortChoice PortChoiceFor(std::uint16_t LptAddress) {
  switch (LptAddress) {
    case lpt::kLpt1Base:
      return PortChoice::Lpt1;
    case lpt::kLpt2Base:
      return PortChoice::Lpt2;
    default:
      return PortChoice::Other;
  }
}

// Pads to four digits and then upper-cases the whole text, which leaves "$" alone: 0x3bc gives
// "$03BC".
QString PortAddressText(std::uint16_t LptAddress) {
  return QStringLiteral("$%1").arg(LptAddress, 4, 16, QLatin1Char('0')).toUpper();
}

std::optional<std::uint16_t> ConvertPortAddress(const QString& text) {
  // Non-ASCII text reaches the conversion as UTF-8 bytes and so never
  // passes for digits.
  const QByteArray bytes = text.toUtf8();
  // The view only borrows the characters, so `bytes` has to be a named variable that outlives the
  // call.
  const auto value = ConvertInteger(std::string_view(bytes.constData(), bytes.size()));
  if (!value) {
    return std::nullopt;
  }
  return LowSixteenBits(*value);
}

QString InvalidIntegerMessage(const QString& text) {
  return QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text);
}

namespace {

constexpr int kWidth = 239;
// One row more than drawn for the check box "Nach dem Senden prüfen".
constexpr int kHeight = 141;
constexpr int kMargin = 8;

// Creates a child at a fixed place; the sizes are those of the layout the
// dialog is drawn for, so no layout manager.
template <typename Widget, typename... Args>
Widget* Place(QWidget* parent, const char* name, int x, int y, Args&&... args) {
  // The parent goes last, as Qt's widget constructors take it after the text; without further
  // arguments it is the only one. The parent then owns the widget and deletes it.
  auto* widget = new Widget(std::forward<Args>(args)..., parent);
  widget->setObjectName(QLatin1String(name));
  widget->move(x, y);
  return widget;
}

}  // namespace

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TForm3"));
  setWindowTitle(QStringLiteral("Schnittstelle einstellen"));
  // CustomizeWindowHint switches off the default window decorations, so only the title bar asked
  // for here remains, without a requested close button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(kWidth, kHeight);

  Label1 = Place<QLabel>(this, "Label1", 8, 8, QStringLiteral("&Druckerschnittstelle"));
  ComboBox1 = Place<QComboBox>(this, "ComboBox1", 8, 24);
  ComboBox1->resize(129, 21);
  // Each entry carries its PortChoice as item data, so Choice and SelectChoice do not depend on
  // the position in the list.
  ComboBox1->addItem(QStringLiteral("LPT 1: (378h)"), static_cast<int>(PortChoice::Lpt1));
  ComboBox1->addItem(QStringLiteral("LPT 2: (278h)"), static_cast<int>(PortChoice::Lpt2));
  ComboBox1->addItem(QStringLiteral("andere"), static_cast<int>(PortChoice::Other));
  ComboBox1->setToolTip(QStringLiteral("Wählen Sie eine Druckerschnittstelle"));
  // The buddy makes the label's "&" shortcut move the focus to the list.
  Label1->setBuddy(ComboBox1);

  Label2 = Place<QLabel>(this, "Label2", 8, 56, QStringLiteral("&Schnittstellen-Adresse"));
  Label3 = Place<QLabel>(this, "Label3", 8, 72, QStringLiteral("(dezimal oder hex. ($378 )"));
  Edit1 = Place<QLineEdit>(this, "Edit1", 8, 88);
  Edit1->resize(129, 21);
  Edit1->setToolTip(
      QStringLiteral("Geben Sie hier die Portadresse der gewünschten Schnittstelle ein"));
  Label2->setBuddy(Edit1);
  // White while the address may be typed, the colour of a button face while
  // it is only shown; the disabled colour group carries the second.
  QPalette editPalette = Edit1->palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive}) {
    editPalette.setColor(group, QPalette::Base, Qt::white);
    editPalette.setColor(group, QPalette::Text, Qt::black);
  }
  editPalette.setColor(QPalette::Disabled, QPalette::Base,
                       palette().color(QPalette::Active, QPalette::Button));
  Edit1->setPalette(editPalette);

  CheckBox1 = Place<QCheckBox>(this, "CheckBox1", 152, 24, QStringLiteral("&Bidirektional"));
  CheckBox1->resize(81, 17);
  CheckBox1->setToolTip(
      QStringLiteral("Auswählen, wenn Sie eine ECP/EPP oder PS/2 bidirektionale "
                     "Druckerschnittstelle haben. Kann zu Problemen führen, dann abschalten."));

  // Neither Fill nor Chosen touches this box; its state is reached through the public member.
  CheckBox2 =
      Place<QCheckBox>(this, "CheckBox2", 8, 118, QStringLiteral("Nach dem Senden &prüfen"));
  CheckBox2->resize(225, 17);
  CheckBox2->setToolTip(QStringLiteral(
      "Liest nach „Text übertragen“, „Display initialisieren“ und dem Laden der eigenen Zeichen "
      "zurück, was gesendet wurde, und sagt in der Statuszeile, ob alles angekommen ist. Gilt "
      "für jede Verbindung, die zurücklesen kann („Bidirektional“, oder R/W angeschlossen)."));

  BitBtn1 = Place<QPushButton>(this, "BitBtn1", 152, 56, QStringLiteral("OK"));
  BitBtn1->resize(81, 25);
  BitBtn1->setIcon(OkButtonIcon(*style()));
  BitBtn1->setDefault(true);
  BitBtn2 = Place<QPushButton>(this, "BitBtn2", 152, 88, QStringLiteral("Abbrechen"));
  BitBtn2->resize(81, 25);
  BitBtn2->setIcon(CancelButtonIcon(*style()));
  // Esc needs nothing here: QDialog rejects on it.
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

  // Starts just below the visible area; SetNote enlarges the dialog to uncover it.
  NoteLabel = Place<QLabel>(this, "NoteLabel", kMargin, kHeight);
  NoteLabel->setWordWrap(true);
  NoteLabel->hide();

  ApplyFormFont(*this);
  ShowButtonFocus(*this);
  // Each call places its second widget after its first, so the chain has to be built from front to
  // back. By order of creation, CheckBox2 would come before the buttons.
  setTabOrder(ComboBox1, Edit1);
  setTabOrder(Edit1, CheckBox1);
  setTabOrder(CheckBox1, BitBtn1);
  setTabOrder(BitBtn1, BitBtn2);
  setTabOrder(BitBtn2, CheckBox2);

  // Connected only after the widgets exist: adding the first entry already changes the index from
  // -1 to 0, at a time when Edit1 is still null and the handler would use it.
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm3::ComboBox1Change);
  Fill(PortSettings{});
}

void TForm3::Fill(const PortSettings& settings) {
  {
    // Filling is not a choice of the user: the text below is the one shown.
    const QSignalBlocker blocker(ComboBox1);
    SelectChoice(PortChoiceFor(settings.LptAddress));
  }
  Edit1->setText(PortAddressText(settings.LptAddress));
  // With the signal blocked, ComboBox1Change did not run, so the field has to be brought in line
  // here.
  UpdateEdit1State();
  CheckBox1->setChecked(settings.LptBidir);
}

// For LPT1 and LPT2 the address comes from the constants and the text in Edit1 is ignored. Only
// "andere" converts the text, and if that fails the address of `current` stays and Error is set.
PortDialogResult TForm3::Chosen(const PortSettings& current) const {
  PortDialogResult result{current, std::nullopt};
  result.Settings.LptBidir = CheckBox1->isChecked();
  switch (Choice()) {
    case PortChoice::Lpt1:
      result.Settings.LptAddress = lpt::kLpt1Base;
      return result;
    case PortChoice::Lpt2:
      result.Settings.LptAddress = lpt::kLpt2Base;
      return result;
    case PortChoice::Other:
      break;
  }
  const QString text = Edit1->text();
  if (const auto address = ConvertPortAddress(text)) {
    result.Settings.LptAddress = *address;
  } else {
    result.Error = InvalidIntegerMessage(text);
  }
  return result;
}

void TForm3::SetNote(const QString& text) {
  NoteLabel->setText(text);
  NoteLabel->setVisible(!text.isEmpty());
  // Restores the usual size, in case an earlier note had enlarged the dialog.
  if (text.isEmpty()) {
    setFixedSize(kWidth, kHeight);
    return;
  }
  const int width = kWidth - 2 * kMargin;
  // The wrapped height depends on the text, which therefore has to be set first. The width is 239
  // - 2 * 8 = 223; a note 30 high gives a dialog height of 141 + 30 + 8 = 179.
  const int height = NoteLabel->heightForWidth(width);
  NoteLabel->setGeometry(kMargin, kHeight, width, height);
  setFixedSize(kWidth, kHeight + height + kMargin);
}

PortChoice TForm3::Choice() const {
  return static_cast<PortChoice>(ComboBox1->currentData().toInt());
}

void TForm3::ComboBox1Change() {
  switch (Choice()) {
    case PortChoice::Lpt1:
      Edit1->setText(QStringLiteral("$378"));
      break;
    case PortChoice::Lpt2:
      Edit1->setText(QStringLiteral("$278"));
      break;
    // The text stays as it is, so the address shown last becomes the starting point for typing
    // another.
    case PortChoice::Other:
      break;
  }
  UpdateEdit1State();
}

void TForm3::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous event comes from the window system, for instance when the window is restored;
  // centring then would undo a move made by the user.
  if (event->spontaneous()) {
    return;
  }
  // The centre of the desktop, not of the main window.
  CentreOnDesktop(*this);
}

void TForm3::SelectChoice(PortChoice choice) {
  ComboBox1->setCurrentIndex(ComboBox1->findData(static_cast<int>(choice)));
}

// Disabling the field also switches it to the disabled colours set in the constructor.
void TForm3::UpdateEdit1State() {
  Edit1->setEnabled(Choice() == PortChoice::Other);
}

}  // namespace lcdbench
