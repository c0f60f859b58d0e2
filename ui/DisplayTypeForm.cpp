// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DisplayTypeForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "bus/Hd44780Instructions.h"
#include "bus/HexText.h"
#include "display/PositionCell.h"
#include "display/ProfileChecks.h"
#include "settings/DisplayTypeName.h"
#include "ui/ButtonFocusStyle.h"
#include "ui/FittingFont.h"
#include "ui/GroupBoxStyle.h"
#include "ui/Icons.h"
#include "ui/LcdView.h"
#include "ui/MemoText.h"
#include "ui/PatternPreview.h"
#include "ui/Utf8Text.h"
#include "ui/WindowPlacement.h"

namespace lcdbench {
namespace {

// The longest value the settings file gives back.
constexpr int kMaxTextLength = 2047;
// In pixels. The column sections are fixed, so a cell text such as 1:40 has to fit into this
// width.
constexpr int kCellWidth = 40;
// Addresses outside the map listed by name; more are counted.
constexpr int kListedAddresses = 5;
// The dot pitch the preview has room for at four rows of 27 columns.
constexpr int kPreviewPitch = 3;

// Builds the entry for LayoutBox. Name is passed with its length, so it needs no terminating zero.
// The two layouts with a hint of their own are picked out first; the rest get a suffix only when
// they have two controllers.
QString LayoutCaption(const ModuleLayoutInfo& info) {
  const QString name = QString::fromLatin1(info.Name.data(), static_cast<int>(info.Name.size()));
  switch (info.Layout) {
    case ModuleLayout::L16x1:
      return name + Text(" (zwei Hälften: 0x00, 0x40)");
    case ModuleLayout::L27x4:
      return name + Text(" (eingebaut, zwei Controller)");
    default:
      return info.Controllers == 2 ? name + Text(" (zwei Controller)") : name;
  }
}

// Gives back the same pointer with its own type, so a control can be created, named and assigned
// to its member in one expression.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// "0x4F": lower-case prefix, upper-case digits, as the datasheet writes them.
QString Hex(unsigned value) {
  return QString::fromStdString(HexText(value));
}

}  // namespace

// The starting point for a new type: the function set with 8-bit interface and two lines, 0x20 |
// 0x10 | 0x08 = 0x38, and the tables of the 16x2 layout. DisplayType and the texts stay as
// DisplayProfile's defaults have them.
DisplayProfile NewDisplayTypeProfile() {
  DisplayProfile profile;
  profile.DispInit = hd44780::kFunctionSet | hd44780::kEightBitInterface | hd44780::kTwoLines;
  ApplyModuleLayout(ModuleLayout::L16x2, profile);
  return profile;
}

// The order counts: preview_ exists before CreateControls, which hands its module to the LcdView,
// and the controls exist before SetTabOrder and Fill use them. The closing Fill leaves the form in
// a complete state even if the caller never fills it.
TDisplayTypeForm::TDisplayTypeForm(QWidget* parent)
    : QDialog(parent), preview_(std::make_unique<PatternPreview>()) {
  setObjectName(QStringLiteral("DisplayTypeForm"));
  // CustomizeWindowHint drops the default window buttons, so only the title and the close button
  // named here remain.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // Set before the controls are made, because CreateControls takes a minimum height from the size
  // hints, and those depend on the font.
  setFont(FormFontCandidates().front());
  CreateControls();
  SetTabOrder();
  // Until the caller puts in a real message box, nothing is shown and the answer is No, so the
  // question in CheckAddresses counts as declined.
  ShowMessage = [](QMessageBox::Icon, const QString&, QMessageBox::StandardButtons) {
    return QMessageBox::No;
  };
  Fill(NewDisplayTypeProfile(), {}, true);
}

// Defined here, where PatternPreview is a complete type, as the unique_ptr needs it to be for
// deleting.
TDisplayTypeForm::~TDisplayTypeForm() = default;

// Makes the controls once, as children of the dialog or of a group box, so Qt deletes them with
// it; Fill and the slots only change their contents and state.
void TDisplayTypeForm::CreateControls() {
  auto* left = new QGridLayout;
  int row = 0;
  // Takes the label member by reference and fills it in, then advances the shared row counter. The
  // buddy makes the letter marked with & in the caption move the focus to the field.
  auto addField = [&](QLabel*& label, const char* caption, const char* name, QWidget* field) {
    label = Named(new QLabel(Text(caption), this), name);
    label->setBuddy(field);
    left->addWidget(label, row, 0);
    left->addWidget(field, row, 1);
    ++row;
  };
  NameEdit = Named(new QLineEdit(this), "NameEdit");
  NameEdit->setToolTip(
      Text("Der Name erscheint im Menü „Displaytyp“ und ist der Name des "
           "Abschnitts in der Einstellungsdatei."));
  addField(NameLabel, "&Name:", "NameLabel", NameEdit);

  LayoutBox = Named(new QComboBox(this), "LayoutBox");
  for (const ModuleLayoutInfo& info : NamedModuleLayouts()) {
    // The enum value travels as item data; Layout and Fill go by it and not by the index, so the
    // order of the entries is free.
    LayoutBox->addItem(LayoutCaption(info), static_cast<int>(info.Layout));
  }
  LayoutBox->addItem(Text("eigene"), static_cast<int>(ModuleLayout::Custom));
  LayoutBox->setToolTip(
      Text("Die üblichen Aufteilungen füllen Controller und Adresse jeder Position aus dem "
           "Datenblatt; bei „eigene“ tragen Sie sie in der Tabelle ein."));
  addField(LayoutLabel, "&Aufteilung:", "LayoutLabel", LayoutBox);

  ColumnsSpin = Named(new QSpinBox(this), "ColumnsSpin");
  RowsSpin = Named(new QSpinBox(this), "RowsSpin");
  for (QSpinBox* spin : {ColumnsSpin, RowsSpin}) {
    // The limit holds for each box alone. Columns times rows can still exceed the tables, which
    // CheckGeometry finds on OK.
    spin->setRange(1, kTablePositions);
  }
  addField(ColumnsLabel, "&Spalten:", "ColumnsLabel", ColumnsSpin);
  addField(RowsLabel, "&Zeilen:", "RowsLabel", RowsSpin);
  ControllersBox = Named(new QComboBox(this), "ControllersBox");
  ControllersBox->addItem(Text("ein Controller"), 1);
  ControllersBox->addItem(Text("zwei Controller"), 2);
  addField(ControllersLabel, "&Controller:", "ControllersLabel", ControllersBox);

  auto* initGroup = Named(new QGroupBox(Text("Initialisierung (DispInit)"), this), "InitGroup");
  auto* initLayout = new QVBoxLayout(initGroup);
  EightBitBox = Named(new QCheckBox(Text("8-&Bit-Schnittstelle"), initGroup), "EightBitBox");
  TwoLinesBox = Named(new QCheckBox(Text("zwei Zei&len"), initGroup), "TwoLinesBox");
  LargeFontBox = Named(new QCheckBox(Text("5x1&0-Punkte-Zeichen"), initGroup), "LargeFontBox");
  DispInitLabel = Named(new QLabel(initGroup), "DispInitLabel");
  for (QWidget* widget :
       std::initializer_list<QWidget*>{EightBitBox, TwoLinesBox, LargeFontBox, DispInitLabel}) {
    initLayout->addWidget(widget);
  }
  initGroup->setToolTip(
      Text("Der Function-Set-Befehl, den „Display initialisieren“ dreimal sendet."));
  left->addWidget(initGroup, row++, 0, 1, 2);
  // The empty row below the group takes the spare height, so the fields above stay together at the
  // top.
  left->setRowStretch(row, 1);

  auto* textGroup = Named(new QGroupBox(Text("Texte"), this), "TextGroup");
  auto* textLayout = new QGridLayout(textGroup);
  for (int k = 0; k < kProfileTexts; ++k) {
    TextEdits[k] = new QLineEdit(textGroup);
    // Object names and captions count from 1, the array from 0: TextEdits[0] is "TextEdit1" with
    // the caption "Text 1:".
    TextEdits[k]->setObjectName(QStringLiteral("TextEdit%1").arg(k + 1));
    TextEdits[k]->setMaxLength(kMaxTextLength);
    TextEdits[k]->setMinimumWidth(200);
    TextLabels[k] = new QLabel(QStringLiteral("Text &%1:").arg(k + 1), textGroup);
    TextLabels[k]->setObjectName(QStringLiteral("TextLabel%1").arg(k + 1));
    TextLabels[k]->setBuddy(TextEdits[k]);
    textLayout->addWidget(TextLabels[k], k, 0);
    textLayout->addWidget(TextEdits[k], k, 1);
  }
  textGroup->setToolTip(
      Text("Die Zeilen, die das Hauptfenster für diesen Displaytyp zeigt; "
           "#0 ... #7 stehen für die benutzerdefinierten Zeichen."));

  PositionsTable = Named(new QTableWidget(this), "PositionsTable");
  PositionsTable->horizontalHeader()->setDefaultSectionSize(kCellWidth);
  PositionsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  PositionsTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Room for five rows of the default height below the column header; a longer table scrolls.
  PositionsTable->setMinimumHeight(PositionsTable->verticalHeader()->defaultSectionSize() * 5 +
                                   PositionsTable->horizontalHeader()->sizeHint().height());
  PositionsTable->setToolTip(
      Text("Für jede Position: Controller (0 für Controller 1, 1 für Controller 2, wie "
           "CharCtrl in der Einstellungsdatei) und Adresse im Display-RAM (hex), z. B. 1:40. "
           "Bearbeitbar bei der Aufteilung „eigene“."));
  PositionsLabel = Named(
      new QLabel(Text("&Positionen (Controller:Adresse hex, Zeilen und Spalten ab 1):"), this),
      "PositionsLabel");
  PositionsLabel->setBuddy(PositionsTable);

  auto* previewLabel =
      Named(new QLabel(Text("Vorschau mit dem Muster „Positionen“:"), this), "PreviewLabel");
  previewLabel->setToolTip(
      Text("Jede Zeile zeigt ihre eigene Zeichenreihe (1234..., ABCD..., "
           "KLMN..., abcd...), jede Spalte ihre Stelle darin: ein Zeichen "
           "außer der Reihe steht an einer falschen Adresse."));
  Preview = Named(new LcdView(preview_->Module(), this), "Preview");
  // Room for four rows with gaps between the dots: smaller, a 20x4 or 40x4
  // preview is too faint to read.
  Preview->SetProfile(BuiltInProfile());
  // Measured with the built-in profile set just above. UpdatePreview replaces that profile with
  // the edited one, but this minimum height stays.
  Preview->setMinimumHeight(Preview->SizeForPitch(kPreviewPitch).height());
  ShowButton = Named(new QPushButton(Text("Auf dem &Display zeigen"), this), "ShowButton");
  ShowButton->setToolTip(
      Text("Initialisiert das angeschlossene Display mit diesen Tabellen und zeigt darauf das "
           "Muster „Positionen“."));
  // A push button in a dialog is otherwise auto-default and would take Enter while it has the
  // focus. This way Enter goes on to OK, the default button.
  ShowButton->setAutoDefault(false);

  OkButton = Named(new QPushButton(Text("OK"), this), "OkButton");
  OkButton->setIcon(OkButtonIcon(*style()));
  OkButton->setDefault(true);
  CancelButton = Named(new QPushButton(Text("Abbrechen"), this), "CancelButton");
  CancelButton->setIcon(CancelButtonIcon(*style()));
  CancelButton->setAutoDefault(false);

  // The titles sit on the frames, as in the main window. Owned by the dialog
  // and made after the boxes, so it outlives them.
  auto* groupStyle = new TitleOnFrameStyle;
  groupStyle->setParent(this);
  for (QGroupBox* group : {initGroup, textGroup}) {
    group->setStyle(groupStyle);
  }
  ShowButtonFocus(*this);

  auto* top = new QHBoxLayout;
  top->addLayout(left);
  top->addWidget(textGroup, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ShowButton);
  buttons->addStretch(1);
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addWidget(PositionsLabel);
  all->addWidget(PositionsTable, 1);
  all->addWidget(previewLabel);
  all->addWidget(Preview, 1);
  all->addLayout(buttons);

  // Connected only after everything is built: adding the first entry to a combo box or setting a
  // spin box range already emits a change signal, and the slots use controls made further down.
  connect(LayoutBox, &QComboBox::currentIndexChanged, this, &TDisplayTypeForm::LayoutChange);
  connect(ColumnsSpin, &QSpinBox::valueChanged, this, &TDisplayTypeForm::GeometryChange);
  connect(RowsSpin, &QSpinBox::valueChanged, this, &TDisplayTypeForm::GeometryChange);
  connect(ControllersBox, &QComboBox::currentIndexChanged, this,
          &TDisplayTypeForm::ControllersChange);
  for (QCheckBox* box : {EightBitBox, TwoLinesBox, LargeFontBox}) {
    // The three boxes can share one slot because DispInit reads them all and does not ask which
    // one changed.
    connect(box, &QCheckBox::toggled, this, &TDisplayTypeForm::DispInitChange);
  }
  connect(PositionsTable, &QTableWidget::itemChanged, this, &TDisplayTypeForm::CellChange);
  // Passes on the profile as it stands in the controls, without the checks that accept makes. With
  // no callback set the button does nothing.
  connect(ShowButton, &QPushButton::clicked, this, [this] {
    if (ShowOnDisplay) {
      ShowOnDisplay(Result());
    }
  });
  connect(OkButton, &QPushButton::clicked, this, &TDisplayTypeForm::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Links the controls in pairs from the front, as setTabOrder puts its second widget right after
// its first. Otherwise Tab would follow the order of creation.
void TDisplayTypeForm::SetTabOrder() {
  std::vector<QWidget*> order = {NameEdit,       LayoutBox,   ColumnsSpin, RowsSpin,
                                 ControllersBox, EightBitBox, TwoLinesBox, LargeFontBox};
  order.insert(order.end(), TextEdits.begin(), TextEdits.end());
  order.insert(order.end(), {PositionsTable, ShowButton, OkButton, CancelButton});
  for (std::size_t i = 1; i < order.size(); ++i) {
    setTabOrder(order[i - 1], order[i]);
  }
}

// Loads a profile into the form. profile_ becomes the working copy for geometry and tables, which
// the slots change directly; name, texts and DispInit live in the controls until Result collects
// them.
void TDisplayTypeForm::Fill(const DisplayProfile& profile,
                            const std::vector<std::string>& displayTypes, bool isNew) {
  // While this is set, the layout, geometry, controller and cell slots return at once. Otherwise
  // selecting the layout below would run LayoutChange and write into the tables just copied.
  filling_ = true;
  setWindowTitle(isNew ? Text("Neuer Displaytyp") : Text("Displaytyp bearbeiten"));
  profile_ = profile;
  displayTypes_ = displayTypes;
  // An existing type's name as it was opened, empty for a new one. CheckName passes it along with
  // the list, so the type's own entry can be told from somebody else's.
  ownName_ = isNew ? std::nullopt : std::optional<std::string>(profile.DisplayType);
  // The profile holds its strings in Windows-1252, the controls in Unicode; Result converts back.
  NameEdit->setText(FromCp1252(profile.DisplayType));
  for (int k = 0; k < kProfileTexts; ++k) {
    TextEdits[k]->setText(FromCp1252(profile.Texts[k]));
  }
  // Example: 0x3B without the choice bits 0x1C leaves 0x23. With the 8-bit and two-line boxes
  // ticked, DispInit puts 0x3B together again, so opening and saving changes nothing.
  constexpr std::uint8_t kChoiceBits =
      hd44780::kEightBitInterface | hd44780::kTwoLines | hd44780::kLargeFont;
  // Bits beyond the three choices are kept as the profile has them.
  otherDispInitBits_ = profile.DispInit & ~kChoiceBits;
  EightBitBox->setChecked((profile.DispInit & hd44780::kEightBitInterface) != 0);
  TwoLinesBox->setChecked((profile.DispInit & hd44780::kTwoLines) != 0);
  LargeFontBox->setChecked((profile.DispInit & hd44780::kLargeFont) != 0);

  // The layout is recognised from the profile's contents. Without a match the form shows "eigene",
  // which also makes the table editable.
  const std::optional<ModuleLayout> layout = MatchingModuleLayout(profile);
  LayoutBox->setCurrentIndex(
      LayoutBox->findData(static_cast<int>(layout.value_or(ModuleLayout::Custom))));
  // The number of controllers is worked out from the profile by UsesSecondController and then
  // looked up by item data, 1 or 2.
  ControllersBox->setCurrentIndex(ControllersBox->findData(UsesSecondController(profile) ? 2 : 1));
  filling_ = false;
  // Comes after the layout is selected, because ShowGeometry and FillTable ask Layout whether the
  // fields and cells may be edited.
  ShowTables();
  // Needed besides the slot: a box emits toggled only when its state changes, so a second Fill
  // with the same ticks but other remaining bits would leave the old byte on show.
  UpdateDispInitLabel();
  NameEdit->setFocus();
  NameEdit->selectAll();
}

// Use this and not profile_ for the current state: in profile_ the name, texts and DispInit are
// still those given to Fill.
DisplayProfile TDisplayTypeForm::Result() const {
  DisplayProfile result = profile_;
  result.DisplayType = ToCp1252(NameEdit->text());
  result.DispInit = DispInit();
  for (int k = 0; k < kProfileTexts; ++k) {
    result.Texts[k] = ToCp1252(TextEdits[k]->text());
  }
  return result;
}

ModuleLayout TDisplayTypeForm::Layout() const {
  return static_cast<ModuleLayout>(LayoutBox->currentData().toInt());
}

int TDisplayTypeForm::Controllers() const {
  return ControllersBox->currentData().toInt();
}

const SimulatedModule& TDisplayTypeForm::PreviewModule() const {
  return preview_->Module();
}

// Starts from the bits that have no box and adds one bit for each ticked box.
std::uint8_t TDisplayTypeForm::DispInit() const {
  std::uint8_t value = otherDispInitBits_;
  if (EightBitBox->isChecked()) {
    value |= hd44780::kEightBitInterface;
  }
  if (TwoLinesBox->isChecked()) {
    value |= hd44780::kTwoLines;
  }
  if (LargeFontBox->isChecked()) {
    value |= hd44780::kLargeFont;
  }
  return value;
}

// A named layout overwrites the tables. "eigene" leaves them alone, so the user starts editing
// from the layout chosen before.
void TDisplayTypeForm::LayoutChange() {
  if (filling_) {
    return;
  }
  const ModuleLayout layout = Layout();
  if (layout != ModuleLayout::Custom) {
    ApplyModuleLayout(layout, profile_);
    const ModuleLayoutInfo& info = LayoutInfo(layout);
    // The tables are already filled at this point; the box only has to show the matching number,
    // without another round through ControllersChange.
    const QSignalBlocker block(ControllersBox);
    ControllersBox->setCurrentIndex(ControllersBox->findData(info.Controllers));
    // The mode the layout's addresses are meant for.
    TwoLinesBox->setChecked(info.TwoLines);
  }
  ShowTables();
}

// The tables are indexed by row * columns + column, so a new column count shifts the rows after
// the first: the second row starts at 16 with 16 columns and at 20 with 20. That is why the new
// size goes through ChangeGeometryKeepingCells instead of being set directly.
void TDisplayTypeForm::GeometryChange() {
  if (filling_ || Layout() != ModuleLayout::Custom) {
    return;
  }
  ChangeGeometryKeepingCells(ColumnsSpin->value(), RowsSpin->value(), Controllers(), profile_);
  ShowTables();
}

// Columns and rows stay as they are, but the tables are filled anew for the chosen number of
// controllers, unlike in GeometryChange.
void TDisplayTypeForm::ControllersChange() {
  if (filling_ || Layout() != ModuleLayout::Custom) {
    return;
  }
  FillUsualTables(profile_.TxtResX, profile_.TxtResY, Controllers(), profile_);
  ShowTables();
}

// During Fill only the label follows. The preview waits, since the controls are then half old and
// half new, and ShowTables draws it at the end.
void TDisplayTypeForm::DispInitChange() {
  UpdateDispInitLabel();
  if (!filling_) {
    UpdatePreview();
  }
}

// Runs on a change to an item's text, by the user or by the program, so code that writes to the
// table blocks its signals.
void TDisplayTypeForm::CellChange(QTableWidgetItem* item) {
  if (filling_) {
    return;
  }
  // The same index as in FillTable: with 20 columns, the cell at row 1, column 3 (from 0) is
  // position 23.
  const int p = item->row() * profile_.TxtResX + item->column();
  if (p >= kTablePositions) {
    return;
  }
  // "1:40" gives controller 1, the second one, and address 0x40. Text that cannot be parsed gives
  // no value, and the tables stay as they were.
  const auto cell = ParsePositionCell(item->text().toStdString());
  if (cell) {
    profile_.CharCtrl[p] = cell->first;
    profile_.CharAdr[p] = cell->second;
  }
  // The cell shows what the tables hold: a mistyped entry goes back.
  {
    // Without the block, setText would emit itemChanged and call this slot again.
    const QSignalBlocker block(PositionsTable);
    item->setText(Text(PositionCellText(profile_.CharCtrl[p], profile_.CharAdr[p])));
  }
  UpdatePreview();
}

// Brings the controls and the preview in line with profile_, so callers change profile_ first. It
// does not touch LayoutBox or the number in ControllersBox.
void TDisplayTypeForm::ShowTables() {
  ShowGeometry();
  FillTable();
  UpdatePreview();
}

void TDisplayTypeForm::ShowGeometry() {
  const bool custom = Layout() == ModuleLayout::Custom;
  // Both boxes are blocked before either is set. Going from 16x2 to 20x4 under "eigene", setting
  // the columns would otherwise call GeometryChange with 20 and the old 2 rows, and profile_ would
  // lose its 4 rows.
  const QSignalBlocker blockColumns(ColumnsSpin);
  const QSignalBlocker blockRows(RowsSpin);
  // A spin box clamps a value outside its range; profile_ keeps the original, and that is what
  // CheckGeometry judges.
  ColumnsSpin->setValue(profile_.TxtResX);
  RowsSpin->setValue(profile_.TxtResY);
  for (QWidget* field : std::initializer_list<QWidget*>{ColumnsSpin, RowsSpin, ControllersBox}) {
    field->setEnabled(custom);
  }
}

// Rebuilds all cells from profile_. The signals are blocked because setItem would otherwise report
// each new cell to CellChange.
void TDisplayTypeForm::FillTable() {
  const QSignalBlocker block(PositionsTable);
  const int columns = std::max(0, profile_.TxtResX);
  const int rows = std::max(0, profile_.TxtResY);
  // Deletes the old items and header texts, so the headers fall back to plain numbers from 1, as
  // the caption above the table says.
  PositionsTable->clear();
  // A profile can carry any size, so rows and columns are each capped to keep the table small. The
  // index below still uses the uncapped column count, to agree with CellChange.
  PositionsTable->setColumnCount(std::min(columns, kTablePositions));
  PositionsTable->setRowCount(std::min(rows, kTablePositions));
  const bool custom = Layout() == ModuleLayout::Custom;
  for (int row = 0; row < PositionsTable->rowCount(); ++row) {
    for (int column = 0; column < PositionsTable->columnCount(); ++column) {
      const int p = row * columns + column;
      auto* item = new QTableWidgetItem;
      // Cells past the end of the tables stay blank and, by the flags below, cannot be edited.
      if (p < kTablePositions) {
        item->setText(Text(PositionCellText(profile_.CharCtrl[p], profile_.CharAdr[p])));
      }
      Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
      if (custom && p < kTablePositions) {
        flags |= Qt::ItemIsEditable;
      }
      item->setFlags(flags);
      item->setTextAlignment(Qt::AlignCenter);
      // The table takes ownership of the item; the next clear deletes it.
      PositionsTable->setItem(row, column, item);
    }
  }
}

// Works on Result and not on profile_, so the ticked DispInit boxes count too. The simulated
// module is brought up to date first, then the view takes the same profile and redraws.
void TDisplayTypeForm::UpdatePreview() {
  const DisplayProfile shown = Result();
  preview_->Show(shown);
  Preview->SetProfile(shown);
  Preview->Refresh();
}

void TDisplayTypeForm::UpdateDispInitLabel() {
  // For 0x38 the label reads "Byte: 56 = 0x38".
  const int value = DispInit();
  DispInitLabel->setText(Text("Byte: %1 = %2").arg(value).arg(Hex(value)));
}

// Stops at the first check that fails and leaves the dialog open, so the user sees one problem at
// a time. The geometry has to pass before the addresses: CheckAddresses divides by the number of
// columns.
void TDisplayTypeForm::accept() {
  if (CheckName() && CheckGeometry() && CheckAddresses()) {
    QDialog::accept();
  }
}

bool TDisplayTypeForm::CheckName() {
  const QString typed = NameEdit->text();
  const std::string name = ToCp1252(typed);
  QString problem;
  // Converts there and back and compares: a letter missing from Windows-1252, such as a Greek
  // omega, does not survive, while the euro sign does. This comes before the name check, which
  // sees only the converted name.
  if (FromCp1252(name) != typed) {
    problem = Text(
        "Der Name enthält Zeichen, die es im Zeichensatz der Einstellungsdatei "
        "(Windows-1252) nicht gibt.");
  } else {
    // Only None leaves the function here; every other case sets the text for the message below,
    // after which the name is selected for retyping.
    switch (CheckDisplayTypeName(name, displayTypes_, ownName_)) {
      case DisplayTypeNameProblem::None:
        return true;
      case DisplayTypeNameProblem::Missing:
        problem = Text("Bitte geben Sie einen Namen für den Displaytyp ein.");
        break;
      case DisplayTypeNameProblem::Reserved:
        problem = Text(
                      "„%1“ ist der Name eines Abschnitts, den das Programm selbst "
                      "verwendet. Bitte wählen Sie einen anderen Namen.")
                      .arg(typed);
        break;
      case DisplayTypeNameProblem::Taken:
        problem = Text(
                      "Einen Displaytyp „%1“ gibt es schon (Groß- und Kleinschreibung "
                      "zählen dabei nicht). Bitte wählen Sie einen anderen Namen.")
                      .arg(typed);
        break;
      case DisplayTypeNameProblem::ForbiddenCharacter:
        problem = Text(
            "Der Name darf weder „[“, „]“ noch „=“ noch einen Zeilenumbruch "
            "enthalten.");
        break;
      case DisplayTypeNameProblem::OuterBlank:
        problem = Text("Der Name darf nicht mit einem Leerzeichen beginnen oder enden.");
        break;
    }
  }
  ShowMessage(QMessageBox::Warning, problem, QMessageBox::Ok);
  NameEdit->setFocus();
  NameEdit->selectAll();
  return false;
}

bool TDisplayTypeForm::CheckGeometry() {
  const DisplayProfile result = Result();
  if (GeometryFitsTables(result.TxtResX, result.TxtResY)) {
    return true;
  }
  // Multiplied in 64 bits, so the message can name the true number even where the product of two
  // large values would overflow an int.
  const qint64 positions = qint64{result.TxtResX} * result.TxtResY;
  ShowMessage(QMessageBox::Warning,
              Text("Ein Displaytyp hat 1 bis %1 Positionen: %2 Spalten × %3 Zeilen sind %4.")
                  .arg(kTablePositions)
                  .arg(result.TxtResX)
                  .arg(result.TxtResY)
                  .arg(positions),
              QMessageBox::Ok);
  ColumnsSpin->setFocus();
  return false;
}

// Asks instead of refusing: addresses outside the map can be saved if the user answers Yes.
bool TDisplayTypeForm::CheckAddresses() {
  const DisplayProfile result = Result();
  const std::vector<int> outside = PositionsOutsideAddressMap(result);
  if (outside.empty()) {
    return true;
  }
  // The mode decides what lies outside: 0x28 is in the gap between the two lines in two-line mode,
  // but a valid address in one-line mode.
  const bool twoLines = (result.DispInit & hd44780::kTwoLines) != 0;
  QString text =
      twoLines ? Text(
                     "Im zweizeiligen Modus hat ein Controller die Adressen %1-%2 und %3-%4; "
                     "außerhalb davon liegen:")
                     .arg(Hex(0), Hex(hd44780::kFirstLineLastAddress),
                          Hex(hd44780::kSecondLineAddress), Hex(hd44780::kSecondLineLastAddress))
               : Text(
                     "Im einzeiligen Modus hat ein Controller die Adressen %1-%2; außerhalb "
                     "davon liegen:")
                     .arg(Hex(0), Hex(hd44780::kOneLineLastAddress));
  // With seven positions outside, five are listed and the line after the loop counts 2 more.
  // Position 23 in a 20-column layout is named row 2, column 4.
  for (std::size_t i = 0; i < outside.size() && i < kListedAddresses; ++i) {
    const int p = outside[i];
    // Counted from 1, as everywhere the program names a controller.
    text += Text("\nZeile %1, Spalte %2: Controller %3, Adresse %4")
                .arg(p / result.TxtResX + 1)
                .arg(p % result.TxtResX + 1)
                .arg(result.CharCtrl[p] + 1)
                .arg(Hex(result.CharAdr[p]));
  }
  if (outside.size() > kListedAddresses) {
    text += Text("\nund %1 weitere Positionen").arg(outside.size() - kListedAddresses);
  }
  text += Text("\n\nTrotzdem speichern?");
  if (ShowMessage(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) ==
      QMessageBox::Yes) {
    return true;
  }
  PositionsTable->setFocus();
  // Selects the first position outside the map, so the user lands on the cell in question. Table
  // rows and columns count from 0, hence no + 1 here.
  PositionsTable->setCurrentCell(outside.front() / result.TxtResX,
                                 outside.front() % result.TxtResX);
  return false;
}

void TDisplayTypeForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored; the dialog then stays where the user moved it.
  if (!event->spontaneous()) {
    CentreOnDesktop(*this);
  }
}

}  // namespace lcdbench
