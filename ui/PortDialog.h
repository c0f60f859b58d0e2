// SPDX-License-Identifier: GPL-3.0-or-later
// The port settings dialog: LPT1, LPT2 or any address, and whether the port
// reads back (busy-flag wait). The main window fills it, shows it modally
// and, after OK, applies it.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <optional>

#include "bus/lpt/PortSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace lcdbench {

// What the dialog hands back after OK.
struct PortDialogResult {
  PortSettings Settings;
  // The message for a typed address that is not an integer.
  std::optional<QString> Error;
};

// The entries of ComboBox1, in list order.
enum class PortChoice { Lpt1, Lpt2, Other };

// The entry that shows LptAddress: LPT1 and LPT2 by their address, any other
// address as "andere".
PortChoice PortChoiceFor(std::uint16_t LptAddress);
// "$" and four upper-case hex digits, e.g. "$0378".
QString PortAddressText(std::uint16_t LptAddress);
// A typed address: the integer conversion of the settings file, low 16 bits
// kept (so -1 is 0xFFFF). No value for text that is not an integer.
std::optional<std::uint16_t> ConvertPortAddress(const QString& text);
// The message for a typed address that is not an integer.
QString InvalidIntegerMessage(const QString& text);

class TForm3 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm3(QWidget* parent = nullptr);

  // Selection, address text, field state and check box from the settings.
  void Fill(const PortSettings& settings);
  // After OK: the settings chosen, for the main window to apply. A typed
  // address that does not convert keeps the address of `current` and gives
  // the message for the user; LptBidir is taken either way.
  PortDialogResult Chosen(const PortSettings& current) const;

  // A note under the controls, for a port dialog opened while another link
  // is in use (its settings then wait for the parallel port); empty: none,
  // and the dialog has its usual size.
  void SetNote(const QString& text);

  // The entry selected in ComboBox1.
  PortChoice Choice() const;
  // A new choice in the list: LPT1 and LPT2 put their address into Edit1,
  // which only "andere" lets the user edit.
  void ComboBox1Change();

  QLabel* Label1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  // "Nach dem Senden prüfen": below the others, last in the tab order.
  QCheckBox* CheckBox2 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QLabel* NoteLabel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SelectChoice(PortChoice choice);
  void UpdateEdit1State();
};

}  // namespace lcdbench
