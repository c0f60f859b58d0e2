// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DisplayCheckDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "selftest/SelfTestRun.h"
#include "ui/GroupBoxStyle.h"

namespace lcdbench {
namespace {

QString Text(const char* utf8) {
  return QString::fromUtf8(utf8);
}
QString Text(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

constexpr int kTableRows = 5;

// Progress into the dialog; events are let through after each step, so the
// window repaints and "Abbrechen" can be clicked.
class DialogObserver final : public SelfTestObserver {
 public:
  DialogObserver(QProgressBar& bar, const bool& cancel, const std::function<void(int)>& after)
      : bar_(bar), cancel_(cancel), after_(after) {}
  bool Progress(int done, int total) override {
    bar_.setMaximum(total);
    bar_.setValue(done);
    QApplication::processEvents();
    if (after_) {
      after_(done);
    }
    return !cancel_;
  }

 private:
  QProgressBar& bar_;
  const bool& cancel_;
  const std::function<void(int)>& after_;
};

QTableWidget* MakeTable(QWidget* parent) {
  auto* table = new QTableWidget(kTableRows, 3, parent);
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
  // Room for every row without scrolling.
  int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
  for (int r = 0; r < kTableRows; ++r) {
    height += table->verticalHeader()->defaultSectionSize();
  }
  table->setFixedHeight(height);
  return table;
}

}  // namespace

DisplayCheckDialog::DisplayCheckDialog(DisplayCheckSetup setup, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)) {
  setObjectName(QStringLiteral("DisplayCheckDialog"));
  setWindowTitle(Text("Display prüfen"));
  CreateControls();
  UpdateControls();
}

void DisplayCheckDialog::CreateControls() {
  auto* layout = new QVBoxLayout(this);

  VerdictLabel = new QLabel(Text("Noch nicht geprüft."), this);
  QFont bold = VerdictLabel->font();
  bold.setBold(true);
  VerdictLabel->setFont(bold);
  VerdictLabel->setWordWrap(true);
  layout->addWidget(VerdictLabel);

  if (!setup_.Context.Link.CanReadBack()) {
    ReadBackLabel = new QLabel(Text(NoReadBackText()), this);
    ReadBackLabel->setWordWrap(true);
    layout->addWidget(ReadBackLabel);
  }

  auto* run = new QHBoxLayout;
  StartButton = new QPushButton(Text("Prüfung &starten"), this);
  CancelButton = new QPushButton(Text("Abbre&chen"), this);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setRange(0, SelfTestSteps());
  ProgressBar->setValue(0);
  run->addWidget(StartButton);
  run->addWidget(CancelButton);
  run->addWidget(ProgressBar, 1);
  layout->addLayout(run);

  for (int c = 0; c < 2; ++c) {
    auto* group = new QGroupBox(Text(ControllerName(c)), this);
    auto* groupLayout = new QVBoxLayout(group);
    Tables[c] = MakeTable(group);
    groupLayout->addWidget(Tables[c]);
    layout->addWidget(group);
  }

  auto* report = new QHBoxLayout;
  SaveButton = new QPushButton(Text("&Bericht speichern..."), this);
  CopyButton = new QPushButton(Text("&Kopieren"), this);
  report->addWidget(SaveButton);
  report->addWidget(CopyButton);
  report->addStretch(1);
  layout->addLayout(report);

  auto* patterns = new QGroupBox(Text("Testmuster"), this);
  auto* grid = new QGridLayout(patterns);
  const char* names[4] = {"Alle &Punkte an", "Sc&hachbrett", "P&ositionen", "&Zeichensatz"};
  for (int i = 0; i < 4; ++i) {
    PatternButtons[i] = new QPushButton(Text(names[i]), patterns);
    grid->addWidget(PatternButtons[i], 0, i);
    connect(PatternButtons[i], &QPushButton::clicked, this,
            [this, i] { ShowPattern(static_cast<TestPattern>(i)); });
  }
  PreviousButton = new QPushButton(Text("&Vorherige Seite"), patterns);
  NextButton = new QPushButton(Text("&Nächste Seite"), patterns);
  PageLabel = new QLabel(patterns);
  EndPatternButton = new QPushButton(Text("Muster beend&en"), patterns);
  grid->addWidget(PreviousButton, 1, 0);
  grid->addWidget(NextButton, 1, 1);
  grid->addWidget(PageLabel, 1, 2);
  grid->addWidget(EndPatternButton, 1, 3);
  layout->addWidget(patterns);

  auto* bottom = new QHBoxLayout;
  CloseButton = new QPushButton(Text("Sch&ließen"), this);
  bottom->addStretch(1);
  bottom->addWidget(CloseButton);
  layout->addLayout(bottom);

  connect(StartButton, &QPushButton::clicked, this, [this] { StartTest(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelTest(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveReportClicked(); });
  connect(CopyButton, &QPushButton::clicked, this, [this] { CopyReport(); });
  connect(PreviousButton, &QPushButton::clicked, this, [this] { PreviousPage(); });
  connect(NextButton, &QPushButton::clicked, this, [this] { NextPage(); });
  connect(EndPatternButton, &QPushButton::clicked, this, [this] { EndPattern(); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { reject(); });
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
  StartButton->setDefault(true);
  setMinimumWidth(720);
}

void DisplayCheckDialog::UpdateControls() {
  const bool readBack = setup_.Context.Link.CanReadBack();
  StartButton->setEnabled(readBack && !running_);
  CancelButton->setEnabled(running_);
  SaveButton->setEnabled(!running_ && !report_.empty());
  CopyButton->setEnabled(!running_ && !report_.empty());
  for (QPushButton* button : PatternButtons) {
    button->setEnabled(!running_);
  }
  const bool paged = patternShown_ && pattern_ == TestPattern::CharacterSet;
  const int pages = CharacterSetPages(setup_.Context.Profile);
  PreviousButton->setEnabled(!running_ && paged && page_ > 0);
  NextButton->setEnabled(!running_ && paged && page_ + 1 < pages);
  EndPatternButton->setEnabled(!running_ && patternShown_);
  CloseButton->setEnabled(!running_);
  if (paged) {
    const int first = CharacterSetFirstCode(setup_.Context.Profile, page_);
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

void DisplayCheckDialog::Changed() const {
  if (setup_.DisplayChanged) {
    setup_.DisplayChanged();
  }
}

void DisplayCheckDialog::StartTest() {
  if (running_ || !setup_.Context.Link.CanReadBack()) {
    return;
  }
  running_ = true;
  cancelRequested_ = false;
  // The test restores the user's text at its end: no pattern stays.
  patternShown_ = false;
  UpdateControls();
  VerdictLabel->setText(Text("Prüfung läuft..."));

  DialogObserver observer(*ProgressBar, cancelRequested_, AfterStep);
  const SelfTestSetup setup{setup_.Context.Link, *setup_.Time,     setup_.Context,
                            setup_.Lines,        setup_.DataLines, setup_.ReadWrite};
  result_ = RunSelfTest(setup, observer);
  ReportHeader header = setup_.Header;
  header.Date =
      QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")).toStdString();
  report_ = lcdbench::ReportText(header, *result_);
  running_ = false;
  ShowResult();
  UpdateControls();
  Changed();
}

void DisplayCheckDialog::CancelTest() {
  cancelRequested_ = running_;
}

void DisplayCheckDialog::ShowResult() {
  VerdictLabel->setText(Text("Ergebnis: ") + Text(Verdict(*result_, setup_.Header.Pins)));
  for (int c = 0; c < 2; ++c) {
    QTableWidget* table = Tables[c];
    table->clearContents();
    const std::vector<CheckRow> rows = CheckRows(result_->Controllers[c]);
    for (int r = 0; r < static_cast<int>(rows.size()) && r < kTableRows; ++r) {
      table->setItem(r, 0, new QTableWidgetItem(Text(rows[r].Check)));
      auto* outcome = new QTableWidgetItem(Text(rows[r].Outcome));
      if (rows[r].Outcome == "Fehler") {
        outcome->setForeground(QColor(0xB0, 0x00, 0x00));
      }
      table->setItem(r, 1, outcome);
      auto* figures = new QTableWidgetItem(Text(rows[r].Figures));
      figures->setToolTip(figures->text());
      table->setItem(r, 2, figures);
    }
  }
  if (ProgressBar->value() < ProgressBar->maximum() && !result_->Cancelled) {
    ProgressBar->setValue(ProgressBar->maximum());
  }
}

void DisplayCheckDialog::ShowPattern(TestPattern pattern) {
  if (running_) {
    return;
  }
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
  patternShown_ = true;
  ShowTestPattern(setup_.Context, pattern_, page_);
  UpdateControls();
  Changed();
}

void DisplayCheckDialog::NextPage() {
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

bool DisplayCheckDialog::SaveReport(const QString& file) const {
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    return false;
  }
  const qint64 size = static_cast<qint64>(report_.size());
  return out.write(report_.data(), size) == size && out.flush();
}

void DisplayCheckDialog::SaveReportClicked() {
  const QString file = QFileDialog::getSaveFileName(this, Text("Bericht speichern"),
                                                    QStringLiteral("selbsttest.txt"),
                                                    Text("Textdateien (*.txt);;Alle Dateien (*)"));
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

void DisplayCheckDialog::done(int result) {
  // Closing while the test runs stops it; the run then restores the display.
  if (running_) {
    CancelTest();
    return;
  }
  EndPattern();
  QDialog::done(result);
}

}  // namespace lcdbench
