// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog "Verbindung einstellen": which link reaches the module - the
// parallel port (whose own dialog stays as it is), an I2C backpack or GPIO
// lines - and that link's settings, with "Suchen" for the i2c-dev buses and
// the expanders that answer, and "Pin-Belegung erkennen". It edits a copy;
// the main window applies the result after OK.
#pragma once

#include <QDialog>
#include <QPalette>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bus/LinkSettings.h"
#include "bus/i2c/Pcf8574Scan.h"
#include "ui/ConditionalCheck.h"
#include "ui/LinkDialogFields.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace lcdbench {

// A pin map found, or why none was.
struct PinMapDetection {
  std::optional<Pcf8574PinMap> Map;
  QString Message;
};

class TLinkDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TLinkDialog(QWidget* parent = nullptr);

  // --- seams, set by the main window ---
  std::function<std::vector<I2cAdapterScan>()> Search;
  // Runs the detection on the expander of these settings.
  std::function<PinMapDetection(const LinkSettings&)> DetectPinMap;

  void Fill(const LinkSettings& settings);
  // The settings shown, or the German reason why a field does not fit.
  std::optional<LinkSettings> Chosen(QString& error) const;

  void SuchenClick();
  void ErkennenClick();
  // OK: closes only when every field fits; otherwise the dialog stays, the
  // field is marked and the reason shown below the page.
  void accept() override;
  // The field marked as not fitting; nullptr when none is.
  QWidget* MarkedField() const { return marked_; }

  QComboBox* KindBox = nullptr;
  QStackedWidget* Pages = nullptr;
  QComboBox* BusBox = nullptr;
  QComboBox* AddressBox = nullptr;
  QPushButton* SuchenButton = nullptr;
  QComboBox* MapBox = nullptr;
  QComboBox* SecondEnableBox = nullptr;
  QCheckBox* BacklightBox = nullptr;
  QCheckBox* BacklightLowBox = nullptr;
  QCheckBox* I2cReadBackBox = nullptr;
  QPushButton* ErkennenButton = nullptr;
  QLabel* I2cStatus = nullptr;
  QLineEdit* ChipEdit = nullptr;
  QLineEdit* RsEdit = nullptr;
  QLineEdit* EEdit = nullptr;
  QLineEdit* E2Edit = nullptr;
  QLineEdit* RwEdit = nullptr;
  QLineEdit* DataEdit = nullptr;
  QCheckBox* GpioReadBackBox = nullptr;
  QLabel* ProblemLabel = nullptr;  // why OK did not close the dialog
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;

  // The entries of "Verbindung": a kind of link, real or simulated.
  enum class Entry { ParallelPort, I2c, Gpio, SimulatedI2c, SimulatedGpio };
  Entry CurrentEntry() const;

 private:
  // The answer of "Suchen" or "Pin-Belegung erkennen", the dialog grown to
  // show all its lines.
  void ShowI2cStatus(const QString& text);
  // A label's text, the label grown for every line it wraps into at `width`.
  static void ShowWrapped(QLabel& label, const QString& text, int width);
  // Below the page: why OK did not close the dialog; empty: nothing.
  void SayProblem(const QString& text);
  void EntryChanged();
  void ShowPage();
  // The page of a kind holds that kind's settings; a page not filled from
  // the link in use takes the defaults of the entry chosen first.
  void FillI2c(const I2cLinkSettings& i2c);
  void FillGpio(const GpioLinkSettings& gpio);
  // The second E's list: "keines" and the pins the map leaves free.
  void ListSecondEnablePins(int selected);
  // The check boxes that only apply with another setting.
  void UpdateConditions();
  std::optional<LinkSettings> ChosenI2c(LinkFieldProblem& problem) const;
  std::optional<LinkSettings> ChosenGpio(LinkFieldProblem& problem) const;
  std::optional<LinkSettings> Chosen(LinkFieldProblem& problem) const;
  QWidget* FieldWidget(LinkField field) const;
  void ShowProblem(const LinkFieldProblem& problem);
  void ClearProblem();

  std::unique_ptr<ConditionalCheck> backlight_;
  std::unique_ptr<ConditionalCheck> backlightLow_;
  std::unique_ptr<ConditionalCheck> gpioReadBack_;
  // The devices of the real links, kept while a simulated one is chosen.
  QString realBus_;
  QString realChip_;
  Entry entry_ = Entry::ParallelPort;
  bool i2cFilled_ = false;
  bool gpioFilled_ = false;
  QWidget* marked_ = nullptr;
  QPalette unmarked_;
};

}  // namespace lcdbench
