// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SignalWindow.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/SignalRecording.h"
#include "link/SignalVcd.h"
#include "ui/FailureReason.h"
#include "ui/SignalView.h"
#include "ui/Utf8Text.h"

namespace lcdbench {
namespace {

// Shows the recording's last command in a SignalView, with a note above it and buttons to zoom,
// save and close. Refresh compares the recording's command count with shown_ and, on a change,
// hands the last command to the view and rewrites the note. Showing and hiding the window reports
// through the Recording callback, and saving runs from SaveClick through AskSaveFile to SaveTo.
QString Count(std::int64_t value) {
  return QLocale(QLocale::German).toString(static_cast<qlonglong>(value));
}

}  // namespace

// Only the address of the recording is kept, so the recording must outlive the window.
SignalWindow::SignalWindow(const SignalRecording& recording, QWidget* parent)
    : QWidget(parent, Qt::Window), recording_(&recording) {
  setObjectName(QStringLiteral("SignalWindow"));
  setWindowTitle(Text("Signalverlauf"));
  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("SignalNote"));
  note_->setWordWrap(true);
  view_ = new SignalView(this);
  view_->setObjectName(QStringLiteral("SignalView"));
  zoomIn_ = new QPushButton(Text("Ver&größern (+)"), this);
  zoomOut_ = new QPushButton(Text("Ver&kleinern (-)"), this);
  save_ = new QPushButton(Text("Als &VCD speichern..."), this);
  close_ = new QPushButton(Text("&Schließen"), this);
  for (QPushButton* button : {zoomIn_, zoomOut_, save_, close_}) {
    button->setAutoDefault(false);
  }

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(zoomIn_);
  buttons->addWidget(zoomOut_);
  buttons->addWidget(save_);
  buttons->addStretch(1);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note_);
  layout->addWidget(view_, 1);
  layout->addLayout(buttons);
  setTabOrder(view_, zoomIn_);
  setTabOrder(zoomIn_, zoomOut_);
  setTabOrder(zoomOut_, save_);
  setTabOrder(save_, close_);

  connect(zoomIn_, &QPushButton::clicked, view_, &SignalView::ZoomIn);
  connect(zoomOut_, &QPushButton::clicked, view_, &SignalView::ZoomOut);
  connect(save_, &QPushButton::clicked, this, [this] { SaveClick(); });
  connect(close_, &QPushButton::clicked, this, &QWidget::close);

  // Questions and messages go through these two members instead of direct dialog calls, so SaveTo
  // and SaveClick work with whatever function is set in them.
  ShowMessage = [this](QMessageBox::Icon icon, const QString& text,
                       QMessageBox::StandardButtons buttons) {
    return ShowMessageBox(this, icon, text, buttons);
  };
  AskSaveFile = [this] {
    return QFileDialog::getSaveFileName(this, Text("Als VCD speichern"),
                                        QStringLiteral("signalverlauf.vcd"),
                                        Text("Value Change Dump (*.vcd);;Alle Dateien (*)"));
  };
  Refresh();
  ShowNote();
}

void SignalWindow::Refresh() {
  // An unchanged count means the same command, and returning here keeps the user's scroll
  // position, which SetCommand would reset. A count of 0 always goes on, so that the empty state
  // gets set too.
  if (recording_->Commands() == shown_ && shown_ != 0) {
    return;
  }
  shown_ = recording_->Commands();
  // The view keeps this pointer and derives its rows and scroll ranges only in SetCommand, so
  // Refresh has to follow each newly recorded command.
  view_->SetCommand(shown_ == 0 ? nullptr : &recording_->Last());
  ShowNote();
}

// Tells three states apart: no command yet, a command that moved no line, and one with changes.
// Only the last enables saving.
void SignalWindow::ShowNote() {
  const SignalCommand& last = recording_->Last();
  const bool any = shown_ != 0 && !last.Empty();
  save_->setEnabled(any);
  if (shown_ == 0) {
    note_->setText(
        Text("Hier erscheinen die Leitungen des nächsten Befehls, etwa „Display initialisieren“ "
             "oder „Text übertragen“: aufgezeichnet wird, solange dieses Fenster offen ist."));
    return;
  }
  if (last.Empty()) {
    note_->setText(Text("Der letzte Befehl hat keine Leitung des Displays bewegt."));
    return;
  }
  QString text = Text(
      "Die Leitungen beim letzten Befehl, unter jedem Enable-Impuls das "
      "übertragene Byte. Mausrad, + und - ändern den Maßstab.");
  // Count groups digits the German way, so a limit of 200000 reads "200.000".
  if (last.LeftOut > 0) {
    text += Text(
                " Nur die letzten %1 Pegelwechsel sind hier; %2 ältere sind nicht mehr "
                "im Speicher.")
                .arg(Count(static_cast<std::int64_t>(recording_->Limit())), Count(last.LeftOut));
  }
  note_->setText(text);
}

bool SignalWindow::SaveTo(const std::filesystem::path& file) {
  std::error_code same;
  // Compares the files themselves, not the spelling of their paths, so a link or a relative path
  // to the settings file is caught as well. With the error code argument it does not throw, and a
  // target that does not exist yet yields false and goes on to be written.
  if (!SettingsFile.empty() && std::filesystem::equivalent(file, SettingsFile, same)) {
    ShowMessage(QMessageBox::Warning,
                Text("„%1“ ist die Einstellungsdatei; der Signalverlauf wird nicht hinein "
                     "gespeichert.")
                    .arg(QString::fromStdString(file.string())),
                QMessageBox::Ok);
    return false;
  }
  // An error code counts as true when it holds an error, so this branch is the failure.
  if (const std::error_code error = SaveSignalVcd(file, recording_->Last())) {
    ShowMessage(QMessageBox::Warning,
                WithReason(Text("Der Signalverlauf kann nicht in „%1“ gespeichert werden")
                               .arg(QString::fromStdString(file.string())),
                           error) +
                    u'.',
                QMessageBox::Ok);
    return false;
  }
  return true;
}

void SignalWindow::SaveClick() {
  const QString file = AskSaveFile();
  // The file dialog returns an empty string when cancelled; nothing is saved then.
  if (!file.isEmpty()) {
    SaveTo(file.toStdString());
  }
}

void SignalWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The callback may be unset. Qt also sends show and hide events when the window system restores
  // or minimises a window, so recording can stop and start again without the window being closed.
  if (Recording) {
    Recording(true);
  }
}

void SignalWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (Recording) {
    Recording(false);
  }
}

}  // namespace lcdbench
