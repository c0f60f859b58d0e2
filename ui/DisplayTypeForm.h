// SPDX-License-Identifier: GPL-3.0-or-later
// The display-type editor: name, geometry, a usual layout or the user's own
// tables, the function-set byte and the eight texts of one profile, with
// the "Positionen" pattern of the tables on a preview glass. It edits a copy;
// the main window saves the result.
#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/DisplayProfile.h"
#include "display/ModuleLayouts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;

namespace lcdbench {

class LcdView;
class SimulatedModule;
class PatternPreview;

// What "Neuer Displaytyp..." starts from: the usual 16x2 module, no name,
// no texts.
DisplayProfile NewDisplayTypeProfile();

class TDisplayTypeForm : public QDialog {
  Q_OBJECT

 public:
  explicit TDisplayTypeForm(QWidget* parent = nullptr);
  ~TDisplayTypeForm() override;

  // `profile` to edit; `displayTypes` the names in the menu, which a new
  // name must not repeat. A new profile has no own name.
  void Fill(const DisplayProfile& profile, const std::vector<std::string>& displayTypes,
            bool isNew);
  // The profile as edited.
  DisplayProfile Result() const;

  // OK: the checks; the dialog closes only when they pass or the user keeps
  // an address outside the controller's map.
  void accept() override;

  // --- seams, as the main window's ---
  using MessageFunction = std::function<QMessageBox::StandardButton(
      QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons)>;
  MessageFunction ShowMessage;
  // "Auf dem Display zeigen": the pattern of these tables on the module in
  // use.
  std::function<void(const DisplayProfile&)> ShowOnDisplay;

  // The layout chosen in LayoutBox.
  ModuleLayout Layout() const;
  // Controllers chosen in ControllersBox: 1 or 2.
  int Controllers() const;
  // The module behind the preview glass.
  const SimulatedModule& PreviewModule() const;

  QLabel* NameLabel = nullptr;
  QLineEdit* NameEdit = nullptr;
  QLabel* LayoutLabel = nullptr;
  QComboBox* LayoutBox = nullptr;
  QLabel* ColumnsLabel = nullptr;
  QSpinBox* ColumnsSpin = nullptr;
  QLabel* RowsLabel = nullptr;
  QSpinBox* RowsSpin = nullptr;
  QLabel* ControllersLabel = nullptr;
  QComboBox* ControllersBox = nullptr;
  QCheckBox* EightBitBox = nullptr;
  QCheckBox* TwoLinesBox = nullptr;
  QCheckBox* LargeFontBox = nullptr;
  QLabel* DispInitLabel = nullptr;
  QLabel* PositionsLabel = nullptr;
  QTableWidget* PositionsTable = nullptr;
  std::array<QLabel*, kProfileTexts> TextLabels{};
  std::array<QLineEdit*, kProfileTexts> TextEdits{};
  LcdView* Preview = nullptr;
  QPushButton* ShowButton = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls();
  void SetTabOrder();
  void LayoutChange();
  void GeometryChange();
  void ControllersChange();
  void DispInitChange();
  void CellChange(QTableWidgetItem* item);
  // Everything that shows the tables: fields, grid, preview.
  void ShowTables();
  void ShowGeometry();
  void FillTable();
  void UpdatePreview();
  void UpdateDispInitLabel();
  std::uint8_t DispInit() const;
  bool CheckName();
  bool CheckGeometry();
  bool CheckAddresses();

  DisplayProfile profile_;  // geometry and tables as edited
  std::uint8_t otherDispInitBits_ = 0;
  std::vector<std::string> displayTypes_;
  std::optional<std::string> ownName_;
  std::unique_ptr<PatternPreview> preview_;
  bool filling_ = false;
};

}  // namespace lcdbench
