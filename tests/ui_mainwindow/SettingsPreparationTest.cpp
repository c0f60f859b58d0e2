// SPDX-License-Identifier: GPL-3.0-or-later
// A per-user settings file that could not be prepared at start: said once
// after the window is up, never written from the defaults while it fails,
// and prepared after all once it can be.
#include <QLineEdit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "settings/FileAccess.h"
#include "settings/SettingsLocation.h"
#include "tests/ui_mainwindow/MainWindowFixture.h"
#include "ui/DisplayTypeForm.h"
#include "ui/MessageBox.h"

namespace lcdbench {
namespace {

namespace fs = std::filesystem;

class SettingsPreparationTest : public MainWindowTest {
 protected:
  fs::path Root() const { return fs::path(dir.path().toStdString()); }
  static std::string ReadSettingsAt(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // The window on the per-user file of `choice`, told what its preparation
  // at start found, as the program starts it.
  void Start(const SettingsChoice& choice) {
    Create(choice.File);
    form->SetSettingsPreparation(choice, PrepareSettingsFile(choice));
    // OK once; when the save fails and the dialog comes back, Abbrechen.
    form->RunDisplayTypeForm = [runs = 0](TDisplayTypeForm& dialog) mutable {
      if (runs++ > 0) {
        return false;
      }
      dialog.NameEdit->setText(QStringLiteral("Werkbank"));
      dialog.accept();
      return dialog.result() == QDialog::Accepted;
    };
    Show();
  }

  // Pictures of the boxes shown, for a person to look at, when asked.
  void Picture(const ShownMessage& message, const char* name) const {
    if (const char* folder = std::getenv("LCDBENCH_PICTURES")) {
      const auto box = MakeMessageBox(form.get(), message.icon, message.text, message.buttons);
      box->show();
      QApplication::processEvents();
      box->grab().save(QString::fromUtf8(folder) + u'/' + QString::fromUtf8(name));
    }
  }
};

// A shipped file that cannot be read (here too large, which holds for root
// as well): the window says so, nothing writes the per-user file from the
// defaults, and once the shipped file can be read the close copies it and
// saves the session into the copy.
TEST_F(SettingsPreparationTest, AnUnreadableShippedFileIsSaidAndNeverReplacedByTheDefaults) {
  const fs::path seed = Root() / "etc-lcdbench.INI";
  std::ofstream(seed) << "[Werkstatt]\nTxtResX=40\n";
  fs::resize_file(seed, kMaxReadableFileSize + 1);
  const SettingsChoice choice{Root() / "user" / "lcdbench.INI", Root() / "user", {seed}};
  Start(choice);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
  EXPECT_TRUE(messages[0].text.startsWith(
      QString::fromUtf8("Die mitgelieferte Einstellungsdatei %1 kann nicht gelesen werden "
                        "(Datei ist größer als 256 MiB).\n\n")
          .arg(QString::fromStdString(seed.string()))))
      << messages[0].text.toStdString();

  const QString refused = QString::fromUtf8(
                              "nach %1 kann nicht geschrieben werden (die mitgelieferte "
                              "Einstellungsdatei kann nicht gelesen werden)")
                              .arg(QString::fromStdString(choice.File.string()));
  form->NeuerDisplaytyp1->trigger();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].text, refused);
  answer = QMessageBox::No;
  EXPECT_FALSE(form->close());
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_TRUE(messages[2].text.startsWith(refused)) << messages[2].text.toStdString();
  EXPECT_FALSE(fs::exists(choice.File));
  Picture(messages[0], "seed-warning.png");
  Picture(messages[2], "seed-close.png");

  std::ofstream(seed, std::ios::trunc) << "[Werkstatt]\nTxtResX=40\n";
  form->Bus.Apply({.LptAddress = 0x278, .LptBidir = false});
  EXPECT_TRUE(form->close());
  EXPECT_EQ(messages.size(), 3u);
  EXPECT_TRUE(ReadSettingsAt(choice.File).starts_with("[Werkstatt]\nTxtResX=40\n"));
  EXPECT_NE(ReadSettingsAt(choice.File).find("LPTADDRESS=632"), std::string::npos);
}

// A folder that cannot be made: the close gives that reason, not a folder
// that does not exist.
TEST_F(SettingsPreparationTest, AFolderThatCannotBeMadeIsTheReasonAtClose) {
  std::ofstream(Root() / "kein-ordner") << "x";
  const fs::path folder = Root() / "kein-ordner" / "lcdbench";
  const SettingsChoice choice{folder / "lcdbench.INI", folder, {}};
  Start(choice);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.startsWith(
      QString::fromUtf8("Der Ordner %1 für die Einstellungsdatei kann nicht angelegt werden "
                        "(ein Teil des Pfads ist kein Ordner).\n\n")
          .arg(QString::fromStdString(folder.string()))))
      << messages[0].text.toStdString();
  answer = QMessageBox::Yes;
  EXPECT_TRUE(form->close());
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_TRUE(messages[1].text.startsWith(
      QString::fromUtf8("nach %1 kann nicht geschrieben werden (ein Teil des Pfads ist kein "
                        "Ordner)")
          .arg(QString::fromStdString(choice.File.string()))))
      << messages[1].text.toStdString();
}

TEST_F(SettingsPreparationTest, APreparedFileIsNotTalkedAbout) {
  const fs::path seed = Root() / "etc-lcdbench.INI";
  std::ofstream(seed) << "[Werkstatt]\n";
  const SettingsChoice choice{Root() / "user" / "lcdbench.INI", Root() / "user", {seed}};
  Start(choice);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(form->close());
  EXPECT_TRUE(ReadSettingsAt(choice.File).starts_with("[Werkstatt]\n"));
}

}  // namespace
}  // namespace lcdbench
