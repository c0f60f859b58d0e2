// SPDX-License-Identifier: GPL-3.0-or-later
// Every failure a backend reports, in the words the user reads: the one table
// of those texts.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "bus/AccessFailure.h"
#include "ui/AccessFailureText.h"

namespace lcdbench {
namespace {

using Backend = AccessFailure::Backend;
using Step = AccessFailure::Step;

// Pins the exact German sentence for each sample failure, and the shorter texts that name an
// access point or explain a failed adapter scan. Each row of the table holds a failure, built with
// AccessFailure::Make and, where needed, widened by WithFound or WithLine, next to the sentence
// expected for it. One parameterized test takes the rows one at a time and compares the whole
// text, so a changed blank or full stop fails just the rows it touches. The plain tests further
// down cover inputs that don't fit such a row: an access point, a bare errno number and an empty
// optional.
struct TextCase {
  // Becomes the last part of the test's name, so GoogleTest needs it to be unique in the table,
  // not empty, and made of ASCII letters, digits and underscores only.
  const char* name;
  AccessFailure failure;
  // The complete expected text in UTF-8, with its umlauts and the „“ quotes, not an excerpt to
  // search for.
  const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// TextCase. Without it a failing row would be printed as the raw bytes of the struct, pointers
// included.
void PrintTo(const TextCase& c, std::ostream* out) {
  *out << c.name;
}

// Fills in the list of ports that were found, which the table's Make calls don't set. The failure
// is taken by value, so the temporary from Make can be changed and handed back inside a row's
// initializer. The list decides the sentence: with parport0 at 0x278 and parport1 at 0x378 the
// text ends in "Vorhanden: parport0 (0x278) parport1 (0x378).", while the row without a list
// expects the hint about the kernel modules instead.
AccessFailure WithFound(AccessFailure failure, std::vector<AccessFailure::FoundPort> found) {
  failure.Found = std::move(found);
  return failure;
}

// Adds the GPIO line number, again on a copy, for the two rows about requesting a line. With 10
// and EBUSY the expected text starts "Die Leitung 10 von /dev/gpiochip0"; the number is shown in
// decimal.
AccessFailure WithLine(AccessFailure failure, int line) {
  failure.Line = line;
  return failure;
}

// Needs no members, as it only carries the parameter type. The instantiation puts its prefix in
// front, so rows run as "Table/AccessFailureTextTest.SaysWhatFailedAndWhatToDo/PpdevClaim", apart
// from the plain tests of the suite "AccessFailureTextTest". A test filter for everything here
// therefore has to start with a wildcard.
class AccessFailureTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(AccessFailureTextTest, SaysWhatFailedAndWhatToDo) {
  // toStdString gives UTF-8, and comparing a std::string with a const char* compares the
  // characters. If both sides were const char*, EXPECT_EQ would compare the addresses.
  EXPECT_EQ(AccessFailureText(GetParam().failure).toStdString(), GetParam().text);
}

// The expected sentences spell these paths out again instead of being put together from them, so a
// changed path here has to be changed in the texts of its rows too.
const char* const kParport = "/dev/parport1";
const char* const kI2c = "/dev/i2c-1";
const char* const kChip = "/dev/gpiochip0";

// Rows that share a backend and a step differ by errno, because that number picks the advice.
// Opening a ppdev port with EACCES or EPERM expects the hint about the group lp, ENOENT or ENXIO
// the question about the module ppdev, and EIO just the reason in brackets. A number without
// wording must still show up, as 9999 does in "Fehler Nr. 9999". Some values are passed in but
// must stay out of the text: I2cOpenOther is given address 0x27, yet its sentence names only the
// path. The lambda at the end turns each row's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Table, AccessFailureTextTest,
    testing::Values(
        TextCase{"PpdevNotOpened", AccessFailure::Make(Backend::Ppdev, Step::NotOpened),
                 "Noch keine Parallelschnittstelle geöffnet."},
        TextCase{"PpdevNotFoundListsThePorts",
                 WithFound(AccessFailure::Make(Backend::Ppdev, Step::NotFound, 0, "", 0x3BC),
                           {{"parport0", 0x278}, {"parport1", 0x378}}),
                 "Keine Parallelschnittstelle mit der Basisadresse 0x3BC gefunden. Vorhanden: "
                 "parport0 (0x278) parport1 (0x378)."},
        TextCase{"PpdevNoPortAtAll",
                 AccessFailure::Make(Backend::Ppdev, Step::NotFound, 0, "", 0x378),
                 "Keine Parallelschnittstelle mit der Basisadresse 0x378 gefunden. Der Kernel "
                 "meldet unter /proc/sys/dev/parport keine Schnittstelle (sind die Module "
                 "parport_pc und ppdev geladen?)."},
        TextCase{"PpdevOpenNoPermission",
                 AccessFailure::Make(Backend::Ppdev, Step::Open, EACCES, kParport),
                 "/dev/parport1 darf nicht geöffnet werden (keine Berechtigung). Die "
                 "Mitgliedschaft in der Gruppe lp gewährt den Zugriff: „sudo adduser $USER lp“, "
                 "danach ab- und wieder anmelden."},
        TextCase{"PpdevOpenNotPermitted",
                 AccessFailure::Make(Backend::Ppdev, Step::Open, EPERM, kParport),
                 "/dev/parport1 darf nicht geöffnet werden (keine Berechtigung). Die "
                 "Mitgliedschaft in der Gruppe lp gewährt den Zugriff: „sudo adduser $USER lp“, "
                 "danach ab- und wieder anmelden."},
        TextCase{"PpdevOpenNoDevice",
                 AccessFailure::Make(Backend::Ppdev, Step::Open, ENOENT, kParport),
                 "/dev/parport1 kann nicht geöffnet werden (nicht vorhanden). Ist das "
                 "Kernel-Modul ppdev geladen?"},
        TextCase{"PpdevOpenNoSuchAddress",
                 AccessFailure::Make(Backend::Ppdev, Step::Open, ENXIO, kParport),
                 "/dev/parport1 kann nicht geöffnet werden (Gerät nicht vorhanden). Ist das "
                 "Kernel-Modul ppdev geladen?"},
        TextCase{"PpdevOpenOther", AccessFailure::Make(Backend::Ppdev, Step::Open, EIO, kParport),
                 "/dev/parport1 kann nicht geöffnet werden (Ein-/Ausgabefehler)."},
        TextCase{"PpdevClaim", AccessFailure::Make(Backend::Ppdev, Step::Claim, EBUSY, kParport),
                 "/dev/parport1 kann nicht belegt werden (Gerät belegt); ein anderes Programm "
                 "oder ein Treiber hält die Schnittstelle."},
        TextCase{"PpdevControlLines",
                 AccessFailure::Make(Backend::Ppdev, Step::SetControlLines, EIO, kParport),
                 "/dev/parport1: die Steuerleitungen lassen sich nicht setzen "
                 "(Ein-/Ausgabefehler)."},
        TextCase{
            "PpdevAccess",
            AccessFailure::Make(Backend::Ppdev, Step::Access, ENODEV, kParport, 0x378, "PPWDATA"),
            "Zugriff auf /dev/parport1 fehlgeschlagen (PPWDATA: Gerät nicht vorhanden); die "
            "Schnittstelle wird nicht mehr angesprochen."},
        TextCase{"DirectNotSetUp", AccessFailure::Make(Backend::Direct, Step::NotOpened),
                 "Direkter Portzugriff ist noch nicht eingerichtet."},
        TextCase{"DirectRefused",
                 AccessFailure::Make(Backend::Direct, Step::Refused, EPERM, "", 0xE000, "iopl"),
                 "Direkter Portzugriff auf 0xE000 verweigert (iopl: keine Berechtigung). Er "
                 "braucht Root-Rechte (die Fähigkeit CAP_SYS_RAWIO); ohne sie bleibt der Zugriff "
                 "über /dev/parport (Gruppe lp)."},
        TextCase{"DirectUnavailable", AccessFailure::Make(Backend::Direct, Step::Unavailable),
                 "Direkter Portzugriff (ioperm/iopl) gibt es auf diesem System nicht."},
        TextCase{"NoSuchBackend", AccessFailure::Make(Backend::None, Step::Unavailable),
                 "Diese Art des Portzugriffs gibt es hier nicht."},
        TextCase{"I2cNotOpened", AccessFailure::Make(Backend::I2c, Step::NotOpened),
                 "Noch kein I2C-Baustein geöffnet."},
        TextCase{"I2cOpenNoPermission",
                 AccessFailure::Make(Backend::I2c, Step::Open, EACCES, kI2c, 0x27),
                 "/dev/i2c-1 darf nicht geöffnet werden (keine Berechtigung). Die Mitgliedschaft "
                 "in der Gruppe i2c gewährt den Zugriff: „sudo adduser $USER i2c“, danach ab- und "
                 "wieder anmelden."},
        TextCase{"I2cOpenNoAdapter",
                 AccessFailure::Make(Backend::I2c, Step::Open, ENOENT, kI2c, 0x27),
                 "/dev/i2c-1 kann nicht geöffnet werden (nicht vorhanden). Ist das Kernel-Modul "
                 "i2c-dev geladen?"},
        TextCase{"I2cOpenOther", AccessFailure::Make(Backend::I2c, Step::Open, EIO, kI2c, 0x27),
                 "/dev/i2c-1 kann nicht geöffnet werden (Ein-/Ausgabefehler)."},
        TextCase{"I2cAddressHeld",
                 AccessFailure::Make(Backend::I2c, Step::SelectAddress, EBUSY, kI2c, 0x27),
                 "/dev/i2c-1 (Adresse 0x27) lässt sich nicht ansprechen (Gerät belegt); ein "
                 "Treiber des Kernels hält die Adresse."},
        TextCase{"I2cAddressOther",
                 AccessFailure::Make(Backend::I2c, Step::SelectAddress, EINVAL, kI2c, 0x27),
                 "/dev/i2c-1 (Adresse 0x27) lässt sich nicht ansprechen (ungültiges Argument)."},
        TextCase{"I2cNoAnswer",
                 AccessFailure::Make(Backend::I2c, Step::NoAnswer, EREMOTEIO, kI2c, 0x3F),
                 "An /dev/i2c-1 (Adresse 0x3F) antwortet kein Baustein (kein ACK)."},
        TextCase{"I2cNoAnswerEnxio",
                 AccessFailure::Make(Backend::I2c, Step::NoAnswer, ENXIO, kI2c, 0x27),
                 "An /dev/i2c-1 (Adresse 0x27) antwortet kein Baustein (kein ACK)."},
        // A NAK on the way: ENXIO or EREMOTEIO, not "Gerät nicht vorhanden".
        TextCase{"I2cAcknowledgeLost",
                 AccessFailure::Make(Backend::I2c, Step::Access, ENXIO, kI2c, 0x27, "write"),
                 "An /dev/i2c-1 (Adresse 0x27) antwortet kein Baustein mehr (kein ACK); der "
                 "I2C-Baustein wird nicht mehr angesprochen."},
        TextCase{"I2cAdapterWithoutByteTransfers",
                 AccessFailure::Make(Backend::I2c, Step::AdapterFunctions, 0, kI2c, 0x27),
                 "Der I2C-Adapter /dev/i2c-1 kann nur SMBus, und davon nicht die "
                 "Byte-Übertragungen (Send/Receive Byte), die der PCF8574 braucht."},
        TextCase{"PpdevHeldElsewhere",
                 AccessFailure::Make(Backend::Ppdev, Step::Busy, EBUSY, kParport, 0x378),
                 "Die Druckerschnittstelle ist belegt: /dev/parport1 hält gerade ein anderes "
                 "Programm oder ein Treiber (etwa lp für einen Drucker). Sobald sie frei ist, "
                 "erreichen die Befehle das Display wieder."},
        TextCase{"PpdevReadsItsOwnLatch",
                 AccessFailure::Make(Backend::Ppdev, Step::NoTurnaround, 0, kParport, 0x378),
                 "Die Schnittstelle kann nicht zurücklesen: im BIOS auf EPP/ECP/bidirektional "
                 "stellen oder „Bidirektional“ ausschalten."},
        TextCase{"DirectReadsItsOwnLatch",
                 AccessFailure::Make(Backend::Direct, Step::NoTurnaround, 0, {}, 0x378),
                 "Die Schnittstelle kann nicht zurücklesen: im BIOS auf EPP/ECP/bidirektional "
                 "stellen oder „Bidirektional“ ausschalten."},
        TextCase{"I2cFirstWrite",
                 AccessFailure::Make(Backend::I2c, Step::FirstWrite, EIO, kI2c, 0x27),
                 "An /dev/i2c-1 (Adresse 0x27) lässt sich nicht schreiben (Ein-/Ausgabefehler)."},
        TextCase{"I2cAccess",
                 AccessFailure::Make(Backend::I2c, Step::Access, EIO, kI2c, 0x27, "write"),
                 "Zugriff auf /dev/i2c-1 (Adresse 0x27) fehlgeschlagen (write: "
                 "Ein-/Ausgabefehler); der I2C-Baustein wird nicht mehr angesprochen."},
        TextCase{"GpioNotOpened", AccessFailure::Make(Backend::Gpio, Step::NotOpened),
                 "Noch kein GPIO-Chip geöffnet."},
        TextCase{"GpioOpenNoPermission",
                 AccessFailure::Make(Backend::Gpio, Step::Open, EACCES, kChip),
                 "/dev/gpiochip0 darf nicht geöffnet werden (keine Berechtigung). Die "
                 "Mitgliedschaft in der Gruppe gpio gewährt den Zugriff: „sudo adduser $USER "
                 "gpio“, danach ab- und wieder anmelden."},
        TextCase{"GpioOpenOther", AccessFailure::Make(Backend::Gpio, Step::Open, ENOENT, kChip),
                 "Der GPIO-Chip /dev/gpiochip0 kann nicht geöffnet werden (nicht vorhanden)."},
        TextCase{"GpioLineHeld",
                 WithLine(AccessFailure::Make(Backend::Gpio, Step::RequestLine, EBUSY, kChip), 10),
                 "Die Leitung 10 von /dev/gpiochip0 lässt sich nicht belegen (Gerät belegt); ein "
                 "anderes Programm oder ein Treiber hält sie."},
        TextCase{"GpioLineOther",
                 WithLine(AccessFailure::Make(Backend::Gpio, Step::RequestLine, EINVAL, kChip), 3),
                 "Die Leitung 3 von /dev/gpiochip0 lässt sich nicht belegen (ungültiges "
                 "Argument)."},
        TextCase{"GpioAccess",
                 AccessFailure::Make(Backend::Gpio, Step::Access, ENODEV, kChip, 0, "set_value"),
                 "Zugriff auf /dev/gpiochip0 fehlgeschlagen (set_value: Gerät nicht vorhanden); "
                 "die GPIO-Leitungen werden nicht mehr angesprochen."},
        TextCase{"UnknownErrorNumber",
                 AccessFailure::Make(Backend::Ppdev, Step::Open, 9999, kParport),
                 "/dev/parport1 kann nicht geöffnet werden (Fehler Nr. 9999)."}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// Each point is given as backend, path and address. An empty path must leave no trailing blank, so
// ppdev without one is just "ppdev". The address appears only in the I2C row, in hexadecimal: 0x27
// gives "(Adresse 0x27)". With no backend the text is empty.
TEST(AccessFailureTextTest, NamesWhatTheBytesGoThrough) {
  const struct {
    AccessPoint point;
    const char* text;
  } cases[] = {
      {{AccessBackend::Ppdev, "/dev/parport0", 0}, "ppdev /dev/parport0"},
      {{AccessBackend::Ppdev, "", 0}, "ppdev"},
      {{AccessBackend::Direct, "", 0}, "Direkter Portzugriff"},
      {{AccessBackend::I2c, "/dev/i2c-1", 0x27}, "PCF8574 /dev/i2c-1 (Adresse 0x27)"},
      {{AccessBackend::Gpio, "/dev/gpiochip0", 0}, "GPIO /dev/gpiochip0"},
      {{AccessBackend::Simulated, "", 0}, "Simulierte Anzeige"},
      {{AccessBackend::None, "", 0}, ""},
  };
  // EXPECT_EQ doesn't end the test, so one wrong text doesn't hide the rows after it. The message
  // prints both strings but no row number; the expected text tells which row failed.
  for (const auto& c : cases) {
    EXPECT_EQ(AccessPointText(c.point).toStdString(), c.text);
  }
}

// The argument is a plain errno number and the result a short reason without a closing full stop,
// unlike the sentences in the table.
TEST(AccessFailureTextTest, AnAdapterThatCannotBeSearchedSaysWhy) {
  // Zero means that the scan met no problem, and it must give an empty text rather than words for
  // error number 0.
  EXPECT_TRUE(AdapterScanProblemText(0).isEmpty());
  // Missing permission also names the group i2c, the one the table's advice for opening an adapter
  // uses; ENODEV below gets the bare reason.
  EXPECT_EQ(AdapterScanProblemText(EACCES), QStringLiteral("keine Berechtigung (Gruppe i2c)"));
  EXPECT_EQ(AdapterScanProblemText(ENODEV), QString::fromUtf8("Gerät nicht vorhanden"));
}

// An empty optional gives an empty string, so a caller can pass on whatever it holds without
// testing it first.
TEST(AccessFailureTextTest, NoFailureIsNoText) {
  EXPECT_TRUE(AccessFailureText(std::optional<AccessFailure>()).isEmpty());
}

}  // namespace
}  // namespace lcdbench
