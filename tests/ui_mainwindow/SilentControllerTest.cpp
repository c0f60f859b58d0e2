// SPDX-License-Identifier: GPL-3.0-or-later
// A display that never answers in bidirectional mode: the command ends in
// seconds, not minutes, every byte is still sent, the window names the
// silent controller once, and the next command asks the busy flag again.
#include <QMessageBox>
#include <chrono>
#include <cstdint>

#include "bus/LinkText.h"
#include "tests/ui_mainwindow/MainWindowFixture.h"
#include "ui/LinkText.h"
#include "ui/StatusLine.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

// Busy only while the enable of the given controller is raised for a read
// (0x2E: controller 0, 0x27: controller 1); ready otherwise.
class OneSilentController final : public PortIo {
 public:
  explicit OneSilentController(std::uint8_t enable) : enable_(enable) {}
  void PortWriteByte(std::uint16_t port, std::uint8_t value) override {
    if (port == 0x37A) {
      control_ = value;
    }
  }
  std::uint8_t PortReadByte(std::uint16_t port) override {
    return port == 0x378 && control_ == enable_ ? 0x80 : 0x00;
  }
  bool PortDriverStarted() const override { return true; }

 private:
  std::uint8_t enable_;
  std::uint8_t control_ = 0x0B;
};

class SilentControllerTest : public MainWindowTest {
 protected:
  void CreateBidirectional(PortIo* reached = nullptr) {
    clock.Step = 1ms;
    CreateOn(PpdevStart(), SystemsOnPort(reached != nullptr ? *reached : port));
    form->Bus.Apply({.LptAddress = form->Bus.LptAddress(), .LptBidir = true});
    form->Bus.SetLoopsPerMs(1);  // as calibrated for this clock
  }
};

TEST_F(SilentControllerTest, TextTransferToADeadDisplayEndsInSecondsAndSaysSoOnce) {
  port.DefaultRead = 0x80;  // the busy flag never clears
  CreateBidirectional();
  const auto before = clock.Current;
  form->BitBtn2Click();

  // One 5 s limit per controller, then 3 ms a byte - not 5 s a byte.
  EXPECT_LT(clock.Current - before, 12s);
  EXPECT_GE(clock.Current - before, 10s);
  const std::vector<BusEvent> sent = Sent();
  std::size_t data = 0;
  for (const BusEvent& event : sent) {
    data += event.kind == BusEvent::Kind::Data ? 1 : 0;
  }
  EXPECT_EQ(data, 27u * 4u) << "every character is still sent";

  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
  EXPECT_TRUE(messages[0].text.startsWith(QString::fromUtf8(
      "Controller 1 und 2 antworten nicht: das Busy-Flag war nach 5 s noch gesetzt.")))
      << messages[0].text.toStdString();
}

// Known not to answer: the next command asks the busy flag again, but gives
// up after 100 ms instead of 5 s, and says so again; once the display
// answers, the full 5 s hold again.
TEST_F(SilentControllerTest, NextCommandWaits100MsUntilTheDisplayAnswersAgain) {
  port.DefaultRead = 0x80;
  CreateBidirectional();
  form->CheckBox1Click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8(
      "Jeder weitere Befehl wartet nur noch 100 ms auf sie, bis sie wieder antworten.")))
      << messages[0].text.toStdString();

  port.Clear();
  auto before = clock.Current;
  form->CheckBox1Click();
  EXPECT_LT(clock.Current - before, 1s);
  // Both controllers are still polled, to the short limit.
  EXPECT_GT(port.ReadCount(), 2u * 20u);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_TRUE(messages[1].text.startsWith(QString::fromUtf8(
      "Controller 1 und 2 antworten nicht: das Busy-Flag war nach 100 ms noch gesetzt.")))
      << messages[1].text.toStdString();
  EXPECT_TRUE(messages[1].text.contains(QString::fromUtf8("Sie antworteten schon zuvor nicht")))
      << messages[1].text.toStdString();
  EXPECT_TRUE(form->StatusBar1->CommandLabel()->toolTip().contains(
      QString::fromUtf8("Busy-Flag nach 100 ms noch gesetzt")))
      << form->StatusBar1->CommandLabel()->toolTip().toStdString();

  port.DefaultRead = 0x00;  // the display answers again
  form->CheckBox1Click();
  EXPECT_EQ(messages.size(), 2u);
  port.DefaultRead = 0x80;
  before = clock.Current;
  form->CheckBox1Click();
  EXPECT_GE(clock.Current - before, 10s);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_TRUE(messages[2].text.contains(QString::fromUtf8("nach 5 s noch gesetzt")))
      << messages[2].text.toStdString();
}

TEST_F(SilentControllerTest, AnsweringDisplayBringsNoMessage) {
  port.DefaultRead = 0x00;
  CreateBidirectional();
  form->BitBtn2Click();
  form->BitBtn1Click();
  EXPECT_TRUE(messages.empty());
}

TEST_F(SilentControllerTest, OnlyTheSecondControllerIsNamedWhenOnlyItIsSilent) {
  OneSilentController second(0x27);
  CreateBidirectional(&second);
  const auto before = clock.Current;
  form->BitBtn2Click();
  EXPECT_LT(clock.Current - before, 6s);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.startsWith(QString::fromUtf8("Controller 2 antwortet nicht")))
      << messages[0].text.toStdString();
}

// The status line is cut at the window's width: the controller that did
// not answer comes first, so the cut takes the byte count, not the answer.
TEST_F(SilentControllerTest, TheStatusLineBeginsWithTheControllerThatDidNotAnswer) {
  OneSilentController second(0x27);
  CreateBidirectional(&second);
  Show();
  form->RunCharDefForm = [](UserCharSet&) { return true; };
  form->BenutzerdefinierteZeichen1->trigger();
  const ElidedLabel& line = *form->StatusBar1->CommandLabel();
  EXPECT_TRUE(line.text().startsWith(QString::fromUtf8("Controller 2 antwortet nicht - ")))
      << line.text().toStdString();
  EXPECT_TRUE(line.FullText().contains(QString::fromUtf8("Benutzerdefinierte Zeichen geladen: ")))
      << line.FullText().toStdString();
  EXPECT_NE(line.palette().color(QPalette::WindowText), form->palette().color(QPalette::WindowText))
      << "in the warning colour";
}

// What the link in use is, as the window asks it.
LinkDescription DescriptionOf(const char* port) {
  FakeClock clock;
  LinkStart start = SimStart();
  if (std::string(port) != "sim") {
    start = StartOn(*ParseLinkText(port).Settings);
  }
  return LinkInUse(start, NoHardware(), clock).Describe();
}

struct TextCase {
  std::uint8_t silent;
  const char* begins;
  const char* pins;
};

TEST(SilentControllersText, NamesTheControllersAndWhatToCheck) {
  const TextCase cases[] = {
      {0b01, "Controller 1 antwortet nicht: ", "E von Controller 1 an D-Sub-Pin 1 (Modul-Pin 6),"},
      {0b10, "Controller 2 antwortet nicht: ", "E von Controller 2 an D-Sub-Pin 17,"},
      {0b11, "Controller 1 und 2 antworten nicht: ",
       "E von Controller 1 an D-Sub-Pin 1 (Modul-Pin 6), E von Controller 2 an D-Sub-Pin 17,"},
  };
  const LinkDescription parallel = DescriptionOf("sim");
  for (const TextCase& c : cases) {
    const QString text = SilentControllersText(c.silent, parallel);
    EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.begins))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.pins))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("„Bidirektional“ aus"))) << text.toStdString();
  }
  EXPECT_TRUE(SilentControllersText(0, parallel).isEmpty());
  EXPECT_TRUE(SilentControllersText(0b100, parallel).isEmpty())
      << "no controller beyond the second";
}

// The wires to check are those of the link in use: the D-Sub pins with the
// module's pins beside them, the expander's pins of the map in use, the GPIO
// lines; and the setting that switches reading back is that link's.
struct LinkWordsCase {
  const char* port;
  const char* wiring;   // what the text names to check
  const char* setting;  // where reading back is switched off
  const char* waits;    // how the further bytes went out
};

class SilentControllersOnEveryLink : public testing::TestWithParam<LinkWordsCase> {};

TEST_P(SilentControllersOnEveryLink, NameThePinsAndSettingOfThatLink) {
  const LinkWordsCase& c = GetParam();
  const QString text = SilentControllersText(0b10, DescriptionOf(c.port));
  EXPECT_TRUE(text.contains(QString::fromUtf8(c.wiring))) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8(c.setting))) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8(c.waits))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Links, SilentControllersOnEveryLink,
    testing::Values(
        LinkWordsCase{"sim",
                      "(E von Controller 2 an D-Sub-Pin 17, R/W an D-Sub-Pin 16 (Modul-Pin 5), "
                      "DB7 an D-Sub-Pin 9 (Modul-Pin 14))",
                      "unter „Druckerschnittstelle“ „Bidirektional“ aus",
                      "mit der festen Wartezeit von 3 ms"},
        LinkWordsCase{"sim:i2c", "(E von Controller 2 an P3, R/W an P1, DB7 an P7 des PCF8574)",
                      "unter „Verbindung einstellen...“ „Busy-Flag lesen (R/W)“ aus",
                      "mit den Ausführungszeiten des Datenblatts"},
        LinkWordsCase{"sim:i2c:map=e4-rs6:e2=P7",
                      "(E von Controller 2 an P7, R/W an P5, DB7 an P3 des PCF8574)",
                      "„Busy-Flag lesen (R/W)“", "Datenblatt"},
        LinkWordsCase{"sim:gpio4",
                      "(E von Controller 2 an Leitung 3, R/W an Leitung 1, DB7 an Leitung 11 von "
                      "gpiochip-sim)",
                      "„Busy-Flag lesen (R/W)“", "Datenblatt"}));

// The fault as a user meets it: an I2C backpack whose second enable is not
// connected, then "Display initialisieren".
TEST_F(MainWindowTest, ASilentControllerOnAnI2cLinkIsWordedForThatLink) {
  clock.Step = 100us;
  CreateOn(StartOn(*ParseLinkText("sim:i2c").Settings), NoHardware());
  SimFaults faults;
  faults.EnableMissing[1] = true;
  link->SetSimFaults(faults);
  form->BitBtn1Click();
  ASSERT_EQ(messages.size(), 1u);
  const std::string text = messages[0].text.toStdString();
  EXPECT_EQ(text.rfind("Controller 2 antwortet nicht", 0), 0u) << text;
  EXPECT_NE(text.find("E von Controller 2 an P3"), std::string::npos) << text;
  EXPECT_EQ(text.find("Pin 17"), std::string::npos) << text;
  EXPECT_EQ(text.find("Druckerschnittstelle"), std::string::npos) << text;
  EXPECT_EQ(text.find("3 ms"), std::string::npos) << text;
}

}  // namespace
}  // namespace lcdbench
