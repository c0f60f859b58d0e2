// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog's behaviour: filling from the settings, reacting to the list,
// and applying after OK, as the main window drives it (Fill, the user's
// changes, accept or reject, Apply after OK only).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdint>
#include <ostream>

#include "bus/lpt/DisplayBus.h"
#include "tests/fixtures/FakeClock.h"
#include "tests/fixtures/RecordingPortIo.h"
#include "ui/PortDialog.h"

namespace lcdbench {
namespace {

// Drives TForm3 through its public widgets and checks both what it shows and what it hands back.
// Fill puts settings into the widgets, then Choose, Type or single key events change them as a
// user would. Chosen turns the state of the widgets into an optional error text plus the settings
// to use; its argument is the settings in force before, which supply the address when the typed
// text is no number. The closing test passes that result on to a DisplayBus and compares the port
// accesses that follow.
void Choose(TForm3& dialog, PortChoice choice) {
  // Looks the entry up by its item data, the PortChoice as an int, so the tests that use this do
  // not depend on the order of the list. A choice without an entry gives -1, which leaves the box
  // with nothing selected.
  dialog.ComboBox1->setCurrentIndex(dialog.ComboBox1->findData(static_cast<int>(choice)));
}

// The user's typing into the address field: clears it, then types.
void Type(TForm3& dialog, const QString& text) {
  dialog.Edit1->clear();
  // Key events do nothing in a disabled widget, so the list must stand on "andere" before this is
  // called; on a locked field the text would stay empty.
  QTest::keyClicks(dialog.Edit1, text);
}

// One opening of the dialog: the settings passed to Fill, then the list entry, field text and
// field state expected from them.
struct FillCase {
  std::uint16_t address;
  bool bidir;
  const char* entry;
  const char* text;
  bool editable;
};

// googletest finds this by argument-dependent lookup and uses it to name the case in a failure, in
// place of a byte dump.
void PrintTo(const FillCase& c, std::ostream* out) {
  *out << std::hex << "0x" << c.address << (c.bidir ? " bidirectional" : "");
}

class FillTest : public testing::TestWithParam<FillCase> {};

TEST_P(FillTest, ShowsTheSettings) {
  TForm3 dialog;
  // The dialog lives for the whole run: what a former opening left must not
  // show through.
  dialog.Fill({0x3BC, !GetParam().bidir});
  // The first Fill uses 0x3BC because that address unlocks the field and lets the typing land. Its
  // check box is the opposite of the case's, so the second Fill has to change it in either
  // direction.
  Type(dialog, QStringLiteral("left over"));

  dialog.Fill({GetParam().address, GetParam().bidir});

  EXPECT_EQ(dialog.ComboBox1->currentText(), QString::fromLatin1(GetParam().entry));
  EXPECT_EQ(dialog.Edit1->text(), QString::fromLatin1(GetParam().text));
  EXPECT_EQ(dialog.Edit1->isEnabled(), GetParam().editable);
  EXPECT_EQ(dialog.CheckBox1->isChecked(), GetParam().bidir);
}

// Fill writes the address with four hex digits, as in "$0378", while picking an entry from the
// list writes "$378". An address that belongs to neither LPT entry falls under "andere" and leaves
// the field editable, 0 included.
INSTANTIATE_TEST_SUITE_P(Addresses, FillTest,
                         testing::Values(FillCase{0x378, false, "LPT 1: (378h)", "$0378", false},
                                         FillCase{0x278, true, "LPT 2: (278h)", "$0278", false},
                                         FillCase{0x3BC, false, "andere", "$03BC", true},
                                         FillCase{0x3BC, true, "andere", "$03BC", true},
                                         FillCase{0x0000, false, "andere", "$0000", true}));

TEST(ComboBox1ChangeTest, Lpt2ThenOtherLeaves278Editable) {
  TForm3 dialog;
  dialog.Fill({0x378, false});

  // Key presses walk the list one entry at a time, so this test also depends on the order LPT 1,
  // LPT 2, "andere".
  QTest::keyClick(dialog.ComboBox1, Qt::Key_Down);
  EXPECT_EQ(dialog.Choice(), PortChoice::Lpt2);
  EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("$278"));
  EXPECT_FALSE(dialog.Edit1->isEnabled());

  QTest::keyClick(dialog.ComboBox1, Qt::Key_Down);
  EXPECT_EQ(dialog.Choice(), PortChoice::Other);
  // Moving to "andere" unlocks the field but leaves the text of the entry before it, so the user
  // starts from a valid address.
  EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("$278"));
  EXPECT_TRUE(dialog.Edit1->isEnabled());

  const PortDialogResult chosen = dialog.Chosen({0x378, false});
  EXPECT_EQ(chosen.Error, std::nullopt);
  EXPECT_EQ(chosen.Settings.LptAddress, 0x278);
}

TEST(ComboBox1ChangeTest, Lpt1SetsItsAddressAndLocksTheField) {
  TForm3 dialog;
  dialog.Fill({0x3BC, false});

  // Home jumps to the first entry, which has to be LPT 1.
  QTest::keyClick(dialog.ComboBox1, Qt::Key_Home);
  EXPECT_EQ(dialog.Choice(), PortChoice::Lpt1);
  EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("$378"));
  EXPECT_FALSE(dialog.Edit1->isEnabled());
}

// A list entry with a fixed address, and that address as Chosen must return it.
struct FixedCase {
  PortChoice choice;
  std::uint16_t address;
};

void PrintTo(const FixedCase& c, std::ostream* out) {
  *out << (c.choice == PortChoice::Lpt1 ? "LPT1" : "LPT2");
}

class ApplyFixedTest : public testing::TestWithParam<FixedCase> {};

TEST_P(ApplyFixedTest, TakesTheEntrysAddressNotTheText) {
  TForm3 dialog;
  dialog.Fill({0x3BC, false});
  Choose(dialog, GetParam().choice);
  // setText also works on the locked field, where typing would not. "abc" is no number, so reading
  // the text here would give an error instead of the entry's address.
  dialog.Edit1->setText(QStringLiteral("abc"));
  dialog.CheckBox1->setChecked(true);

  const PortDialogResult chosen = dialog.Chosen({0x3BC, false});
  EXPECT_EQ(chosen.Error, std::nullopt);
  EXPECT_EQ(chosen.Settings, (PortSettings{GetParam().address, true}));
}

// In decimal, to check the value apart from its usual spelling: 888 is 0x378 and 632 is 0x278.
INSTANTIATE_TEST_SUITE_P(Entries, ApplyFixedTest,
                         testing::Values(FixedCase{PortChoice::Lpt1, 888},
                                         FixedCase{PortChoice::Lpt2, 632}));

class ApplyTypedTest : public testing::TestWithParam<const char*> {};

TEST_P(ApplyTypedTest, GivesLpt1Address) {
  TForm3 dialog;
  // Starts with another address and with the box ticked, so both settings must change for the test
  // to pass.
  dialog.Fill({0x3BC, true});
  Type(dialog, QString::fromLatin1(GetParam()));
  dialog.CheckBox1->setChecked(false);

  const PortDialogResult chosen = dialog.Chosen({0x3BC, true});
  EXPECT_EQ(chosen.Error, std::nullopt);
  EXPECT_EQ(chosen.Settings, (PortSettings{0x378, false}));
}

// Decimal, "$", "0x" and a bare "x" are accepted, in either case of the x. A number too large for
// the 16-bit address keeps its low 16 bits: 66424 - 65536 = 888.
INSTANTIATE_TEST_SUITE_P(Spellings, ApplyTypedTest,
                         testing::Values("888", "$378", "0x378", "x378", "X378", "0X378",
                                         "66424"));  // 65536 + 888

class ApplyInvalidTest : public testing::TestWithParam<const char*> {};

TEST_P(ApplyInvalidTest, ReportsTheTextKeepsTheAddressTakesBidirectional) {
  const QString text = QString::fromUtf8(GetParam());
  TForm3 dialog;
  dialog.Fill({0x3BC, false});
  // setText puts the whole text in at once, which also covers the empty text and characters that
  // have no plain key.
  dialog.Edit1->setText(text);
  dialog.CheckBox1->setChecked(true);

  const PortDialogResult chosen = dialog.Chosen({0x3BC, false});
  ASSERT_TRUE(chosen.Error.has_value());
  EXPECT_EQ(*chosen.Error, QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
  // An error holds back the address alone: it stays as passed to Chosen, while the check box still
  // takes effect.
  EXPECT_EQ(chosen.Settings, (PortSettings{0x3BC, true}));
}

// Covers empty text and blanks, a sign or prefix without digits, letters, numbers that need more
// than 32 bits, and digits outside ASCII.
INSTANTIATE_TEST_SUITE_P(Texts, ApplyInvalidTest,
                         testing::Values("", "   ", "+", "-", "$", "0x", "abc",
                                         "$123456789",  // nine hex digits
                                         "4294967296",  // 2^32
                                         "äöü",
                                         "３７８"));  // full-width digits

// The whole path a user takes: "LPT 2", then "andere", "abc" typed, the check
// box ticked, OK.
TEST(ApplyTest, AbcShowsTheMessageKeepsTheAddressTakesBidirectional) {
  TForm3 dialog;
  dialog.Fill({0x378, false});
  QTest::keyClick(dialog.ComboBox1, Qt::Key_Down);
  QTest::keyClick(dialog.ComboBox1, Qt::Key_Down);
  Type(dialog, QStringLiteral("abc"));
  // Space toggles the box, which Fill left unticked, so it ends ticked.
  QTest::keyClick(dialog.CheckBox1, Qt::Key_Space);
  dialog.BitBtn1->click();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);

  const PortDialogResult chosen = dialog.Chosen({0x378, false});
  EXPECT_EQ(chosen.Error, QStringLiteral("'abc' ist kein gültiger Integerwert"));
  EXPECT_EQ(chosen.Settings, (PortSettings{0x378, true}));
}

TEST(CancelTest, RejectsAndTheNextOpeningShowsTheOldSettings) {
  std::uint16_t address = 0x378;
  bool bidir = false;
  TForm3 dialog;
  dialog.Fill({address, bidir});
  Choose(dialog, PortChoice::Other);
  Type(dialog, QStringLiteral("$3BC"));
  dialog.CheckBox1->setChecked(true);

  dialog.BitBtn2->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(address, 0x378);
  EXPECT_FALSE(bidir);

  // The same dialog object is filled again, so the abandoned entry, text and tick must all give
  // way to the settings.
  dialog.Fill({address, bidir});
  EXPECT_EQ(dialog.Choice(), PortChoice::Lpt1);
  EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("$0378"));
  EXPECT_FALSE(dialog.CheckBox1->isChecked());
}

// After OK the bus uses the new settings with the next byte: the new address,
// and with bidirectional on the busy flag is read first.
TEST(ApplyTest, NextCommandGoesToTheNewAddressAndReadsTheBusyFlag) {
  RecordingPortIo port;
  FakeClock clock;
  DisplayBus bus(port, clock);
  // Starts the bus at 0x378 without bidirectional, so the accesses below can come about only if
  // both new settings arrive.
  bus.Apply({.LptAddress = 0x378, .LptBidir = false});

  TForm3 dialog;
  dialog.Fill(bus.Settings());
  Choose(dialog, PortChoice::Other);
  Type(dialog, QStringLiteral("$3BC"));
  dialog.CheckBox1->setChecked(true);
  dialog.BitBtn1->click();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  const PortDialogResult chosen = dialog.Chosen(bus.Settings());
  ASSERT_EQ(chosen.Error, std::nullopt);
  bus.Apply(chosen.Settings);

  port.DefaultRead = 0x00;  // not busy
  // 0x3BC + 0x402 = 0x7BE, a register that is read first and then written back.
  port.ScriptRead(0x3BC + 0x402, 0xE5);
  bus.SendCommand(0x01, 1);
  // 0xE5 comes back as 0x25: the low five bits are kept and the top three become 001. The read of
  // 0x3BC stands before the write of the command byte 0x01 to the same address. The comparison
  // covers order as well as values, so an added or moved access fails the test.
  const std::vector<RecordedAccess> expected = {
      RecordedAccess::R(0x7BE, 0xE5), RecordedAccess::W(0x7BE, 0x25),
      RecordedAccess::W(0x3BE, 0x2F), RecordedAccess::W(0x3BE, 0x27),
      RecordedAccess::R(0x3BC, 0x00), RecordedAccess::W(0x3BE, 0x2F),
      RecordedAccess::W(0x3BE, 0x0B), RecordedAccess::W(0x3BC, 0x01),
      RecordedAccess::W(0x3BE, 0x0B), RecordedAccess::W(0x3BE, 0x03),
      RecordedAccess::W(0x3BE, 0x0B)};
  EXPECT_EQ(port.Accesses, expected);
}

}  // namespace
}  // namespace lcdbench
