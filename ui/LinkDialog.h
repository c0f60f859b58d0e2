// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog "Verbindung einstellen": which link reaches the module - the
// parallel port (whose own dialog stays as it is), an I2C backpack or GPIO
// lines - and that link's settings, with "Suchen" for the i2c-dev buses and
// the expanders that answer, and "Pin-Belegung erkennen". It edits a copy;
// the main window applies the result after OK.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bus/LinkSettings.h"
#include "bus/i2c/Pcf8574Scan.h"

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
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;

 private:
  // The answer of "Suchen" or "Pin-Belegung erkennen", the dialog grown to
  // show all its lines.
  void ShowI2cStatus(const QString& text);
  void ShowPage();
  std::optional<LinkSettings> ChosenI2c(QString& error) const;
  std::optional<LinkSettings> ChosenGpio(QString& error) const;
  // The one check every link's settings pass, worded.
  std::optional<LinkSettings> Checked(LinkSettings settings, QString& error) const;

  // The dialog was filled with a simulated link: it stays one while its
  // device is the simulated one.
  bool simulated_ = false;
};

}  // namespace lcdbench
