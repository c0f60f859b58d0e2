// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <array>
#include <chrono>
#include <cstdio>
#include <exception>
#include <utility>

#include "display/CountingLink.h"
#include "display/ProfileChecks.h"
#include "settings/LinkSettingsFile.h"
#include "settings/Settings.h"
#include "sim/SimulatedModule.h"
#include "ui/AccessFailureText.h"
#include "ui/AfterFirstPaint.h"
#include "ui/ButtonFocusStyle.h"
#include "ui/CharDefForm.h"
#include "ui/DisplayCheckDialog.h"
#include "ui/DisplayTypeForm.h"
#include "ui/FailureReason.h"
#include "ui/FittingFont.h"
#include "ui/GroupBoxStyle.h"
#include "ui/Icons.h"
#include "ui/LinkDialog.h"
#include "ui/LinkText.h"
#include "ui/MemoGuide.h"
#include "ui/MemoText.h"
#include "ui/MenuHints.h"
#include "ui/MessageBox.h"
#include "ui/PortDialog.h"
#include "ui/SendCheckText.h"
#include "ui/SettingsFileText.h"
#include "ui/SignalText.h"
#include "ui/SignalWindow.h"
#include "ui/SimulatedDisplayWindow.h"
#include "ui/SpinEdit.h"
#include "ui/StatusLine.h"
#include "ui/Utf8Text.h"
#include "ui/WindowPlacement.h"

namespace lcdbench {
namespace {

constexpr int kClientWidth = 391;
constexpr int kClientHeight = 197;
constexpr int kIconSize = 16;
// A usual title bar and border, for centring before the frame is known.
constexpr QMargins kAssumedFrame(4, 30, 4, 4);

// A profile name as a menu caption: shown as written, so "&" is no access key.
QString MenuCaption(const std::string& name) {
  QString caption = FromCp1252(name);
  caption.replace(u'&', QStringLiteral("&&"));
  return caption;
}

template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(Text(name));
  return widget;
}

}  // namespace

TForm1::TForm1(std::filesystem::path settingsFile, LinkInUse& link, WaitCursorClock& clock,
               QWidget* parent)
    : QMainWindow(parent),
      SettingsFile(std::move(settingsFile)),
      Link(link),
      Bus(link.ParallelPortBus()),
      Profile(BuiltInProfile()),
      clock_(clock),
      startWarning_(StartWarningText(link.Describe(), link.StandInReason())) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Displaytest"));
  // Fixed single border: title, system menu, minimise and close; no maximise.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);

  ShowMessage = [this](QMessageBox::Icon icon, const QString& text,
                       QMessageBox::StandardButtons buttons) {
    return ShowMessageBox(this, icon, text, buttons);
  };
  RunCharDefForm = [this](UserCharSet& chars) {
    return charDefForm_ != nullptr && charDefForm_->Execute(chars);
  };
  RunPortDialog = [](TForm3& dialog) { return dialog.exec() == QDialog::Accepted; };
  ReportUnattended = [](const QString& text) {
    std::fprintf(stderr, "lcdbench: %s\n", text.toLocal8Bit().constData());
  };
  RunLinkDialog = [](TLinkDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
  RunDisplayTypeForm = [](TDisplayTypeForm& form) { return form.exec() == QDialog::Accepted; };
  RunDisplayCheckDialog = [](DisplayCheckDialog& dialog) { dialog.exec(); };

  CreateMenu();
  CreateControls();
  SetTabOrder();
  const QFont font = ApplyFormFont(*centralWidget());
  MainMenu1->setFont(font);
  Displaytyp1->setFont(font);
  StatusBar1 = Named(new StatusLine(this), "StatusBar1");
  StatusBar1->setFont(font);
  setStatusBar(StatusBar1);
  // Its height fixed now, from the font it shows, so the window's fixed size
  // below holds once the window is laid out.
  StatusBar1->ensurePolished();
  StatusBar1->layout()->activate();
  StatusBar1->setFixedHeight(StatusBar1->sizeHint().height());
  memoGuide_ = new MemoGuide(*Memo1, *StatusBar1, this);
  FixWindowSize();
  if (const std::shared_ptr<SimulatedModule> module = Link.Module()) {
    SimulatedDisplay = new SimulatedDisplayWindow(module, this);
  }

  Guarded([this] { FormCreate(); });

  if (const QScreen* where = screen()) {
    move(CentredOn(where->availableGeometry(), size().grownBy(kAssumedFrame)));
  }
  Memo1->setFocus();
}

TForm1::~TForm1() {
  FormDestroy();
  // The recording goes before the window, which QWidget deletes later.
  if (signalWindow_ != nullptr) {
    signalWindow_->Recording = nullptr;
  }
  RecordSignals(false);
  // QWidget's destructor still hides the window, and a spin field that
  // loses the focus then clamps its text: no handler may run on what is
  // left of this object.
  for (QObject* child : findChildren<QObject*>()) {
    QObject::disconnect(child, nullptr, this, nullptr);
  }
}

void TForm1::SetDialogs(TCharDefForm* charDefForm, TForm3* portDialog) {
  charDefForm_ = charDefForm;
  portDialog_ = portDialog;
}

void TForm1::CreateMenu() {
  MainMenu1 = Named(menuBar(), "MainMenu1");
  // Three items run their command straight from the menu bar.
  Druckerschnittstelle1 =
      Named(MainMenu1->addAction(Text("&Druckerschnittstelle")), "Druckerschnittstelle1");
  BenutzerdefinierteZeichen1 = Named(MainMenu1->addAction(Text("Ben&utzerdefinierte Zeichen")),
                                     "BenutzerdefinierteZeichen1");
  Displaytyp1 = Named(MainMenu1->addMenu(Text("Displaytyp")), "Displaytyp1");
  Displaytyp1->menuAction()->setObjectName(QStringLiteral("Displaytyp1Action"));
  Beenden1 = Named(MainMenu1->addAction(Text("B&eenden")), "Beenden1");

  connect(Druckerschnittstelle1, &QAction::triggered, this,
          [this] { Guarded([this] { Druckerschnittstelle1Click(); }); });
  connect(BenutzerdefinierteZeichen1, &QAction::triggered, this,
          [this] { Guarded([this] { BenutzerdefinierteZeichen1Click(); }); });
  connect(Beenden1, &QAction::triggered, this, [this] { Beenden1Click(); });
}

void TForm1::CreateControls() {
  auto* client = Named(new QWidget(this), "ClientArea");
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);

  Label1 = Named(
      new QLabel(Text("&Text (für die benutzerdefinierten Zeichen #0...#7 schreiben):"), client),
      "Label1");
  Label1->move(8, 8);

  Memo1 = Named(new QPlainTextEdit(client), "Memo1");
  Memo1->setGeometry(8, 24, 377, 73);
  Memo1->setToolTip(Text("Geben Sie hier den Text für die Anzeige ein."));
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setTabChangesFocus(true);
  Label1->setBuddy(Memo1);

  CheckBox3 = Named(new QCheckBox(Text("&Anzeige einschalten"), client), "CheckBox3");
  CheckBox3->setGeometry(8, 104, 121, 17);
  CheckBox3->setChecked(true);

  GroupBox1 = Named(new QGroupBox(Text("Cursor"), client), "GroupBox1");
  GroupBox1->setGeometry(8, 128, 249, 65);
  GroupBox1->setToolTip(
      Text("Wählen Sie hier Position und Darstellung des Cursors auf dem Display."));
  // Owned by the client area and made after the group box, so it outlives it.
  auto* groupStyle = new TitleOnFrameStyle;
  groupStyle->setParent(client);
  GroupBox1->setStyle(groupStyle);

  Label2 = Named(new QLabel(Text("&Spalte"), GroupBox1), "Label2");
  Label2->move(8, 16);
  Label3 = Named(new QLabel(Text("&Zeile"), GroupBox1), "Label3");
  Label3->move(56, 16);

  SpinEdit1 = Named(new SpinEdit(GroupBox1), "SpinEdit1");
  SpinEdit1->setGeometry(8, 32, 41, 22);
  SpinEdit2 = Named(new SpinEdit(GroupBox1), "SpinEdit2");
  SpinEdit2->setGeometry(56, 32, 41, 22);
  for (SpinEdit* field : {SpinEdit1, SpinEdit2}) {
    field->setRange(1, 1);
    field->SetValue(1);
  }
  Label2->setBuddy(SpinEdit1);
  Label3->setBuddy(SpinEdit2);

  CheckBox1 = Named(new QCheckBox(Text("Linien-&Cursor anzeigen"), GroupBox1), "CheckBox1");
  CheckBox1->setGeometry(112, 16, 129, 17);
  CheckBox2 = Named(new QCheckBox(Text("&Blinkenden Cursor anz."), GroupBox1), "CheckBox2");
  CheckBox2->setGeometry(112, 40, 129, 17);

  BitBtn1 = Named(new QPushButton(Text("Display &initialisieren"), client), "BitBtn1");
  BitBtn1->setGeometry(264, 136, 121, 25);
  BitBtn1->setToolTip(
      Text("Hier klicken, um das Display zu initalisieren. Initalisieren Sie das Display immer "
           "direkt nach dem Porgrammstart."));
  BitBtn1->setIcon(InitialiseIcon());

  BitBtn2 = Named(new QPushButton(Text("Te&xt übertragen"), client), "BitBtn2");
  BitBtn2->setGeometry(264, 168, 121, 25);
  BitBtn2->setToolTip(Text("Hier klicken, um den Text an das Display zu senden."));
  BitBtn2->setIcon(SendTextIcon());
  BitBtn2->setDefault(true);

  for (QPushButton* button : {BitBtn1, BitBtn2}) {
    button->setIconSize(QSize(kIconSize, kIconSize));
  }
  // Made after the buttons and owned by the client area: it outlives them.
  ShowButtonFocus(*client);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { Guarded([this] { BitBtn1Click(); }); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { Guarded([this] { BitBtn2Click(); }); });
  for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3}) {
    connect(box, &QCheckBox::toggled, this, [this] { Guarded([this] { CheckBox1Click(); }); });
  }
  connect(SpinEdit1, &SpinEdit::Change, this, [this] { Guarded([this] { SpinEdit1Change(); }); });
  connect(SpinEdit2, &SpinEdit::Change, this, [this] { Guarded([this] { SpinEdit2Change(); }); });
}

void TForm1::SetTabOrder() {
  const QWidget* order[] = {Memo1,     BitBtn2,   SpinEdit1, SpinEdit2,
                            CheckBox1, CheckBox2, CheckBox3, BitBtn1};
  for (std::size_t i = 1; i < std::size(order); ++i) {
    setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
  }
}

void TForm1::FixWindowSize() {
  int menuHeight = MainMenu1->heightForWidth(kClientWidth);
  if (menuHeight <= 0) {
    menuHeight = MainMenu1->sizeHint().height();
  }
  // The status line adds its height below the client area.
  setFixedSize(kClientWidth, kClientHeight + menuHeight + StatusBar1->height());
}

void TForm1::FormCreate() {
  LoadedSettings settings = LoadSettings(SettingsFile, &Utf8ToComposedCp1252);
  // The port (the simulated module, direct I/O) answers wherever the
  // window sends.
  Link.ApplyPortSettings(settings.Port);
  UserChars = settings.UserChars;
  DisplayTypes = std::move(settings.DisplayTypes);
  Profile = std::move(settings.Profile);
  Station = loadedStation_ = LoadStationSettings(SettingsFile);
  // Said once, after the window is up; the save at close refuses the same
  // file, so nothing of it is lost.
  if (const std::error_code problem = SettingsReadProblem(SettingsFile)) {
    settingsWarning_ =
        WithReason(Text("Die Einstellungsdatei ") + QString::fromStdString(SettingsFile.string()) +
                       Text(" kann nicht gelesen werden"),
                   problem) +
        Text(
            ".\n\nDas Testprogramm startet mit den Vorgaben und ersetzt die Datei beim "
            "Beenden nicht.");
  }
  ShowPortStatus();
  BuildDisplayTypeMenu();
  ShowProfile();
}

void TForm1::FormShow() {
  // The window appears first: the 500 ms of the calibration come after its
  // first paint, on this thread, where the waits run later too.
  AfterFirstPaint(*centralWidget(), [this] { AfterShown(); });
}

void TForm1::AfterShown() {
  // The simulated glass goes beside the window and is painted before the
  // calibration holds the thread; the warning comes after the calibration.
  const auto calibrateThenWarn = [this] {
    EnsureCalibrated();
    ShowPortWarning();
    ShowSettingsWarning();
  };
  if (SimulatedDisplay == nullptr) {
    calibrateThenWarn();
    return;
  }
  PlaceSimulatedDisplay();
  AfterFirstPaint(*SimulatedDisplay, calibrateThenWarn);
}

void TForm1::EnsureCalibrated() {
  // A click that came while the window was being shown waits here.
  if (!calibrated_) {
    calibrated_ = true;
    Bus.CalibrateDelay();
  }
}

void TForm1::FormClose(QCloseEvent* event) {
  QString text;
  try {
    PrepareAgain();
    SaveSettings(SettingsFile, Bus.Settings(), UserChars);
    // Only a link the user chose here: a parallel-port file stays as it was.
    if (linkChosen_) {
      SaveLinkSettings(SettingsFile, Link.Settings());
    }
    SaveStationSettings(SettingsFile, Station, loadedStation_);
    loadedStation_ = Station;
    event->accept();
    return;
  } catch (const SettingsWriteError& error) {
    text = SettingsWriteErrorText(error);
  } catch (const std::exception& error) {
    text = QString::fromStdString(error.what());
  }
  if (!unattended_) {
    // A file that can never be written must not keep the program from
    // ending: the user chooses.
    inFormClose_ = true;
    const auto answer =
        ShowMessage(QMessageBox::Warning,
                    text + Text("\n\nTrotzdem beenden? Die Einstellungen gehen dann verloren."),
                    QMessageBox::Yes | QMessageBox::No);
    inFormClose_ = false;
    // A signal that came while the question was open ends the program
    // all the same.
    if (answer != QMessageBox::Yes && !unattended_) {
      event->ignore();
      return;
    }
  }
  if (unattended_) {
    // Nobody may be there to answer: the program ends and says so.
    ReportUnattended(text + Text("; das Programm endet ohne zu speichern."));
    settingsLost_ = true;
  }
  event->accept();
}

void TForm1::CloseUnattended() {
  // Once: a signal often comes twice in a row, and the first close always
  // ends (it asks nothing).
  if (std::exchange(unattended_, true)) {
    return;
  }
  // Dialogs and message boxes first, so that every modal loop returns.
  for (int i = 0; i < 16; ++i) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == this) {
      break;
    }
    modal->close();
  }
  // Inside FormClose the question has just been closed: that close ends.
  if (!inFormClose_) {
    close();
  }
}

void TForm1::FormDestroy() {
  DisplayTypes.clear();
}

void TForm1::BitBtn1Click() {
  RunCommand(InitialiseDisplay, Text("Display initialisiert"),
             [](const DisplayContext& context, std::uint8_t skip) {
               return CheckUserChars(context, skip);
             });
}

void TForm1::BitBtn2Click() {
  const std::vector<std::string> lines = DisplayLinesFromMemo(Memo1->document()->toRawText());
  RunCommand([&lines](const DisplayContext& context) { SendText(context, lines); },
             Text("Text übertragen"),
             [&lines](const DisplayContext& context, std::uint8_t skip) {
               return CheckSentText(context, lines, skip);
             });
}

void TForm1::CheckBox1Click() {
  RunCommand(UpdateDisplayControl, Text("Anzeige und Cursor eingestellt"));
}

void TForm1::SpinEdit1Change() {
  RunCommand(SetCursorPosition, Text("Cursor gesetzt"));
}

void TForm1::SpinEdit2Change() {
  RunCommand(SetCursorPosition, Text("Cursor gesetzt"));
}

void TForm1::DisplaytypClick(QAction* item) {
  bool ok = false;
  const int index = item->data().toInt(&ok);
  if (!ok || index < 0 || static_cast<std::size_t>(index) >= DisplayTypes.size()) {
    return;
  }
  Profile = LoadDisplayType(SettingsFile, DisplayTypes[static_cast<std::size_t>(index)],
                            &Utf8ToComposedCp1252);
  ShowProfile();
}

void TForm1::Beenden1Click() {
  close();
}

void TForm1::Druckerschnittstelle1Click() {
  if (portDialog_ == nullptr) {
    return;
  }
  const PortSettings before = Bus.Settings();
  portDialog_->Fill(before);
  portDialog_->CheckBox2->setChecked(Station.CheckAfterSend);
  // On another link these settings wait for the parallel port: said there.
  portDialog_->SetNote(PortSettingsElsewhereText(Link.Describe()));
  if (!RunPortDialog(*portDialog_)) {
    return;
  }
  Station.CheckAfterSend = portDialog_->CheckBox2->isChecked();
  const LinkDescription was = Link.Describe();
  const PortDialogResult chosen = portDialog_->Chosen(before);
  if (chosen.Error) {
    ShowMessage(QMessageBox::Critical, *chosen.Error, QMessageBox::Ok);
  }
  Link.ApplyPortSettings(chosen.Settings);
  const bool switched = !chosen.Error && SwitchToRealPort();
  // Said now, not found out through a display that stays dark.
  ShowPortStatus();
  if (switched) {
    ShowMessage(QMessageBox::Information,
                Text("Die Druckerschnittstelle an 0x%1 ist jetzt belegt: ab sofort gehen alle "
                     "Befehle an das angeschlossene Display. Das Fenster „Simulierte Anzeige“ "
                     "ist geschlossen.\n\nInitialisieren Sie das Display („Display "
                     "initialisieren“), bevor Sie Text übertragen.")
                    .arg(QString::number(Bus.LptAddress(), 16).toUpper()),
                QMessageBox::Ok);
  }
  // Only the parallel port moves with its address (another link has no
  // port address): a new address that reaches nothing is said anew.
  const bool moved = was.PortBase != Link.Describe().PortBase;
  if ((was.Reaches() || moved) && !Link.Reaches()) {
    ShowPortAccessLost();
  }
  if (SimulatedDisplay != nullptr) {
    SimulatedDisplay->Refresh();
  }
}

bool TForm1::SwitchToRealPort() {
  if (!Link.RetryRealPort()) {
    return false;  // still missing: the simulated module stays, as before
  }
  ShowModuleGlass();
  return true;
}

void TForm1::ShowModuleGlass() {
  const std::shared_ptr<SimulatedModule> module = Link.Module();
  if (SimulatedDisplay != nullptr && SimulatedDisplay->Shows() == module.get()) {
    return;
  }
  // The glass shows the module the bytes reach now, or none; the old one
  // keeps its module until it is gone.
  if (SimulatedDisplay != nullptr) {
    SimulatedDisplay->CloseWithProgram();
    SimulatedDisplay->deleteLater();
    SimulatedDisplay = nullptr;
  }
  if (module != nullptr) {
    SimulatedDisplay = new SimulatedDisplayWindow(module, this);
    SimulatedDisplay->SetProfile(Profile);
    if (isVisible()) {
      PlaceSimulatedDisplay();
    }
  }
}

void TForm1::BenutzerdefinierteZeichen1Click() {
  if (RunCharDefForm(UserChars)) {
    RunCommand(UploadUserCharsAndPlaceCursor, Text("Benutzerdefinierte Zeichen geladen"),
               [](const DisplayContext& context, std::uint8_t skip) {
                 return CheckUserChars(context, skip);
               });
  }
}

void TForm1::BuildDisplayTypeMenu() {
  Displaytyp1->clear();
  for (std::size_t i = 0; i < DisplayTypes.size(); ++i) {
    QAction* item = Displaytyp1->addAction(MenuCaption(DisplayTypes[i]));
    item->setData(static_cast<int>(i));
    item->setCheckable(true);
    connect(item, &QAction::triggered, this,
            [this, item] { Guarded([this, item] { DisplaytypClick(item); }); });
  }
  if (DisplayTypes.empty()) {
    AddNoDisplayTypesHint(*Displaytyp1);
  }
  AddDisplayTypeCommands();
  AddLinkCommand();
  AddSignalCommand();
  AddDisplayCheckCommand();
}

void TForm1::ShowProfile() {
  Memo1->setPlainText(MemoTextFromProfile(Profile.Texts));
  setWindowTitle(FromCp1252(Profile.DisplayType) + QStringLiteral(" Display-Testprogramm"));
  // A new maximum alone sends nothing; the values set below send, once for
  // each field whose text changed, also when the maximum already clamped it
  // to 1.
  SpinEdit1->SetMaximumUnreported(std::max(1, Profile.TxtResX));
  SpinEdit2->SetMaximumUnreported(std::max(1, Profile.TxtResY));
  SpinEdit1->SetValue(1);
  SpinEdit2->SetValue(1);
  for (QAction* item : Displaytyp1->actions()) {
    const int index = item->data().toInt();
    item->setChecked(index >= 0 && static_cast<std::size_t>(index) < DisplayTypes.size() &&
                     DisplayTypes[static_cast<std::size_t>(index)] == Profile.DisplayType);
  }
  // Another size of glass is placed again, so that it neither covers this
  // window nor runs off the screen.
  if (SimulatedDisplay != nullptr) {
    SimulatedDisplay->SetProfile(Profile);
  }
  memoGuide_->SetProfile(Profile);
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

// The window manager frames and places the window after it is shown; the
// glass follows to stay beside it, then and whenever the window is moved.
void TForm1::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (SimulatedDisplay != nullptr && SimulatedDisplay->isVisible()) {
    PlaceSimulatedDisplay();
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  FormClose(event);
  if (event->isAccepted() && SimulatedDisplay != nullptr) {
    SimulatedDisplay->CloseWithProgram();
  }
  if (event->isAccepted() && signalWindow_ != nullptr) {
    signalWindow_->close();
  }
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (!enter || modifiers != Qt::NoModifier) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  // The memo keeps its Enter (a new line) and never gets here. A button
  // with the focus answers Enter itself, as on a dialog; everywhere else
  // Enter is "Te&xt übertragen".
  if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
      focused != nullptr && isAncestorOf(focused)) {
    focused->click();
  } else {
    BitBtn2->click();
  }
  event->accept();
}

DisplayContext TForm1::Context() {
  return DisplayContext{Link.Display(), Profile, Choices, UserChars};
}

void TForm1::ReadChoices() {
  Choices.CursorColumn = SpinEdit1->TypedValue();
  Choices.CursorRow = SpinEdit2->TypedValue();
  Choices.DisplayOn = CheckBox3->isChecked();
  Choices.LineCursor = CheckBox1->isChecked();
  Choices.BlinkingCursor = CheckBox2->isChecked();
}

void TForm1::RunCommand(
    const std::function<void(const DisplayContext&)>& operation, const QString& done,
    const std::function<SendCheck(const DisplayContext&, std::uint8_t)>& check) {
  EnsureCalibrated();
  ReadChoices();
  const bool wasStarted = Link.Reaches();
  const DisplayContext context = Context();
  const bool readBack = context.Link.CanReadBack();
  context.Link.BeginCommand();
  CountingLink counting(context.Link);
  const Clock::Duration start = clock_.Now();
  {
    const WaitCursorClock::Command busy(clock_);
    operation(DisplayContext{counting, Profile, Choices, UserChars});
  }
  const Clock::Duration took = clock_.Now() - start;
  ShowPortStatus();
  const int controllers = UsesSecondController(Profile) ? 2 : 1;
  const std::array<std::chrono::milliseconds, 2> waitedFor{context.Link.ReadyWaitLimit(0),
                                                           context.Link.ReadyWaitLimit(1)};
  StatusMessage status = CommandStatus({done, counting.Count(), took, readBack,
                                        context.Link.SilentControllers(), controllers, waitedFor});
  // Off by default: the bytes of every command stay as they are.
  if (Station.CheckAfterSend && check && readBack) {
    status = WithSendCheck(status, check(context, context.Link.SilentControllers()));
  }
  StatusBar1->ShowCommand(status);
  // A device that went away during the command (unplugged, driver gone)
  // is said once, when it happens.
  if (wasStarted && !Link.Reaches()) {
    ShowPortAccessLost();
  }
  // A controller that never cleared its busy flag is said once per command;
  // the link has already sent its remaining bytes without waiting for it.
  if (const QString silent =
          SilentControllersText(context.Link.SilentControllers(), Link.Describe(), waitedFor);
      !silent.isEmpty()) {
    ShowMessage(QMessageBox::Warning, silent, QMessageBox::Ok);
  }
  AfterCommand();
}

void TForm1::AfterCommand() {
  if (SimulatedDisplay != nullptr) {
    SimulatedDisplay->Refresh();
  }
  Link.EndCommand();
  if (signalWindow_ != nullptr) {
    signalWindow_->Refresh();
  }
  // A trace that stopped taking lines (a closed pipe, a full disk) is said
  // once; it is closed, and the display work goes on regardless.
  if (const std::error_code reason = Link.TraceLoss(); reason && !traceLossReported_) {
    traceLossReported_ = true;
    ShowMessage(QMessageBox::Warning, TraceLossText(reason), QMessageBox::Ok);
  }
  if (const std::error_code reason = Link.VcdLoss(); reason && !vcdLossReported_) {
    vcdLossReported_ = true;
    ShowMessage(QMessageBox::Warning, VcdLossText(reason), QMessageBox::Ok);
  }
}

void TForm1::ShowPortStatus() {
  StatusMessage message = PortStatus(PortStateOf(Link.Describe()));
  // The file the port settings come from and are saved to.
  message.Details += u'\n' + SettingsFileLine(SettingsFile);
  StatusBar1->ShowPort(message);
}

void TForm1::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const SettingsWriteError& error) {
    ShowMessage(QMessageBox::Critical, SettingsWriteErrorText(error), QMessageBox::Ok);
  } catch (const std::exception& error) {
    ShowMessage(QMessageBox::Critical, QString::fromStdString(error.what()), QMessageBox::Ok);
  }
}

void TForm1::ShowPortAccessLost() {
  ShowMessage(QMessageBox::Warning, AccessLostText(Link.Describe()), QMessageBox::Ok);
}

void TForm1::AddStartWarning(const QString& text) {
  startWarning_ = text + (startWarning_.isEmpty() ? QString() : Text("\n\n") + startWarning_);
}

void TForm1::ShowPortWarning() {
  const QString text = std::exchange(startWarning_, QString());
  if (!text.isEmpty()) {
    // The file the port settings were read from, and will be saved to.
    ShowMessage(QMessageBox::Warning,
                text + QStringLiteral("\n\n") + SettingsFileLine(SettingsFile), QMessageBox::Ok);
  }
}

void TForm1::ShowSettingsWarning() {
  if (!settingsWarning_.isEmpty()) {
    ShowMessage(QMessageBox::Warning, std::exchange(settingsWarning_, QString()), QMessageBox::Ok);
  }
}

void TForm1::PlaceSimulatedDisplay() {
  if (SimulatedDisplay != nullptr) {
    SimulatedDisplay->ShowBesideMainWindow();
  }
}

}  // namespace lcdbench
