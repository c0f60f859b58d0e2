// SPDX-License-Identifier: GPL-3.0-or-later
// The main window TForm1: the text to send, the cursor choices, the commands
// and the menu; owner of all state of the running program. Every handler
// runs one display operation, one settings operation or one dialog.
#pragma once

#include <QMainWindow>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bus/Clock.h"
#include "bus/lpt/DisplayBus.h"
#include "display/DisplayOperations.h"
#include "display/DisplayProfile.h"
#include "display/SendCheck.h"
#include "display/UserChars.h"
#include "link/LinkInUse.h"
#include "link/SignalRecording.h"
#include "settings/SettingsLocation.h"
#include "settings/StationSettings.h"
#include "ui/MessageBox.h"
#include "ui/StationSession.h"
#include "ui/WaitCursorClock.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;

namespace lcdbench {

class SimulatedDisplayWindow;
class SignalWindow;
class MemoGuide;
class SpinEdit;
class StatusLine;
class TCharDefForm;
class TDisplayTypeForm;
class DisplayCheckDialog;
class TForm3;
class TLinkDialog;
struct PinMapDetection;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // Runs FormCreate: reads `settingsFile`, builds the display-type menu and
  // shows the profile. `link` is the link in use, for the whole run; it
  // reads `clock`, which shows the wait cursor during a long command.
  TForm1(std::filesystem::path settingsFile, LinkInUse& link, WaitCursorClock& clock,
         QWidget* parent = nullptr);
  ~TForm1() override;

  // The two dialogs, created after this window and reused for the whole run.
  void SetDialogs(TCharDefForm* charDefForm, TForm3* portDialog);
  // How the settings file was chosen and, for a per-user file, what kept
  // it from being prepared (its folder, the copy of the shipped file). That
  // is said once after the window is up, and tried again before anything
  // writes the file, which is not written while it fails: written from the
  // defaults, it would never take the shipped profiles.
  void SetSettingsPreparation(const SettingsChoice& choice,
                              std::optional<SettingsPreparationProblem> problem);

  // --- state ---
  const std::filesystem::path SettingsFile;
  // Where the bytes go, what it is, switching it: the one link object.
  LinkInUse& Link;
  // The parallel port's settings and delay calibration (the link's bus),
  // saved and applied whichever link is in use.
  DisplayBus& Bus;
  DisplayProfile Profile;
  UserCharSet UserChars{};
  std::vector<std::string> DisplayTypes;
  DisplayChoices Choices;  // read from the controls before each operation
  // The check after sending, the series log's folder, tester and serial.
  StationSettings Station;
  // "Display prüfen" from one time to the next: serial, tester, counts.
  StationSession Session;
  // Where the series log goes unless the settings name a folder.
  std::function<std::filesystem::path()> DefaultLogFolder = SystemLogFolder;

  // --- seams: the program uses the defaults; tests replace them, since a
  // test never runs a modal dialog ---
  MessageFunction ShowMessage;
  // Runs the character editor on the set; true after OK.
  std::function<bool(UserCharSet&)> RunCharDefForm;
  // Runs the filled port dialog; true after OK.
  std::function<bool(TForm3&)> RunPortDialog;
  // Tells what a close without anyone to answer could not do; standard
  // error by default.
  std::function<void(const QString&)> ReportUnattended;
  // Runs the filled link dialog; true after OK.
  std::function<bool(TLinkDialog&)> RunLinkDialog;
  // Runs the filled display-type editor; true after OK.
  std::function<bool(TDisplayTypeForm&)> RunDisplayTypeForm;
  // Runs the filled "Display prüfen" dialog until it closes.
  std::function<void(DisplayCheckDialog&)> RunDisplayCheckDialog;

  // --- controls ---
  QMenuBar* MainMenu1 = nullptr;
  QAction* Druckerschnittstelle1 = nullptr;
  QAction* BenutzerdefinierteZeichen1 = nullptr;
  QMenu* Displaytyp1 = nullptr;
  QAction* Verbindung1 = nullptr;
  QAction* Beenden1 = nullptr;
  // Last under the display types (ui/MainWindowDisplayCheck.cpp).
  QAction* DisplayPruefen1 = nullptr;
  // After the link command, before "Display prüfen" (ui/MainWindowSignals.cpp).
  QAction* Signalverlauf1 = nullptr;
  // Under the display types (ui/MainWindowDisplayTypes.cpp).
  QAction* NeuerDisplaytyp1 = nullptr;
  QAction* DisplaytypBearbeiten1 = nullptr;
  QAction* DisplaytypLoeschen1 = nullptr;
  QLabel* Label1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QCheckBox* CheckBox3 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  SpinEdit* SpinEdit1 = nullptr;
  SpinEdit* SpinEdit2 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  StatusLine* StatusBar1 = nullptr;  // under the client area: port and last command
  SimulatedDisplayWindow* SimulatedDisplay = nullptr;  // with the simulated module only

  // --- handlers ---
  void FormCreate();
  void FormShow();
  void FormClose(QCloseEvent* event);
  void FormDestroy();
  void BitBtn1Click();
  void BitBtn2Click();
  void CheckBox1Click();
  void SpinEdit1Change();
  void SpinEdit2Change();
  void DisplaytypClick(QAction* item);
  void Beenden1Click();
  // Closes as the user would, for a signal: open dialogs and message boxes
  // are closed first, and a failing save ends the program without asking.
  void CloseUnattended();
  // Said once after the start, before the link's own warning (a bad link
  // key of the settings file).
  void AddStartWarning(const QString& text);
  // Whether such a close ended without saving: the program then exits
  // non-zero, so that a script or service manager learns of it.
  bool SettingsLost() const { return settingsLost_; }
  void Druckerschnittstelle1Click();
  // "&Verbindung einstellen..." (in the display-type menu): the link
  // dialog; after OK the chosen link is used at once and kept in the
  // settings file at close.
  void Verbindung1Click();
  void AddLinkCommand();
  void BenutzerdefinierteZeichen1Click();
  void NeuerDisplaytyp1Click();
  void DisplaytypBearbeiten1Click();
  void DisplaytypLoeschen1Click();
  void DisplayPruefen1Click();
  void Signalverlauf1Click();

  // --- window operations ---
  void BuildDisplayTypeMenu();
  void ShowProfile();

 protected:
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateControls();
  void CreateMenu();
  void SetTabOrder();
  void FixWindowSize();
  DisplayContext Context();
  void ReadChoices();
  // Runs a display operation, then lets the simulated glass and the trace
  // catch up; the status line says what went out (`done`: what happened).
  // `check`: what "Nach dem Senden prüfen" reads back afterwards, skipping
  // the controllers that did not answer.
  void RunCommand(
      const std::function<void(const DisplayContext&)>& operation,
      const QString& done = QString::fromUtf8("Befehl ausgeführt"),
      const std::function<SendCheck(const DisplayContext&, std::uint8_t skip)>& check = {});
  void ShowPortStatus();
  // The framework's last resort: an exception's message in a box.
  void Guarded(const std::function<void()>& handler);
  void ShowPortWarning();
  void ShowSettingsWarning();
  void ShowPortAccessLost();
  void PlaceSimulatedDisplay();
  // "Display prüfen" beside the glass; true when the glass had to make room.
  bool PlaceCheckDialog(QWidget& dialog);
  // The display-type commands (ui/MainWindowDisplayTypes.cpp).
  void AddDisplayTypeCommands();
  void AddDisplayCheckCommand();
  void AddSignalCommand();
  // The "Signalverlauf" window records while it is open.
  void RecordSignals(bool on);
  void EditDisplayType(const DisplayProfile& start, bool isNew);
  void ShowPositionsPattern(const DisplayProfile& edited);
  void MakeCurrentDisplayType(const std::string& name);
  // The steps of FormShow that follow the window's first paint.
  void AfterShown();
  // Before the first command and before the warning: the delay is known.
  void EnsureCalibrated();

  MemoGuide* memoGuide_ = nullptr;
  // In auto mode, after the start fell back to the simulated module: a new
  // port address tries the real port again; true when the bytes go there
  // now, to be said once.
  bool SwitchToRealPort();
  // The glass shows the simulated module of the link in use, or is closed
  // when there is none; after every change of the link.
  void ShowModuleGlass();
  // A command has ended: the glass and the trace catch up.
  void AfterCommand();

  WaitCursorClock& clock_;  // times each command for the status line
  TLinkDialog* linkDialog_ = nullptr;
  bool linkChosen_ = false;  // the user chose a link this run: saved at close
  PinMapDetection DetectPinMap(const LinkSettings& settings);
  QString startWarning_;           // said once after the calibration
  QString settingsWarning_;        // why the settings file was not read; shown once
  StationSettings loadedStation_;  // as read: only changes are saved
  TCharDefForm* charDefForm_ = nullptr;
  TForm3* portDialog_ = nullptr;
  bool shown_ = false;
  bool calibrated_ = false;
  bool traceLossReported_ = false;
  bool vcdLossReported_ = false;
  // The last command's lines for the "Signalverlauf" window, made when it
  // first opens.
  std::unique_ptr<SignalRecording> signals_;
  SignalWindow* signalWindow_ = nullptr;
  bool recordingSignals_ = false;
  // Throws SettingsWriteError while the per-user file cannot be prepared.
  void PrepareAgain();
  SettingsChoice settingsChoice_;
  std::optional<SettingsPreparationProblem> preparation_;
  bool unattended_ = false;
  bool inFormClose_ = false;
  bool settingsLost_ = false;
};

}  // namespace lcdbench
