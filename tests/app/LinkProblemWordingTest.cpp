// SPDX-License-Identifier: GPL-3.0-or-later
// Every sentence a user reads when a link's text or keys do not fit: the
// command line's usage error for --port and the start-up warning for a bad
// key of the settings file, each whole and word for word.
#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "app/LinkChoice.h"
#include "app/Options.h"
#include "bus/LinkText.h"
#include "ui/LinkProblemText.h"

namespace lcdbench {
namespace {

// Pins the German wording shown for a bad --port value and for a bad link key in the settings
// file. The --port cases go through ParseOptions and compare the complete usage error; the key
// cases write a settings file, go through ChooseLink and compare the complete warning. Both
// compare for equality, so a changed comma in the texts fails here and the expected strings must
// be changed along with them.
struct PortCase {
  const char* name;
  const char* port;
  const char* reason;  // after "ungültiger Wert "<port>" für --port: "
};

class PortProblemWording : public testing::TestWithParam<PortCase> {};

TEST_P(PortProblemWording, IsTheUsageErrorWordForWord) {
  const PortCase& tc = GetParam();
  const OptionsOutcome outcome = ParseOptions(
      {QStringLiteral("lcdbench"), QStringLiteral("--port"), QString::fromUtf8(tc.port)});
  // A rejected value leaves Run empty, so nothing can be started from it.
  EXPECT_FALSE(outcome.Run);
  // The frame around the reason is the same for every case and repeats the value as typed, options
  // included.
  EXPECT_EQ(outcome.Error.toStdString(), std::string("lcdbench: ungültiger Wert \"") + tc.port +
                                             "\" für --port: " + tc.reason +
                                             "\nHilfe: lcdbench --help\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PortProblemWording,
    testing::Values(
        PortCase{"UnknownKind", "spi:/dev/spidev0.0", "unbekannte Verbindung \"spi\""},
        PortCase{"UnknownSimulation", "sim:spi",
                 "unbekannte simulierte Verbindung \"spi\"; möglich sind sim:i2c, sim:gpio4 und "
                 "sim:gpio8"},
        PortCase{"SimulatedGpioWithOptions", "sim:gpio4:rs=1",
                 "unbekannte simulierte Verbindung \"gpio4\"; möglich sind sim:i2c, sim:gpio4 "
                 "und sim:gpio8"},
        PortCase{"I2cWithoutAddress", "i2c:/dev/i2c-1",
                 "i2c braucht Bus und Adresse, etwa i2c:/dev/i2c-1:0x27"},
        PortCase{"I2cWithoutBus", "i2c::0x27",
                 "i2c braucht Bus und Adresse, etwa i2c:/dev/i2c-1:0x27"},
        PortCase{"NotAnExpanderAddress", "i2c:/dev/i2c-1:0x50",
                 "die Adresse \"0x50\" ist keine eines PCF8574 (0x20-0x27) oder PCF8574A "
                 "(0x38-0x3F)"},
        PortCase{"UnknownMap", "i2c:/dev/i2c-1:0x27:map=x",
                 "unbekannte Pin-Belegung \"x\"; bekannt sind: standard, e4-rs6, rs4-e6"},
        PortCase{"SecondEnableOutOfRange", "i2c:/dev/i2c-1:0x27:e2=P8",
                 "e2 braucht einen Anschluss P0 bis P7 oder none, nicht \"P8\""},
        PortCase{"UnknownI2cOption", "i2c:/dev/i2c-1:0x27:speed=fast",
                 "unbekannte oder ungültige Angabe \"speed=fast\""},
        PortCase{"BadBacklightSwitch", "i2c:/dev/i2c-1:0x27:backlight=ja",
                 "unbekannte oder ungültige Angabe \"backlight=ja\""},
        PortCase{"SecondEnableOnUsedPin", "i2c:/dev/i2c-1:0x27:e2=P2",
                 "das zweite E braucht einen Anschluss, den die Pin-Belegung frei lässt"},
        PortCase{"GpioWithoutChip", "gpio:",
                 "gpio braucht einen Chip und die Leitungen, etwa "
                 "gpio:gpiochip0:rs=25:e=24:d=23,17,18,22"},
        PortCase{"DataLineNotANumber", "gpio:gpiochip0:d=1,x,3,4",
                 "d braucht vier oder acht Leitungsnummern, nicht \"1,x,3,4\""},
        PortCase{"FiveDataLines", "gpio:gpiochip0:d=1,2,3,4,5",
                 "d braucht vier (D4-D7) oder acht (D0-D7) Leitungsnummern, nicht \"1,2,3,4,5\""},
        PortCase{"BadGpioLine", "gpio:gpiochip0:rs=x", "unbekannte oder ungültige Angabe \"rs=x\""},
        PortCase{"LineTwice", "gpio:gpiochip0:rs=2:e=3:d=2,4,5,6",
                 "jede GPIO-Leitung darf nur einmal vorkommen"}),
    [](const testing::TestParamInfo<PortCase>& info) { return std::string(info.param.name); });

// Only a caller that hands the parallel port an option meets this one.
TEST(LinkErrorWording, ParallelPortOption) {
  // Default-constructed settings stand for the parallel port.
  LinkSettings parallel;
  LinkError error;
  // "rs" is an option of the gpio link; for the parallel port it is refused, and error is filled
  // for the wording below.
  EXPECT_FALSE(ApplyLinkOption("rs=1", parallel, error));
  EXPECT_EQ(LinkErrorText(error).toStdString(), "die Druckerschnittstelle hat hier keine Angaben");
}

// One bad set of keys: common is written below [COMMON], and problem is the entire expected
// warning.
struct KeyCase {
  const char* name;
  const char* common;
  const char* problem;
};

class KeyProblemWording : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyProblemWording, IsTheStartWarningWordForWord) {
  const KeyCase& tc = GetParam();
  QTemporaryDir dir;
  const std::filesystem::path file = dir.filePath(QStringLiteral("lcdbench.INI")).toStdString();
  std::ofstream(file) << "[COMMON]\n" << tc.common;
  // No --port is given, since it would win over the keys under test.
  const OptionsOutcome options = ParseOptions({QStringLiteral("lcdbench")});
  ASSERT_TRUE(options.Run);
  const LinkChoice choice = ChooseLink(*options.Run, file);
  // With Link empty the run uses the parallel port, which is what the last sentence of the warning
  // tells the user.
  EXPECT_FALSE(choice.Link);
  EXPECT_EQ(choice.Problem.toStdString(), tc.problem);
}

// Joins adjacent string literals at compile time, so key and inner must be literals themselves.
// For "GPIODATA" and "fehlt" the first sentence becomes "Der Schlüssel GPIODATA in [COMMON] der
// Einstellungsdatei ist ungültig (fehlt)."
#define LCDBENCH_KEY_PROBLEM(key, inner)                                         \
  "Der Schlüssel " key " in [COMMON] der Einstellungsdatei ist ungültig (" inner \
  "). Das Testprogramm verwendet deshalb die Druckerschnittstelle."

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyProblemWording,
    testing::Values(
        KeyCase{"UnknownKind", "LINK=SPI\n",
                LCDBENCH_KEY_PROBLEM("LINK", "„SPI“: erlaubt sind LPT, I2C und GPIO")},
        KeyCase{"EmptyBus", "LINK=I2C\nI2CBUS=\n",
                LCDBENCH_KEY_PROBLEM("I2CBUS", "kein Gerät genannt")},
        KeyCase{"NoExpanderAddress", "LINK=I2C\nI2CADDRESS=0x50\n",
                LCDBENCH_KEY_PROBLEM("I2CADDRESS",
                                     "„0x50“: keine Adresse eines PCF8574 (0x20-0x27) oder "
                                     "PCF8574A (0x38-0x3F)")},
        KeyCase{"UnknownMap", "LINK=I2C\nI2CPINMAP=weird\n",
                LCDBENCH_KEY_PROBLEM("I2CPINMAP",
                                     "„weird“: unbekannte Pin-Belegung \"weird\"; bekannt sind: "
                                     "standard, e4-rs6, rs4-e6")},
        KeyCase{"EnableOutOfRange", "LINK=I2C\nI2CENABLE2=9\n",
                LCDBENCH_KEY_PROBLEM("I2CENABLE2",
                                     "„9“: e2 braucht einen Anschluss P0 bis P7 oder none, nicht "
                                     "\"9\"")},
        KeyCase{"EnableOnUsedPin", "LINK=I2C\nI2CENABLE2=2\n",
                LCDBENCH_KEY_PROBLEM("I2CENABLE2",
                                     "„2“: das zweite E braucht einen Anschluss, den die "
                                     "Pin-Belegung frei lässt")},
        KeyCase{"BadFlag", "LINK=I2C\nI2CREADBACK=ja\n",
                LCDBENCH_KEY_PROBLEM("I2CREADBACK", "„ja“: kein Wahrheitswert (1 oder 0)")},
        KeyCase{"EmptyChip", "LINK=GPIO\nGPIOCHIP=\n",
                LCDBENCH_KEY_PROBLEM("GPIOCHIP", "kein Chip genannt")},
        KeyCase{"GpioWithoutData", "LINK=GPIO\nGPIORS=1\nGPIOE=2\n",
                LCDBENCH_KEY_PROBLEM("GPIODATA", "fehlt")},
        KeyCase{"GpioThreeDataLines", "LINK=GPIO\nGPIORS=1\nGPIOE=2\nGPIODATA=3,4,5\n",
                LCDBENCH_KEY_PROBLEM("GPIODATA",
                                     "„3,4,5“: d braucht vier (D4-D7) oder acht (D0-D7) "
                                     "Leitungsnummern, nicht \"3,4,5\"")},
        KeyCase{"GpioBadLine", "LINK=GPIO\nGPIORS=x\nGPIOE=2\nGPIODATA=3,4,5,6\n",
                LCDBENCH_KEY_PROBLEM("GPIORS", "„x“: keine Zahl")},
        KeyCase{"GpioLineTwice", "LINK=GPIO\nGPIORS=3\nGPIOE=2\nGPIODATA=3,4,5,6\n",
                LCDBENCH_KEY_PROBLEM("GPIODATA",
                                     "„3,4,5,6“: jede GPIO-Leitung darf nur einmal vorkommen")}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

#undef LCDBENCH_KEY_PROBLEM

}  // namespace
}  // namespace lcdbench
