// SPDX-License-Identifier: GPL-3.0-or-later
// The display-type commands under the profiles: each writes the settings
// file at once, rebuilds the menu and makes the saved type the current one.
#include <sys/resource.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <csignal>
#include <cstdlib>

#include "display/ModuleLayouts.h"
#include "tests/ui_mainwindow/MainWindowFixture.h"
#include "ui/DisplayTypeForm.h"
#include "ui/SpinEdit.h"

namespace lcdbench {
namespace {

const std::string kFile =
    "; Profile der Werkstatt\r\n"
    "[COMMON]\r\n"
    "DISPLAYTYPE=Klein\r\n"
    "\r\n"
    "[Gross]\r\n"
    "TxtResX=40\r\n"
    "TxtResY=4\r\n"
    "\r\n"
    "[Klein]\r\n"
    "TxtResX=20\r\n"
    "TxtResY=2\r\n"
    "Text1=Zeile eins\r\n";

QStringList Texts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* item : menu.actions()) {
    texts.append(item->isSeparator() ? QStringLiteral("-") : item->text());
  }
  return texts;
}

QStringList Checked(const QMenu& menu) {
  QStringList texts;
  for (const QAction* item : menu.actions()) {
    if (item->isChecked()) {
      texts.append(item->text());
    }
  }
  return texts;
}

class DisplayTypeMenuTest : public MainWindowTest {
 protected:
  // The editor as the user leaves it: `edit` sets its fields, then OK (or
  // Abbrechen when it returns false). Each run of the dialog takes the next
  // step; past the last one the dialog is cancelled.
  using Step = std::function<bool(TDisplayTypeForm&)>;
  void Create(std::vector<Step> steps) {
    MainWindowTest::Create();
    steps_ = std::move(steps);
    form->RunDisplayTypeForm = [this](TDisplayTypeForm& dialog) {
      ++runs_;
      if (steps_.empty()) {
        return false;
      }
      const Step step = steps_.front();
      steps_.erase(steps_.begin());
      if (!step(dialog)) {
        dialog.reject();
        return false;
      }
      dialog.accept();
      return dialog.result() == QDialog::Accepted;
    };
  }

  std::vector<Step> steps_;
  int runs_ = 0;
};

TEST_F(DisplayTypeMenuTest, TheCommandsFollowTheProfilesAfterASeparator) {
  WriteSettings(kFile);
  Create({});
  EXPECT_EQ(
      Texts(*form->Displaytyp1),
      (QStringList{
          QStringLiteral("Gross"), QStringLiteral("Klein"), QStringLiteral("-"),
          QString::fromUtf8("&Neuer Displaytyp..."), QString::fromUtf8("Displaytyp &bearbeiten..."),
          QString::fromUtf8("Displaytyp &löschen..."), QStringLiteral("-"),
          QString::fromUtf8("&Verbindung einstellen..."), QString::fromUtf8("&Signalverlauf..."),
          QStringLiteral("-"), QString::fromUtf8("Display &prüfen...")}));
  EXPECT_EQ(Checked(*form->Displaytyp1), QStringList{QStringLiteral("Klein")});
  EXPECT_EQ(form->NeuerDisplaytyp1, form->Displaytyp1->actions()[3]);
  // A picture of the open menu for a person to look at, when asked.
  if (const char* folder = std::getenv("LCDBENCH_PICTURES")) {
    form->Displaytyp1->popup(QPoint(0, 0));
    QApplication::processEvents();
    form->Displaytyp1->grab().save(QString::fromUtf8(folder) + QStringLiteral("/menu.png"));
    form->Displaytyp1->hide();
  }
}

// In the open menu a letter runs its command, as in the menu bar; no two
// commands share one, and the display types (shown as written) have none.
TEST_F(DisplayTypeMenuTest, EachCommandOfTheOpenMenuHasItsOwnAccessKey) {
  WriteSettings(kFile);
  Create({});
  Show();
  QString keys;
  for (const QAction* item : form->Displaytyp1->actions()) {
    const QString text = item->text();
    const qsizetype amp = text.indexOf(u'&');
    if (item->data().toInt() >= 0 && !item->isSeparator()) {
      EXPECT_EQ(amp, -1) << "a display type: " << text.toStdString();
      continue;
    }
    if (item->isSeparator()) {
      continue;
    }
    ASSERT_GE(amp, 0) << text.toStdString();
    const QChar key = text[amp + 1].toLower();
    EXPECT_FALSE(keys.contains(key)) << text.toStdString();
    keys += key;
  }
  EXPECT_EQ(keys, QString::fromUtf8("nblvsp"));

  const struct {
    char key;
    QAction* command;
  } cases[] = {{'n', form->NeuerDisplaytyp1},
               {'b', form->DisplaytypBearbeiten1},
               {'l', form->DisplaytypLoeschen1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    bool triggered = false;
    const QMetaObject::Connection watch =
        QObject::connect(c.command, &QAction::triggered, [&triggered] { triggered = true; });
    form->Displaytyp1->popup(form->mapToGlobal(QPoint(0, 0)));
    QApplication::processEvents();
    QTest::keyClick(form->Displaytyp1, c.key);
    QApplication::processEvents();
    EXPECT_TRUE(triggered);
    EXPECT_FALSE(form->Displaytyp1->isVisible());
    QObject::disconnect(watch);
  }
}

TEST_F(DisplayTypeMenuTest, ANewTypeIsSavedAtOnceAndBecomesCurrent) {
  WriteSettings(kFile);
  Create({[](TDisplayTypeForm& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Neuer Displaytyp"));
    dialog.NameEdit->setText(QStringLiteral("Tisch 20x4"));
    dialog.LayoutBox->setCurrentIndex(
        dialog.LayoutBox->findData(static_cast<int>(ModuleLayout::L20x4)));
    dialog.TextEdits[0]->setText(QStringLiteral("Hallo"));
    return true;
  }});
  Show();
  port.Clear();
  form->NeuerDisplaytyp1->trigger();

  EXPECT_TRUE(ReadSettings().starts_with(kFile + "\r\n[Tisch 20x4]\r\nTxtResX=20\r\nTxtResY=4\r\n"
                                                 "DispInit=56\r\nCharAdr1=00,01,02"))
      << ReadSettings();
  EXPECT_EQ(Texts(*form->Displaytyp1).mid(0, 4),
            (QStringList{QStringLiteral("Gross"), QStringLiteral("Klein"),
                         QStringLiteral("Tisch 20x4"), QStringLiteral("-")}));
  EXPECT_EQ(Checked(*form->Displaytyp1), QStringList{QStringLiteral("Tisch 20x4")});
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Tisch 20x4 Display-Testprogramm"));
  EXPECT_EQ(form->Profile.CharAdr[40], 0x14);
  EXPECT_EQ(form->SpinEdit2->maximum(), 4);
  EXPECT_EQ(form->Memo1->document()->firstBlock().text(), QStringLiteral("Hallo"));
  EXPECT_TRUE(Sent().empty()) << "saving sends nothing";
  EXPECT_TRUE(messages.empty());
}

TEST_F(DisplayTypeMenuTest, EditingRenamesTheCurrentTypeInItsPlace) {
  WriteSettings(kFile);
  Create({[](TDisplayTypeForm& dialog) {
    EXPECT_EQ(dialog.NameEdit->text(), QStringLiteral("Klein"));
    EXPECT_EQ(dialog.ColumnsSpin->value(), 20);
    dialog.NameEdit->setText(QStringLiteral("Mittel"));
    return true;
  }});
  form->DisplaytypBearbeiten1->trigger();
  const std::string file = ReadSettings();
  EXPECT_NE(file.find("\r\n[Gross]\r\nTxtResX=40\r\nTxtResY=4\r\n\r\n[Mittel]\r\nTxtResX=20\r\n"),
            std::string::npos)
      << file;
  EXPECT_EQ(file.find("[Klein]"), std::string::npos);
  EXPECT_EQ(Texts(*form->Displaytyp1).mid(0, 2),
            (QStringList{QStringLiteral("Gross"), QStringLiteral("Mittel")}));
  EXPECT_EQ(Checked(*form->Displaytyp1), QStringList{QStringLiteral("Mittel")});
  EXPECT_EQ(form->Profile.Texts[0], "Zeile eins");
}

// A section added by hand while the program runs is not in the menu yet,
// but a new type of its name would overwrite it: the name is refused.
TEST_F(DisplayTypeMenuTest, ANewNameIsCheckedAgainstTheFileAsItIsNow) {
  WriteSettings(kFile);
  Create({[](TDisplayTypeForm& dialog) {
    dialog.NameEdit->setText(QStringLiteral("von hand"));
    return true;
  }});
  WriteSettings(kFile + "[Von Hand]\r\nTxtResX=8\r\n");
  form->NeuerDisplaytyp1->trigger();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(
      messages[0].text.startsWith(QString::fromUtf8("Einen Displaytyp „von hand“ gibt es")));
  EXPECT_EQ(ReadSettings(), kFile + "[Von Hand]\r\nTxtResX=8\r\n");
}

// The names in the file are compared as the save finds its section:
// composed, without regard to letter case. A name stored decomposed ("A"
// and U+0308) is taken by the "Ä" a keyboard types; accepted, the save
// would write over that profile.
TEST_F(DisplayTypeMenuTest, ANameTakenInAnyUnicodeFormIsRefused) {
  const std::string file =
      "[COMMON]\nDISPLAYTYPE=Klein\n"
      "[A\xCC\x88rger]\nTxtResX=40\nText1=Alt\n"  // decomposed
      "[\xC3\x96l]\nTxtResX=16\n"                 // composed
      "[Klein]\nTxtResX=20\n";
  struct Case {
    const char* typed;
    bool isNew;  // "Neuer Displaytyp", else "Displaytyp bearbeiten" on Klein
  };
  for (const Case& c : {Case{"Ärger", true}, Case{"ärger", true}, Case{"ÄRGER", false},
                        Case{"Öl", true}, Case{"öl", false}}) {
    SCOPED_TRACE(c.typed);
    WriteSettings(file);
    messages.clear();
    Create({[&c](TDisplayTypeForm& dialog) {
      dialog.NameEdit->setText(QString::fromUtf8(c.typed));
      return true;
    }});
    (c.isNew ? form->NeuerDisplaytyp1 : form->DisplaytypBearbeiten1)->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(
        QString::fromUtf8("Einen Displaytyp „%1“ gibt es").arg(QString::fromUtf8(c.typed))))
        << messages[0].text.toStdString();
    EXPECT_EQ(ReadSettings(), file);
  }
}

// DISPLAYTYPE naming [COMMON] (the file's sections match in any letter
// case) gives the built-in type under that name; editing it with a new name
// makes a new section and leaves [COMMON] with the link keys in it.
TEST_F(DisplayTypeMenuTest, AReservedSectionIsNeverTakenForTheCurrentType) {
  const std::string file =
      "[COMMON]\nDISPLAYTYPE=common\nLINK=I2C\nI2CADDRESS=0x27\n[Klein]\nTxtResX=20\n";
  WriteSettings(file);
  Create({[](TDisplayTypeForm& dialog) {
    dialog.NameEdit->setText(QStringLiteral("Werkbank"));
    return true;
  }});
  EXPECT_EQ(form->Profile.DisplayType, "common");
  EXPECT_EQ(form->Profile.TxtResX, 27);
  EXPECT_TRUE(Checked(*form->Displaytyp1).isEmpty());

  form->DisplaytypLoeschen1->trigger();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text,
            QString::fromUtf8("Der Displaytyp „common“ steht nicht in der Einstellungsdatei; es "
                              "gibt nichts zu löschen."));
  EXPECT_EQ(ReadSettings(), file);

  form->DisplaytypBearbeiten1->trigger();
  const std::string saved = ReadSettings();
  EXPECT_TRUE(saved.starts_with(file + "\n[Werkbank]\nTxtResX=27\n")) << saved;
  EXPECT_EQ(Checked(*form->Displaytyp1), QStringList{QStringLiteral("Werkbank")});
}

TEST_F(DisplayTypeMenuTest, CancellingWritesNothing) {
  WriteSettings(kFile);
  Create({[](TDisplayTypeForm& dialog) {
    dialog.NameEdit->setText(QStringLiteral("Anders"));
    return false;
  }});
  form->DisplaytypBearbeiten1->trigger();
  EXPECT_EQ(ReadSettings(), kFile);
  EXPECT_EQ(form->Profile.DisplayType, "Klein");
}

TEST_F(DisplayTypeMenuTest, DeletingRemovesTheSectionAfterAskingAndFallsBackToTheBuiltIn) {
  WriteSettings(kFile);
  Create({});
  answer = QMessageBox::No;
  form->DisplaytypLoeschen1->trigger();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text,
            QString::fromUtf8("Den Displaytyp „Klein“ aus der Einstellungsdatei löschen?"));
  EXPECT_EQ(messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(ReadSettings(), kFile);

  answer = QMessageBox::Yes;
  form->DisplaytypLoeschen1->trigger();
  EXPECT_EQ(ReadSettings(), kFile.substr(0, kFile.find("[Klein]")));
  EXPECT_EQ(Texts(*form->Displaytyp1).mid(0, 2),
            (QStringList{QStringLiteral("Gross"), QStringLiteral("-")}));
  EXPECT_EQ(form->Profile.DisplayType, kBuiltInDisplayType);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("WD-C2704M-1HNN Display-Testprogramm"));
}

TEST_F(DisplayTypeMenuTest, ATypeThatIsNotInTheFileCannotBeDeleted) {
  Create({});  // no file: the built-in type
  form->DisplaytypLoeschen1->trigger();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, QMessageBox::Information);
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

// The save fails (file size limit, as on a full disk): the file stays, the
// message is the one of the save at close, and the dialog comes back with
// the user's edits.
TEST_F(DisplayTypeMenuTest, AFailingSaveLeavesTheFileAndReturnsToTheDialog) {
  WriteSettings(kFile);
  QString secondName;
  Create({[](TDisplayTypeForm& dialog) {
            dialog.NameEdit->setText(QStringLiteral("Neu mit langem Namen"));
            return true;
          },
          [&secondName](TDisplayTypeForm& dialog) {
            secondName = dialog.NameEdit->text();
            return false;
          }});
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = kFile.size() + 10;
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  form->NeuerDisplaytyp1->trigger();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(ReadSettings(), kFile);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
  EXPECT_EQ(messages[0].text, QString::fromStdString("nach " + SettingsPath().string() +
                                                     " kann nicht geschrieben werden") +
                                  QString::fromUtf8(" (Datei ist größer, als ulimit -f erlaubt)"));
  EXPECT_EQ(runs_, 2);
  EXPECT_EQ(secondName, QStringLiteral("Neu mit langem Namen"));
  EXPECT_EQ(form->Profile.DisplayType, "Klein");
}

TEST_F(DisplayTypeMenuTest, ShowOnDisplaySendsThePatternThroughTheEditedTables) {
  WriteSettings(kFile);
  Create({[](TDisplayTypeForm& dialog) {
    dialog.LayoutBox->setCurrentIndex(
        dialog.LayoutBox->findData(static_cast<int>(ModuleLayout::L16x1)));
    dialog.ShowButton->click();
    return false;
  }});
  Show();
  port.Clear();
  form->NeuerDisplaytyp1->trigger();
  const std::vector<BusEvent> sent = Sent();
  // The initialisation with the edited DispInit, then row 1 as "12345678"
  // at 0x00 and "90123456" at 0x40.
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), Instr(0x38, 0));
  std::vector<BusEvent> expectedTail = {Instr(0x80, 0)};
  for (char c : std::string("12345678")) {
    expectedTail.push_back(Data(static_cast<std::uint8_t>(c), 0));
  }
  expectedTail.push_back(Instr(0xC0, 0));
  for (char c : std::string("90123456")) {
    expectedTail.push_back(Data(static_cast<std::uint8_t>(c), 0));
  }
  expectedTail.push_back(Instr(0x80, 0));  // the cursor at row 1, column 1
  ASSERT_GE(sent.size(), expectedTail.size());
  EXPECT_EQ(std::vector<BusEvent>(sent.end() - expectedTail.size(), sent.end()), expectedTail);
  EXPECT_EQ(ReadSettings(), kFile);
}

}  // namespace
}  // namespace lcdbench
