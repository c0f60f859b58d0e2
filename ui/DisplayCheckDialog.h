// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog "Display prüfen": the self-test with progress, cancel, a result
// table per controller, the report to save or copy; and the test patterns,
// which work on any port. Whatever it sent, the display is brought back to
// the user's text afterwards.
#pragma once

#include <QDialog>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bus/Clock.h"
#include "display/DisplayOperations.h"
#include "display/TestPatterns.h"
#include "selftest/ModuleTest.h"
#include "selftest/SelfTestResult.h"
#include "ui/SelfTestReportText.h"
#include "ui/StationSession.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTableWidget;

namespace lcdbench {

struct DisplayCheckSetup {
  DisplayContext Context;          // the link, profile, choices and user characters in use
  Clock* Time = nullptr;           // for the test's timing
  std::vector<std::string> Lines;  // the memo's text, to restore
  ReportHeader Header;             // the date is filled in when the test runs
  // After anything reached the display: the simulated glass catches up.
  std::function<void()> DisplayChanged;
  int DataLines = 8;      // 4 on a wiring that carries D4-D7 only
  bool ReadWrite = true;  // R/W reaches the module
  // The window's session; the dialog keeps its own when there is none.
  StationSession* Session = nullptr;
  std::string Version{};  // for the series log: "1.0.0"
  // The choice of a log folder; the program asks with a file dialog.
  std::function<QString(const QString& start)> ChooseFolder{};
};

class DisplayCheckDialog : public QDialog {
  Q_OBJECT

 public:
  DisplayCheckDialog(DisplayCheckSetup setup, QWidget* parent = nullptr);

  // "Prüfung starten": runs the whole self-test; the window stays
  // responsive and "Abbrechen" stops it.
  void StartTest();
  void CancelTest();
  bool Running() const { return running_; }

  void ShowPattern(TestPattern pattern);
  void NextPage();
  void PreviousPage();
  // "Muster beenden": the user's text again.
  void EndPattern();
  bool PatternShown() const { return patternShown_; }
  int Page() const { return page_; }

  // The report of the last run; empty before.
  const std::string& ReportText() const { return report_; }
  // Writes the report as UTF-8 text; false when it cannot be written.
  bool SaveReport(const QString& file) const;
  void CopyReport() const;

  const std::optional<SelfTestResult>& Result() const { return result_; }
  const std::optional<ModuleTestResult>& ModuleResult() const { return moduleResult_; }
  StationSession& Session() const { return *session_; }

  // "Nächstes Modul": the serial number counted up, then the test.
  void NextModule();
  // Where the last finished test was logged, or why not.
  QString LogState() const;
  // Called after every step of a run (tests cancel through it).
  std::function<void(int done)> AfterStep;
  // Called after every slice of the timing reserve and the endurance test.
  std::function<void(const ModuleTestResult& sofar)> AfterSlice;

  QLabel* VerdictIcon = nullptr;
  QLabel* VerdictLabel = nullptr;  // the headline, large
  QScrollArea* VerdictArea = nullptr;
  QLabel* VerdictDetail = nullptr;  // the findings, below it, scrolling
  QLabel* ReadBackLabel = nullptr;  // only on a link that cannot read back
  QPushButton* StartButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QTableWidget* Tables[2] = {nullptr, nullptr};
  QPushButton* SaveButton = nullptr;
  QPushButton* CopyButton = nullptr;
  QPushButton* PatternButtons[4] = {nullptr, nullptr, nullptr, nullptr};
  QPushButton* PreviousButton = nullptr;
  QPushButton* NextButton = nullptr;
  QLabel* PageLabel = nullptr;
  QPushButton* EndPatternButton = nullptr;
  QPushButton* CloseButton = nullptr;
  QPushButton* NextModuleButton = nullptr;
  QLineEdit* SerialEdit = nullptr;
  QLineEdit* TesterEdit = nullptr;
  QLabel* CountsLabel = nullptr;
  QLabel* LogFolderLabel = nullptr;
  QPushButton* LogFolderButton = nullptr;
  QLabel* LogStateLabel = nullptr;
  QCheckBox* ReserveBox = nullptr;
  QCheckBox* EnduranceBox = nullptr;
  QComboBox* EnduranceLimit = nullptr;  // Runden, Minuten, bis zum Abbruch
  QSpinBox* EnduranceAmount = nullptr;
  QLabel* EnduranceLabel = nullptr;  // the running figures

 public slots:
  void done(int result) override;

 private:
  void CreateControls();
  void UpdateControls();
  void ShowResult();
  void ShowVerdict(const QString& headline, const QString& detail, int state);
  void ShowCounts();
  void ShowEndurance(const EnduranceResult& endurance);
  void ReadPlan();
  ModuleTestPlan Plan() const;
  void LogFinished(const ReportHeader& header);
  void ChooseLogFolder();
  void SaveReportClicked();
  void Changed() const;

  DisplayCheckSetup setup_;
  bool running_ = false;
  bool cancelRequested_ = false;
  bool patternShown_ = false;
  TestPattern pattern_ = TestPattern::AllDotsOn;
  int page_ = 0;
  std::optional<SelfTestResult> result_;
  std::optional<ModuleTestResult> moduleResult_;
  std::string report_;
  std::string json_;
  std::string reportStem_;  // "<serial>-<time>" of the last run
  StationSession ownSession_;
  StationSession* session_;
  QString logState_;
};

}  // namespace lcdbench
