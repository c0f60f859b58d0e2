// SPDX-License-Identifier: GPL-3.0-or-later
// The window "Signalverlauf": the module's lines during the last command as
// a timing diagram (ui/SignalView.h), a note on what it shows, zoom
// buttons and "Als VCD speichern...". It records only while it is open
// (Recording tells the main window to attach the recording to the trace),
// so that commands without it cost nothing more.
#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>

#include "ui/MessageBox.h"

class QLabel;
class QPushButton;

namespace lcdbench {

class SignalRecording;
class SignalView;

class SignalWindow : public QWidget {
  Q_OBJECT

 public:
  SignalWindow(const SignalRecording& recording, QWidget* parent);

  // After every command: shows the last one when it is new.
  void Refresh();
  // Writes what is shown to `file`; false, after saying why, when it could
  // not.
  bool SaveTo(const std::filesystem::path& file);

  // Shown: true; hidden or closed: false.
  std::function<void(bool)> Recording;
  // How messages are shown; a message box by default.
  MessageFunction ShowMessage;
  // Asks for the file to save to; empty: cancelled. A file dialog by
  // default.
  std::function<QString()> AskSaveFile;
  // The settings file, which a save never overwrites.
  std::filesystem::path SettingsFile;

  SignalView* View() const { return view_; }
  QLabel* Note() const { return note_; }
  QPushButton* ZoomInButton() const { return zoomIn_; }
  QPushButton* ZoomOutButton() const { return zoomOut_; }
  QPushButton* SaveButton() const { return save_; }
  QPushButton* CloseButton() const { return close_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void SaveClick();
  void ShowNote();

  const SignalRecording* recording_;
  std::uint64_t shown_ = 0;  // the recording's command count last shown
  SignalView* view_;
  QLabel* note_;
  QPushButton* zoomIn_;
  QPushButton* zoomOut_;
  QPushButton* save_;
  QPushButton* close_;
};

}  // namespace lcdbench
