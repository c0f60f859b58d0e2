// SPDX-License-Identifier: GPL-3.0-or-later
// A main window on a recording port, a fake clock and a settings file in a
// temporary folder; message boxes and dialogs go to recorders, never to a
// modal loop.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bus/AccessFailure.h"
#include "link/TraceFile.h"
#include "sim/SimulatedModule.h"
#include "tests/fixtures/BusEvents.h"
#include "tests/fixtures/FakeClock.h"
#include "tests/fixtures/LinkSystemsFor.h"
#include "tests/fixtures/RecordingPortIo.h"
#include "ui/MainWindow.h"
#include "ui/WaitCursorClock.h"

namespace lcdbench {

// A port whose device file is missing: "/dev/parport0 kann nicht geöffnet
// werden (nicht vorhanden). ..."
inline AccessFailure MissingParport0() {
  AccessFailure failure;
  failure.Of = AccessFailure::Backend::Ppdev;
  failure.What = AccessFailure::Step::Open;
  failure.Errno = ENOENT;
  failure.Path = "/dev/parport0";
  return failure;
}

// The display types of the "Displaytyp" menu, in its order: the profile
// editor's commands follow them after a separator.
inline std::vector<QAction*> DisplayTypeItems(const QMenu& menu) {
  std::vector<QAction*> items;
  for (QAction* item : menu.actions()) {
    if (item->isSeparator() || item->data().toInt() < 0) {
      break;
    }
    items.push_back(item);
  }
  return items;
}

struct ShownMessage {
  QMessageBox::Icon icon;
  QString text;
  QMessageBox::StandardButtons buttons;
};

class MainWindowTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  RecordingPortIo port;
  FakeClock clock;
  WaitCursorClock commandClock{clock};   // what the link and the window read
  std::unique_ptr<TraceFile> traceFile;  // the link's --trace file, when a test sets one
  std::unique_ptr<LinkInUse> link;       // goes after the window that holds it
  std::unique_ptr<TForm1> form;
  std::vector<ShownMessage> messages;
  QMessageBox::StandardButton answer = QMessageBox::Ok;

  std::filesystem::path SettingsPath() const {
    return std::filesystem::path(dir.path().toStdString()) / "lcdbench.INI";
  }

  void WriteSettings(const std::string& text) const {
    std::ofstream out(SettingsPath(), std::ios::binary);
    out << text;
  }

  std::string ReadSettings() const {
    std::ifstream in(SettingsPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // The window on the recording port, reached as through ppdev.
  void Create(std::filesystem::path file = {}) {
    CreateOn(PpdevStart(), SystemsOnPort(port), std::move(file));
  }

  void CreateOn(const LinkStart& start, LinkSystems systems, std::filesystem::path file = {}) {
    form.reset();
    link =
        std::make_unique<LinkInUse>(start, std::move(systems), commandClock, std::move(traceFile));
    form = std::make_unique<TForm1>(file.empty() ? SettingsPath() : file, *link, commandClock);
    form->ShowMessage = [this](QMessageBox::Icon icon, const QString& text,
                               QMessageBox::StandardButtons buttons) {
      messages.push_back({icon, text, buttons});
      return answer;
    };
  }

  // Shown as the program shows it: FormShow, the first paints, and the steps
  // queued after each of them.
  void Show() {
    form->show();
    for (int round = 0; round < 4; ++round) {
      QApplication::processEvents();
    }
  }

  // The simulated module of the link in use (--port sim and the like).
  SimulatedModule& Module() const { return *link->Module(); }

  std::vector<BusEvent> Sent() const { return Strobes(DecodeBusEvents(port.Accesses, 0x378)); }
};

}  // namespace lcdbench
