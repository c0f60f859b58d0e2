// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DisplayCheckDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "display/TextCodec.h"
#include "selftest/SelfTestRun.h"
#include "ui/FailureReason.h"
#include "ui/GroupBoxStyle.h"
#include "ui/Icons.h"
#include "ui/MemoText.h"
#include "ui/ModuleReportJson.h"
#include "ui/ModuleTestText.h"
#include "ui/SeriesLog.h"
#include "ui/Utf8Text.h"

namespace lcdbench {
namespace {

// The self-test's five checks, the timing reserve and the endurance test:
// room for all of them whatever ran, so that nothing moves after a test.
constexpr int kTableRows = 7;
// Lines of findings shown at once; more scroll.
constexpr int kDetailLines = 4;

// What ShowVerdict shows: neutral has no icon and the normal text colour, the other two have an
// icon and a colour.
enum VerdictState { kNeutral, kInOrder, kFaulty };

// The entries of EnduranceLimit, in list order.
constexpr EndurancePlan::Limit kLimits[] = {EndurancePlan::Limit::Rounds,
                                            EndurancePlan::Limit::Duration,
                                            EndurancePlan::Limit::UntilStopped};

// Progress into the dialog; events are let through after each step and
// each slice of the endurance test, so the window repaints and "Abbrechen"
// can be clicked.
class DialogObserver final : public ModuleTestObserver {
 public:
  // Keeps references to the bar, the cancel flag and the step callback, so these must outlive the
  // test. The flag has to be the dialog's own and not a copy, because a click during processEvents
  // changes it.
  DialogObserver(QProgressBar& bar, const bool& cancel, const std::function<void(int)>& after,
                 std::function<void(const ModuleTestResult&)> working)
      : bar_(bar), cancel_(cancel), after_(after), working_(std::move(working)) {}
  // Handles events before reading the flag, so a click on "Abbrechen" counts at this very step.
  // Returning false asks the test to stop. Slots of the dialog can run inside processEvents, which
  // is why they check running_.
  bool Progress(int done, int total) override {
    bar_.setMaximum(total);
    bar_.setValue(done);
    QApplication::processEvents();
    if (after_) {
      after_(done);
    }
    return !cancel_;
  }
  // Same order as in Progress: show the interim result, let events through, then answer with the
  // cancel flag.
  bool Working(const ModuleTestResult& sofar) override {
    working_(sofar);
    QApplication::processEvents();
    return !cancel_;
  }

 private:
  QProgressBar& bar_;
  const bool& cancel_;
  const std::function<void(int)>& after_;
  std::function<void(const ModuleTestResult&)> working_;
};

// The table has no vertical scroll bar and a fixed height, so a row beyond kTableRows could not be
// seen; ShowResult cuts the list off there.
QTableWidget* MakeTable(QWidget* parent) {
  auto* table = new QTableWidget(0, 3, parent);
  table->setHorizontalHeaderLabels({Text("Prüfung"), Text("Ergebnis"), Text("Werte")});
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->setFocusPolicy(Qt::NoFocus);
  table->setWordWrap(false);
  table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  table->horizontalHeader()->setStretchLastSection(true);
  table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Rows as high as a line of text needs, so that all of them fit.
  const int row = table->fontMetrics().height() + 8;
  table->verticalHeader()->setMinimumSectionSize(row);
  table->verticalHeader()->setDefaultSectionSize(row);
  // With a font 16 pixels high a row takes 24, seven rows take 168, and the header and both frame
  // edges come on top.
  int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
  height += kTableRows * row;
  table->setFixedHeight(height);
  return table;
}

// A local time printed as ISO carries no offset. Converting it to its own offset first adds one,
// such as +02:00, without changing the clock time.
QString IsoTime(const QDateTime& time) {
  return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate);
}

}  // namespace

// Session data live in the caller's object if there is one, so that counts, serial number and log
// folder carry over to the next dialog. Otherwise ownSession_ holds them and they end with this
// dialog. The choice reads setup_ because the parameter has been moved from by then.
DisplayCheckDialog::DisplayCheckDialog(DisplayCheckSetup setup, QWidget* parent)
    : QDialog(parent),
      setup_(std::move(setup)),
      session_(setup_.Session != nullptr ? setup_.Session : &ownSession_) {
  setObjectName(QStringLiteral("DisplayCheckDialog"));
  setWindowTitle(Text("Display prüfen"));
  CreateControls();
  UpdateControls();
}

// The order matters: widgets are created and filled from the session, then connected, so that
// filling the text fields does not write back. The steps that look for child widgets, and showing
// the last result, come at the end, when everything they touch exists.
void DisplayCheckDialog::CreateControls() {
  // The results on the left, as wide as their figures need; what the
  // tester works with on the right.
  auto* columns = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* controls = new QWidget(this);
  controls->setFixedWidth(320);
  auto* right = new QVBoxLayout(controls);
  right->setContentsMargins(0, 0, 0, 0);
  columns->addLayout(left, 1);
  columns->addWidget(controls);

  // The verdict at a glance: an icon and a large headline, the findings
  // below it in an area that scrolls rather than push the tables away.
  auto* verdict = new QHBoxLayout;
  VerdictIcon = new QLabel(this);
  VerdictIcon->setFixedSize(32, 32);
  VerdictLabel = new QLabel(Text("Noch nicht geprüft."), this);
  QFont large = VerdictLabel->font();
  large.setBold(true);
  large.setPointSizeF(large.pointSizeF() * 1.8);
  VerdictLabel->setFont(large);
  verdict->addWidget(VerdictIcon);
  verdict->addWidget(VerdictLabel, 1);
  left->addLayout(verdict);
  VerdictDetail = new QLabel(this);
  VerdictDetail->setWordWrap(true);
  VerdictDetail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  VerdictDetail->setTextInteractionFlags(Qt::TextSelectableByMouse);
  VerdictArea = new QScrollArea(this);
  VerdictArea->setWidget(VerdictDetail);
  VerdictArea->setWidgetResizable(true);
  VerdictArea->setFrameShape(QFrame::NoFrame);
  VerdictArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  VerdictArea->setFixedHeight(kDetailLines * VerdictDetail->fontMetrics().lineSpacing() + 4);
  left->addWidget(VerdictArea);

  // This label exists only for a link that cannot read back. UpdateControls disables both test
  // buttons in that case, and the test patterns stay available.
  if (!setup_.Context.Link.CanReadBack()) {
    ReadBackLabel = new QLabel(Text(NoReadBackText(setup_.Header.Advice)), this);
    ReadBackLabel->setWordWrap(true);
    left->addWidget(ReadBackLabel);
  }

  // The index is the controller number; ShowResult fills Tables[c] with the rows for the same c.
  for (int c = 0; c < 2; ++c) {
    auto* group = new QGroupBox(Text(ControllerName(c)), this);
    auto* groupLayout = new QVBoxLayout(group);
    Tables[c] = MakeTable(group);
    groupLayout->addWidget(Tables[c]);
    left->addWidget(group);
  }
  auto* endurance = new QGroupBox(Text("Dauertest"), this);
  auto* enduranceLayout = new QVBoxLayout(endurance);
  EnduranceLabel = new QLabel(Text("Noch kein Dauertest."), endurance);
  EnduranceLabel->setWordWrap(true);
  EnduranceLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Reserves four lines from the start, so that interim figures do not push the layout around.
  EnduranceLabel->setMinimumHeight(4 * EnduranceLabel->fontMetrics().lineSpacing());
  enduranceLayout->addWidget(EnduranceLabel);
  left->addWidget(endurance);
  left->addStretch(1);

  // The module and who tests it, and where the record goes.
  auto* module = new QGroupBox(Text("Prüfling"), this);
  auto* form = new QFormLayout(module);
  SerialEdit = new QLineEdit(Text(session_->Serial), module);
  SerialEdit->setToolTip(
      Text("Freiwillig. „Nächstes Modul“ zählt die letzte Zahl darin hoch (A-0041 wird A-0042)."));
  TesterEdit = new QLineEdit(Text(session_->Tester), module);
  auto* serialLabel = new QLabel(Text("Ser&iennummer"), module);
  serialLabel->setBuddy(SerialEdit);
  auto* testerLabel = new QLabel(Text("P&rüfer"), module);
  testerLabel->setBuddy(TesterEdit);
  form->addRow(serialLabel, SerialEdit);
  form->addRow(testerLabel, TesterEdit);
  CountsLabel = new QLabel(module);
  form->addRow(CountsLabel);
  LogFolderLabel = new QLabel(module);
  LogFolderLabel->setWordWrap(true);
  LogFolderButton = new QPushButton(Text("Protokollor&dner..."), module);
  form->addRow(LogFolderLabel);
  form->addRow(LogFolderButton);
  LogStateLabel = new QLabel(module);
  LogStateLabel->setWordWrap(true);
  form->addRow(LogStateLabel);
  right->addWidget(module);

  // What to test beyond the one-shot check.
  auto* scope = new QGroupBox(Text("Prüfumfang"), this);
  auto* scopeLayout = new QGridLayout(scope);
  ReserveBox = new QCheckBox(Text("Zei&treserve messen"), scope);
  ReserveBox->setToolTip(
      Text("Sucht die kürzeste Wartezeit nach dem Schreiben und nach dem Löschen, bei der noch "
           "jedes Byte ankommt, und sagt, wie viel Reserve die festen 3 ms je Byte lassen."));
  ReserveBox->setChecked(session_->Reserve);
  EnduranceBox = new QCheckBox(Text("D&auertest"), scope);
  EnduranceBox->setToolTip(
      Text("Runde um Runde DDRAM und CGRAM beider Controller schreiben und zurücklesen, um "
           "Fehler zu finden, die nur ab und zu kommen (Wackelkontakt, Kabel)."));
  // Off has no entry in the list below; the box expresses it.
  EnduranceBox->setChecked(session_->EnduranceLimit != EndurancePlan::Limit::Off);
  EnduranceLimit = new QComboBox(scope);
  EnduranceLimit->addItems({Text("Runden"), Text("Minuten"), Text("bis zum Abbruch")});
  EnduranceAmount = new QSpinBox(scope);
  EnduranceAmount->setRange(1, 1000000);
  // Room for the figures inside its frame, whatever the style's own height.
  EnduranceAmount->setMinimumHeight(EnduranceAmount->fontMetrics().height() + 12);
  EnduranceAmount->setMinimumWidth(EnduranceAmount->sizeHint().width());
  EnduranceLimit->setMinimumWidth(EnduranceLimit->sizeHint().width());
  // If the session says Off, nothing in kLimits matches and the list stays at 0, "Runden".
  int limit = 0;
  for (int i = 0; i < 3; ++i) {
    limit = kLimits[i] == session_->EnduranceLimit ? i : limit;
  }
  EnduranceLimit->setCurrentIndex(limit);
  scopeLayout->addWidget(ReserveBox, 0, 0, 1, 3);
  scopeLayout->addWidget(EnduranceBox, 1, 0);
  scopeLayout->addWidget(EnduranceAmount, 1, 1);
  scopeLayout->addWidget(EnduranceLimit, 1, 2);
  right->addWidget(scope);

  auto* run = new QGridLayout;
  StartButton = new QPushButton(Text("Prüfung &starten"), this);
  NextModuleButton = new QPushButton(Text("Nächstes &Modul"), this);
  NextModuleButton->setToolTip(
      Text("Zählt die Seriennummer hoch und prüft das nächste Modul (Eingabetaste)."));
  CancelButton = new QPushButton(Text("Abbre&chen"), this);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setRange(0, SelfTestSteps());
  ProgressBar->setValue(0);
  run->addWidget(StartButton, 0, 0);
  run->addWidget(NextModuleButton, 0, 1);
  run->addWidget(CancelButton, 1, 0);
  run->addWidget(ProgressBar, 1, 1);
  right->addLayout(run);

  auto* report = new QHBoxLayout;
  SaveButton = new QPushButton(Text("&Bericht speichern..."), this);
  CopyButton = new QPushButton(Text("&Kopieren"), this);
  report->addWidget(SaveButton);
  report->addWidget(CopyButton);
  right->addLayout(report);

  auto* patterns = new QGroupBox(Text("Testmuster"), this);
  auto* grid = new QGridLayout(patterns);
  // The order must match the enumerators of TestPattern, because the button's index is cast to
  // one.
  const char* names[4] = {"Alle &Punkte an", "Sc&hachbrett", "P&ositionen", "&Zeichensatz"};
  for (int i = 0; i < 4; ++i) {
    PatternButtons[i] = new QPushButton(Text(names[i]), patterns);
    grid->addWidget(PatternButtons[i], i / 2, i % 2);
    connect(PatternButtons[i], &QPushButton::clicked, this,
            [this, i] { ShowPattern(static_cast<TestPattern>(i)); });
  }
  PreviousButton = new QPushButton(Text("&Vorherige Seite"), patterns);
  NextButton = new QPushButton(Text("&Nächste Seite"), patterns);
  PageLabel = new QLabel(patterns);
  EndPatternButton = new QPushButton(Text("Muster beend&en"), patterns);
  grid->addWidget(PreviousButton, 2, 0);
  grid->addWidget(NextButton, 2, 1);
  grid->addWidget(PageLabel, 3, 0, 1, 2);
  grid->addWidget(EndPatternButton, 4, 0, 1, 2);
  right->addWidget(patterns);
  right->addStretch(1);

  auto* bottom = new QHBoxLayout;
  CloseButton = new QPushButton(Text("Sch&ließen"), this);
  bottom->addStretch(1);
  bottom->addWidget(CloseButton);
  right->addLayout(bottom);

  connect(StartButton, &QPushButton::clicked, this, [this] { StartTest(); });
  connect(NextModuleButton, &QPushButton::clicked, this, [this] { NextModule(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelTest(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveReportClicked(); });
  connect(CopyButton, &QPushButton::clicked, this, [this] { CopyReport(); });
  connect(PreviousButton, &QPushButton::clicked, this, [this] { PreviousPage(); });
  connect(NextButton, &QPushButton::clicked, this, [this] { NextPage(); });
  connect(EndPatternButton, &QPushButton::clicked, this, [this] { EndPattern(); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { reject(); });
  connect(LogFolderButton, &QPushButton::clicked, this, [this] { ChooseLogFolder(); });
  // ReadPlan goes first, so that the session is up to date when the controls are set.
  connect(EnduranceBox, &QCheckBox::toggled, this, [this] { ReadPlan(), UpdateControls(); });
  // Rounds and minutes are remembered separately, so changing the unit brings back the number last
  // used with it. With 100 rounds and 5 minutes stored, choosing "Minuten" shows 5. The list
  // already stands on the new entry here, so the ReadPlan that setValue triggers files the number
  // under the right unit.
  connect(EnduranceLimit, &QComboBox::currentIndexChanged, this, [this] {
    const bool minutes = kLimits[EnduranceLimit->currentIndex()] == EndurancePlan::Limit::Duration;
    EnduranceAmount->setValue(minutes ? session_->EnduranceMinutes : session_->EnduranceRounds);
    ReadPlan();
    UpdateControls();
  });
  connect(EnduranceAmount, &QSpinBox::valueChanged, this, [this] { ReadPlan(); });
  connect(ReserveBox, &QCheckBox::toggled, this, [this] { ReadPlan(); });
  connect(SerialEdit, &QLineEdit::textChanged, this,
          [this] { session_->Serial = SerialEdit->text().toStdString(); });
  connect(TesterEdit, &QLineEdit::textChanged, this,
          [this] { session_->Tester = TesterEdit->text().toStdString(); });
  // In a dialog, push buttons are auto-default, so Enter would press whichever has the focus.
  // Turned off here, Enter goes to the button made the default below. Has to come after the last
  // button is created.
  for (QPushButton* button : findChildren<QPushButton*>()) {
    button->setAutoDefault(false);
  }
  // The titles sit on the frames, as in the other windows. Owned by the
  // dialog and made after the boxes, so it outlives them.
  auto* groupStyle = new TitleOnFrameStyle;
  groupStyle->setParent(this);
  for (QGroupBox* group : findChildren<QGroupBox*>()) {
    group->setStyle(groupStyle);
  }
  const bool minutes = session_->EnduranceLimit == EndurancePlan::Limit::Duration;
  // The spin box is connected by now, so this may run ReadPlan. That does no harm: the list shows
  // the matching unit and the same number is written back.
  EnduranceAmount->setValue(minutes ? session_->EnduranceMinutes : session_->EnduranceRounds);
  setMinimumWidth(1000);
  ShowCounts();
  // The report itself is not restored, so saving and copying stay disabled until a test has run in
  // this dialog.
  if (session_->Last) {
    // The last module's verdict until this one is tested.
    moduleResult_ = session_->Last;
    result_ = session_->Last->SelfTest;
    ShowResult();
  }
  // Enter starts the first test of a series, and moves on to the next module once there is a
  // finished one.
  StartButton->setDefault(!session_->Last);
  NextModuleButton->setDefault(session_->Last.has_value());
}

// Copies the test options from the widgets to the session. The amount is stored even while the
// endurance test is switched off, so unticking the box does not lose it. "bis zum Abbruch" changes
// neither number.
void DisplayCheckDialog::ReadPlan() {
  session_->Reserve = ReserveBox->isChecked();
  const EndurancePlan::Limit limit = kLimits[EnduranceLimit->currentIndex()];
  session_->EnduranceLimit = EnduranceBox->isChecked() ? limit : EndurancePlan::Limit::Off;
  if (limit == EndurancePlan::Limit::Rounds) {
    session_->EnduranceRounds = EnduranceAmount->value();
  } else if (limit == EndurancePlan::Limit::Duration) {
    session_->EnduranceMinutes = EnduranceAmount->value();
  }
}

// Built from the session and not from the widgets, so ReadPlan must run first. Both rounds and
// duration are passed on; Until says which of them counts.
ModuleTestPlan DisplayCheckDialog::Plan() const {
  ModuleTestPlan plan;
  plan.Reserve = session_->Reserve;
  plan.Endurance.Until = session_->EnduranceLimit;
  plan.Endurance.Rounds = session_->EnduranceRounds;
  plan.Endurance.Duration = std::chrono::minutes(session_->EnduranceMinutes);
  return plan;
}

// Derives the state of the buttons and fields from running_, the pattern and page shown, the
// report and the link. Call it after changing one of these, or buttons offer what the slots then
// refuse.
void DisplayCheckDialog::UpdateControls() {
  const bool readBack = setup_.Context.Link.CanReadBack();
  StartButton->setEnabled(readBack && !running_);
  NextModuleButton->setEnabled(readBack && !running_);
  CancelButton->setEnabled(running_);
  // A cancelled test leaves a report as well, which can be saved and copied.
  SaveButton->setEnabled(!running_ && !report_.empty());
  CopyButton->setEnabled(!running_ && !report_.empty());
  for (QPushButton* button : PatternButtons) {
    button->setEnabled(!running_);
  }
  // The character set is the one pattern with pages.
  const bool paged = patternShown_ && pattern_ == TestPattern::CharacterSet;
  const int pages = CharacterSetPages(setup_.Context.Profile);
  PreviousButton->setEnabled(!running_ && paged && page_ > 0);
  // page_ counts from 0: with two pages, the button is enabled at page_ 0 and disabled at page_ 1.
  NextButton->setEnabled(!running_ && paged && page_ + 1 < pages);
  EndPatternButton->setEnabled(!running_ && patternShown_);
  // The window can still be asked to close by Esc or its frame; done() handles that during a test.
  CloseButton->setEnabled(!running_);
  for (QWidget* field : std::initializer_list<QWidget*>{SerialEdit, TesterEdit, LogFolderButton,
                                                        ReserveBox, EnduranceBox}) {
    // Serial number, tester and log folder can be edited without read-back, the two test options
    // cannot, as they need it.
    field->setEnabled(!running_ && (readBack || field == SerialEdit || field == TesterEdit ||
                                    field == LogFolderButton));
  }
  const bool endurance = readBack && !running_ && EnduranceBox->isChecked();
  EnduranceLimit->setEnabled(endurance);
  // A test that runs until stopped has no amount to set.
  EnduranceAmount->setEnabled(endurance && kLimits[EnduranceLimit->currentIndex()] !=
                                               EndurancePlan::Limit::UntilStopped);
  LogFolderLabel->setText(session_->LogFolder.empty()
                              ? Text("Kein Protokoll.")
                              : Text("Protokoll in ") +
                                    QString::fromStdString(session_->LogFolder.string()));
  if (paged) {
    const int first = CharacterSetFirstCode(setup_.Context.Profile, page_);
    // Pages count from 1 for the user. The hexadecimal code is padded to two digits: 160 appears
    // as 0xA0 and 8 as 0x08.
    PageLabel->setText(
        Text("Seite %1 von %2, ab Code %3 (0x%4)")
            .arg(page_ + 1)
            .arg(pages)
            .arg(first)
            .arg(QString::number(first, 16).toUpper().rightJustified(2, QLatin1Char('0'))));
  } else {
    PageLabel->clear();
  }
}

// Tells the owner that the display content may have changed; the callback may be left unset.
void DisplayCheckDialog::Changed() const {
  if (setup_.DisplayChanged) {
    setup_.DisplayChanged();
  }
}

void DisplayCheckDialog::ShowVerdict(const QString& headline, const QString& detail, int state) {
  VerdictLabel->setText(headline);
  VerdictDetail->setText(detail);
  QPalette palette = VerdictLabel->palette();
  // Neutral takes the dialog's own colour rather than the label's, which may still be red or green
  // from the last verdict. The local palette hides the method, hence this->.
  const QColor colour = state == kInOrder  ? QColor(0x1B, 0x7F, 0x2A)
                        : state == kFaulty ? QColor(0xB0, 0x00, 0x00)
                                           : this->palette().color(QPalette::WindowText);
  palette.setColor(QPalette::WindowText, colour);
  VerdictLabel->setPalette(palette);
  if (state == kNeutral) {
    VerdictIcon->clear();
  } else {
    const QIcon icon = state == kInOrder ? OkButtonIcon(*style()) : CancelButtonIcon(*style());
    VerdictIcon->setPixmap(icon.pixmap(QSize(32, 32)));
  }
}

void DisplayCheckDialog::ShowCounts() {
  CountsLabel->setText(Text("geprüft %1 / in Ordnung %2 / fehlerhaft %3")
                           .arg(session_->Tested)
                           .arg(session_->InOrder)
                           .arg(session_->Faulty));
}

// Used for interim results during the run and again by ShowResult at its end. The lines replace
// the previous ones, and the bar is switched from self-test steps to the unit of the plan.
void DisplayCheckDialog::ShowEndurance(const EnduranceResult& endurance) {
  QStringList lines;
  for (const std::string& line : EnduranceLines(endurance)) {
    lines.append(Text(line));
  }
  EnduranceLabel->setText(lines.join(u'\n'));
  switch (endurance.Plan.Until) {
    case EndurancePlan::Limit::Rounds:
      ProgressBar->setRange(0, endurance.Plan.Rounds);
      ProgressBar->setValue(endurance.Rounds);
      break;
    case EndurancePlan::Limit::Duration: {
      // The bar counts in seconds: a plan of 5 minutes gives a range of 0 to 300.
      const auto planned =
          std::chrono::duration_cast<std::chrono::seconds>(endurance.Plan.Duration);
      ProgressBar->setRange(0, static_cast<int>(planned.count()));
      ProgressBar->setValue(static_cast<int>(endurance.Seconds()));
      break;
    }
    case EndurancePlan::Limit::UntilStopped:
    case EndurancePlan::Limit::Off:
      ProgressBar->setRange(0, 0);  // busy, without an end
      break;
  }
}

// Runs the whole test before returning; the window stays alive through the events that
// DialogObserver lets in. Afterwards it builds both reports, logs a finished test and shows the
// result.
void DisplayCheckDialog::StartTest() {
  // Buttons are disabled in these cases, but this also stops a second start from within the events
  // handled during a test.
  if (running_ || !setup_.Context.Link.CanReadBack()) {
    return;
  }
  // Set before the first event can be handled, since the other slots rely on it. The cancel flag
  // is cleared with it, or a request from the last run would end this one at its first step.
  running_ = true;
  cancelRequested_ = false;
  // The test restores the user's text at its end: no pattern stays.
  patternShown_ = false;
  // Brings the session in line with the widgets before Plan() reads it.
  ReadPlan();
  UpdateControls();
  ShowVerdict(Text("Prüfung läuft..."), QString(), kNeutral);
  ProgressBar->setRange(0, SelfTestSteps());
  ProgressBar->setValue(0);
  const ModuleTestPlan plan = Plan();
  if (plan.Endurance.Enabled()) {
    EnduranceLabel->setText(Text("Der Dauertest beginnt nach dem Selbsttest."));
  }

  // The observer refers to cancelRequested_ and AfterStep directly, so a click on "Abbrechen"
  // reaches the running test.
  DialogObserver observer(*ProgressBar, cancelRequested_, AfterStep,
                          [this](const ModuleTestResult& sofar) {
                            // Before the endurance test has produced figures there is nothing to
                            // show, and the label keeps its announcement.
                            if (sofar.Endurance) {
                              ShowEndurance(*sofar.Endurance);
                            }
                            if (AfterSlice) {
                              AfterSlice(sofar);
                            }
                          });
  const SelfTestSetup setup{setup_.Context.Link, *setup_.Time,     setup_.Context,
                            setup_.Lines,        setup_.DataLines, setup_.ReadWrite};
  // Taken before the test: the report's date and the file name carry the start, while LogFinished
  // stamps its entry with the time after it.
  const QDateTime started = QDateTime::currentDateTime();
  moduleResult_ = RunModuleTest(setup, plan, observer);
  result_ = moduleResult_->SelfTest;
  // A copy, so that the date of this run does not stay behind in the setup.
  ReportHeader header = setup_.Header;
  header.Date = started.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")).toStdString();
  report_ = ModuleReportText(header, *moduleResult_);
  const ReportIdentity identity{IsoTime(started).toStdString(),
                                setup_.Version,
                                Cp1252ToUtf8(setup_.Context.Profile.DisplayType),
                                setup_.Context.Profile.TxtResX,
                                setup_.Context.Profile.TxtResY,
                                session_->Serial,
                                session_->Tester};
  json_ = ModuleReportJson(header, identity, *moduleResult_);
  reportStem_ = ReportFileStem(session_->Serial, identity.Time);
  // Cleared before the results are shown, so that UpdateControls below enables the buttons again.
  running_ = false;
  // A cancelled test says nothing about the module, so it is not counted or logged and does not
  // replace the last result. LogFinished writes report_ and json_, which is why both are built
  // above.
  if (!moduleResult_->Cancelled()) {
    LogFinished(header);
    session_->Last = moduleResult_;
    session_->LastSerial = session_->Serial;
  }
  ShowResult();
  UpdateControls();
  // Enter now goes on with the next module.
  StartButton->setDefault(false);
  NextModuleButton->setDefault(true);
  // The test has written to the display, so the owner is told even after a cancelled run.
  Changed();
}

void DisplayCheckDialog::NextModule() {
  if (running_) {
    return;
  }
  // Counted up from the module just tested; a number typed since, the
  // first of a series, or one whose test was cancelled stays as it is.
  const std::string serial = SerialEdit->text().toStdString();
  // If A-0041 was tested and the field still says so, it becomes A-0042. setText also updates the
  // session through textChanged, so StartTest already works with the new number.
  if (session_->Last && session_->LastSerial == serial) {
    SerialEdit->setText(Text(NextSerial(serial)));
  }
  StartTest();
}

// Counts the module, then writes it to the series log if a folder is set. Expects moduleResult_,
// report_ and json_ to belong to the test just finished.
void DisplayCheckDialog::LogFinished(const ReportHeader& header) {
  const ModuleTestResult& result = *moduleResult_;
  ++session_->Tested;
  // The condition picks the counter itself, so one of the two goes up and their sum grows along
  // with Tested.
  ++(result.ModuleOk() ? session_->InOrder : session_->Faulty);
  ShowCounts();
  // Without a folder the module still counts. The old message is cleared, or it would seem to
  // speak of this module.
  if (session_->LogFolder.empty()) {
    logState_.clear();
    LogStateLabel->clear();
    return;
  }
  const QDateTime now = QDateTime::currentDateTime();
  SeriesEntry entry;
  entry.Time = IsoTime(now).toStdString();
  entry.Serial = session_->Serial;
  entry.Tester = session_->Tester;
  entry.Profile = header.Profile;
  entry.Link = header.Port;
  entry.Result = result.ModuleOk() ? "in Ordnung" : "fehlerhaft";
  entry.Verdict = ModuleVerdict(result, setup_.Header.Advice);
  entry.FailedChecks = FailedChecks(result);
  entry.Version = setup_.Version;
  const SeriesLogWritten written = WriteSeriesLog(session_->LogFolder, entry, report_, json_);
  // A failed write is reported with the path and the reason but does not undo the count or the
  // verdict; the report can still be saved by hand.
  if (written.Error) {
    logState_ = WithReason(Text("Das Protokoll kann nicht nach ") +
                               QString::fromStdString(written.Failed.string()) +
                               Text(" geschrieben werden"),
                           written.Error) +
                u'.';
    LogStateLabel->setStyleSheet(QStringLiteral("color: #B00000"));
  } else {
    logState_ = Text("Eingetragen in ") + QString::fromStdString(kSeriesLogName) +
                Text(", Bericht ") + QString::fromStdString(written.Text.filename().string());
    // Removes the red of an earlier failure.
    LogStateLabel->setStyleSheet(QString());
  }
  LogStateLabel->setText(logState_);
}

QString DisplayCheckDialog::LogState() const {
  return logState_;
}

void DisplayCheckDialog::ChooseLogFolder() {
  const QString start = QString::fromStdString(session_->LogFolder.string());
  // A callback, where set, takes the place of the system's folder dialog.
  const QString chosen = setup_.ChooseFolder ? setup_.ChooseFolder(start)
                                             : QFileDialog::getExistingDirectory(
                                                   this, Text("Protokollordner wählen"), start);
  // Cancelling the choice gives an empty string, and the folder used so far stays.
  if (!chosen.isEmpty()) {
    session_->LogFolder = std::filesystem::path(chosen.toStdString());
    UpdateControls();
  }
}

void DisplayCheckDialog::CancelTest() {
  // Just a request: the test ends when the observer next returns false. With no test running the
  // flag stays false, so a stray call has no effect.
  cancelRequested_ = running_;
}

// Shows moduleResult_, which must be set: by StartTest, or from the session when the dialog opens.
// The headline states the outcome; the detail adds what is not already in it.
void DisplayCheckDialog::ShowResult() {
  const ModuleTestResult& result = *moduleResult_;
  const bool ok = result.ModuleOk();
  QString detail;
  if (ok) {
    const std::string verdict = ModuleVerdict(result, setup_.Header.Advice);
    // If the full verdict is the same sentence as the headline, it is not shown twice.
    detail = verdict == VerdictHeadline(result) ? QString() : Text(verdict);
  } else {
    QStringList findings;
    for (const std::string& finding : ModuleFindings(result, setup_.Header.Advice)) {
      findings.append(Text(finding));
    }
    detail = findings.join(u'\n');
  }
  ShowVerdict(Text(VerdictHeadline(result)), detail,
              result.Cancelled() || !result.SelfTest.ReadBack ? kNeutral
              : ok                                            ? kInOrder
                                                              : kFaulty);
  for (int c = 0; c < 2; ++c) {
    QTableWidget* table = Tables[c];
    // Removes the cells of the last module; the row count is set just below.
    table->clearContents();
    const std::vector<CheckRow> rows = ModuleCheckRows(result, c);
    // The table has room for seven rows and no scroll bar, so further ones are dropped.
    table->setRowCount(std::min(static_cast<int>(rows.size()), kTableRows));
    for (int r = 0; r < table->rowCount(); ++r) {
      table->setItem(r, 0, new QTableWidgetItem(Text(rows[r].Check)));
      auto* outcome = new QTableWidgetItem(Text(rows[r].Outcome));
      // Compares with the word that ModuleCheckRows delivers; if it is reworded there, the red is
      // lost here.
      if (rows[r].Outcome == "Fehler") {
        outcome->setForeground(QColor(0xB0, 0x00, 0x00));
      }
      table->setItem(r, 1, outcome);
      auto* figures = new QTableWidgetItem(Text(rows[r].Figures));
      // Lines do not wrap, so long figures can be cut off in the cell; the tool tip holds them in
      // full.
      figures->setToolTip(figures->text());
      table->setItem(r, 2, figures);
    }
  }
  if (result.Endurance) {
    ShowEndurance(*result.Endurance);
    // Ends the moving bar that a test without a set end leaves behind (range 0 to 0) and shows it
    // full.
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(1);
  } else if (ProgressBar->value() < ProgressBar->maximum() && !result.Cancelled()) {
    // Fills the bar after a self-test without endurance test, and when the last module's result is
    // shown on opening. After a cancelled run it stays where it stopped.
    ProgressBar->setValue(ProgressBar->maximum());
  }
}

// Draws a pattern, or a page of one, on the display. NextPage and PreviousPage come through here
// as well, after changing page_.
void DisplayCheckDialog::ShowPattern(TestPattern pattern) {
  if (running_) {
    return;
  }
  // A different pattern, or the first one after the user's text, starts at page 0. When paging,
  // the pattern is the same and already shown, so page_ is kept.
  if (!patternShown_ || pattern != pattern_) {
    page_ = 0;
  }
  pattern_ = pattern;
  setup_.Context.Link.BeginCommand();
  // From the user's text into the patterns: the display set up as "Display
  // initialisieren" does, so that every pattern lands on a known mode.
  if (!patternShown_) {
    InitialiseDisplay(setup_.Context);
  }
  // Set after the check above, which uses it to tell the first pattern from a later one; further
  // patterns then skip the initialisation.
  patternShown_ = true;
  ShowTestPattern(setup_.Context, pattern_, page_);
  UpdateControls();
  Changed();
}

void DisplayCheckDialog::NextPage() {
  // No pattern counts as shown while a test runs, so the page cannot move then. The last page is a
  // stop, with no return to the first.
  if (patternShown_ && pattern_ == TestPattern::CharacterSet &&
      page_ + 1 < CharacterSetPages(setup_.Context.Profile)) {
    ++page_;
    ShowPattern(pattern_);
  }
}

void DisplayCheckDialog::PreviousPage() {
  if (patternShown_ && pattern_ == TestPattern::CharacterSet && page_ > 0) {
    --page_;
    ShowPattern(pattern_);
  }
}

// Puts the user's text back. Does nothing if no pattern is shown, so done() can call it without
// asking.
void DisplayCheckDialog::EndPattern() {
  if (!patternShown_ || running_) {
    return;
  }
  patternShown_ = false;
  setup_.Context.Link.BeginCommand();
  RestoreDisplay(setup_.Context, setup_.Lines);
  UpdateControls();
  Changed();
}

// Returns true once the whole content has been written. An existing file is replaced, and its old
// content is gone as soon as it has been opened.
bool DisplayCheckDialog::SaveReport(const QString& file) const {
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    return false;
  }
  // The ending of the name decides, not the filter chosen in the dialog: "a.JSON" gets the JSON
  // report, another ending the text. Without JSON content the text report is written under either
  // name.
  const std::string& bytes =
      file.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive) && !json_.empty() ? json_
                                                                                    : report_;
  const qint64 size = static_cast<qint64>(bytes.size());
  // QFile buffers its output, so a full disk may not show until the flush; a short write counts as
  // a failure too.
  return out.write(bytes.data(), size) == size && out.flush();
}

void DisplayCheckDialog::SaveReportClicked() {
  // Named as in the series log, in its folder.
  QString name = QStringLiteral("selbsttest.txt");
  if (!reportStem_.empty()) {
    // With a log folder the suggestion is a full path, which makes the file dialog open there;
    // without one it is the bare file name.
    name = QString::fromStdString((session_->LogFolder.empty()
                                       ? std::filesystem::path(reportStem_ + ".txt")
                                       : session_->LogFolder / (reportStem_ + ".txt"))
                                      .string());
  }
  const QString file = QFileDialog::getSaveFileName(
      this, Text("Bericht speichern"), name,
      Text("Textdateien (*.txt);;JSON-Dateien (*.json);;Alle Dateien (*)"));
  // Empty means that the user cancelled, which is no error to report.
  if (file.isEmpty()) {
    return;
  }
  if (!SaveReport(file)) {
    QMessageBox::critical(this, windowTitle(),
                          Text("Der Bericht kann nicht nach %1 geschrieben werden.").arg(file));
  }
}

void DisplayCheckDialog::CopyReport() const {
  QApplication::clipboard()->setText(Text(report_));
}

// OK, Esc and closing the window all end up here in a QDialog, so this one place covers them.
void DisplayCheckDialog::done(int result) {
  // Closing while the test runs stops it; the run then restores the display.
  if (running_) {
    // StartTest is still on the call stack and uses the dialog, so it must not close now. It stays
    // open after the cancelled run and shows the outcome; closing takes another request.
    CancelTest();
    return;
  }
  // The user's text returns to the display before the dialog goes.
  EndPattern();
  QDialog::done(result);
}

}  // namespace lcdbench
