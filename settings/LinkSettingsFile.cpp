// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/LinkSettingsFile.h"

#include <optional>
#include <string_view>

#include "bus/HexText.h"
#include "bus/LinkText.h"
#include "bus/i2c/Pcf8574Lines.h"
#include "settings/DisplayTypeName.h"
#include "settings/FileAccess.h"
#include "settings/IniDocument.h"
#include "settings/IntegerConversion.h"
#include "settings/SettingsFile.h"

namespace lcdbench {
namespace {

// Loads and saves how the display is connected, as keys in one section of the settings file.
// LoadLinkSettings picks a reader by the LINK key; the reader overlays the keys it finds on
// default settings through LinkKeys, which remembers what did not fit. Settings that pass are then
// checked as a whole by LinkSettingsProblem, and KeyOf ties a finding to a key. SaveLinkSettings
// writes the same keys back for the chosen kind.
constexpr std::string_view kCommon = kCommonSection;

// The keys of [COMMON] read into values; the first that does not fit is kept.
class LinkKeys {
 public:
  // Holds the document by reference, so the document must outlive this object and the views that
  // Value returns.
  explicit LinkKeys(const IniDocument& document) : document_(document) {}

  std::optional<std::string_view> Value(std::string_view key) const {
    return document_.Value(kCommon, key);
  }

  // A boolean key: an integer, non-zero for true.
  bool Flag(std::string_view key, bool& target) {
    const std::optional<std::string_view> value = Value(key);
    // A missing key is no error: the target keeps the default it came with. A key with an empty
    // value is one, since ConvertInteger gives nothing for it.
    if (!value) {
      return true;
    }
    const std::optional<std::int32_t> number = ConvertInteger(*value);
    if (!number) {
      Fail(key, LinkKeyReason::NotABoolean);
      return false;
    }
    target = *number != 0;
    return true;
  }

  // A line or pin number; -1 stands for none where `optional`.
  bool Number(std::string_view key, int& target, bool optional = false) {
    const std::optional<std::string_view> value = Value(key);
    if (!value) {
      return true;
    }
    const std::optional<std::int32_t> number = ConvertInteger(*value);
    // Of the numbers, -1 alone is judged here. Other negative or very large ones pass into the
    // target, and the range is left to the check of the whole settings.
    if (!number || (*number == -1 && !optional)) {
      Fail(key, LinkKeyReason::NotANumber);
      return false;
    }
    target = *number == -1 ? kNoPin : *number;
    return true;
  }

  // Each call overwrites the problem kept before, so the first one survives because the readers
  // stop as soon as something fails. For a missing key the recorded value is empty.
  void Fail(std::string_view key, LinkKeyReason why, LinkError option = {}) {
    bad_ = LinkKeyProblem{std::string(key), std::string(Value(key).value_or("")), why,
                          std::move(option)};
  }
  const std::optional<LinkKeyProblem>& Bad() const { return bad_; }

 private:
  const IniDocument& document_;
  std::optional<LinkKeyProblem> bad_;
};

// On false, i2c may already be partly filled; LoadLinkSettings then drops the whole settings
// object.
bool ReadI2c(LinkKeys& keys, I2cLinkSettings& i2c) {
  if (const std::optional<std::string_view> bus = keys.Value("I2CBUS")) {
    if (bus->empty()) {
      keys.Fail("I2CBUS", LinkKeyReason::NoDevice);
      return false;
    }
    i2c.Adapter = std::string(*bus);
  }
  if (const std::optional<std::string_view> address = keys.Value("I2CADDRESS")) {
    const std::optional<std::int32_t> number = ConvertInteger(*address);
    // The number is tested before it is narrowed to 16 bits, because a cast made first would turn
    // 65575 into 39. Decimal and hex forms are both read, so "39" and "0x27" mean the same
    // address.
    if (!number || !IsPcf8574Address(*number)) {
      keys.Fail("I2CADDRESS", LinkKeyReason::NotAnExpanderAddress);
      return false;
    }
    i2c.Address = static_cast<std::uint16_t>(*number);
  }
  if (const std::optional<std::string_view> name = keys.Value("I2CPINMAP")) {
    const Pcf8574PinMap* map = FindPcf8574PinMap(*name);
    if (map == nullptr) {
      keys.Fail("I2CPINMAP", LinkKeyReason::BadOption,
                LinkError{LinkProblem::UnknownPinMap, std::string(*name)});
      return false;
    }
    i2c.Wiring.Map = *map;
  }
  // The order matters: && stops at the first key that fails, and that key is the one reported.
  return keys.Number("I2CENABLE2", i2c.Wiring.SecondEnable, true) &&
         keys.Flag("I2CBACKLIGHT", i2c.Wiring.BacklightOn) &&
         keys.Flag("I2CBACKLIGHTLOW", i2c.Wiring.BacklightActiveLow) &&
         keys.Flag("I2CREADBACK", i2c.ReadBack);
}

bool ReadGpio(LinkKeys& keys, GpioLinkSettings& gpio) {
  if (const std::optional<std::string_view> chip = keys.Value("GPIOCHIP")) {
    if (chip->empty()) {
      keys.Fail("GPIOCHIP", LinkKeyReason::NoChip);
      return false;
    }
    gpio.Chip = std::string(*chip);
  }
  // Without their lines the module cannot be reached: no defaults.
  for (const char* required : {"GPIORS", "GPIOE", "GPIODATA"}) {
    // This has to be tested separately, since Number reports success for a missing key and would
    // leave the default line in place.
    if (!keys.Value(required)) {
      keys.Fail(required, LinkKeyReason::Missing);
      return false;
    }
  }
  if (!keys.Number("GPIORS", gpio.Rs) || !keys.Number("GPIOE", gpio.E) ||
      !keys.Number("GPIOE2", gpio.SecondEnable, true) || !keys.Number("GPIORW", gpio.Rw, true)) {
    return false;
  }
  // The dereference relies on the loop above, which has returned already if GPIODATA is missing.
  const std::string_view data = *keys.Value("GPIODATA");
  std::optional<std::vector<int>> lines = ParseLineList(data);
  if (!lines) {
    keys.Fail("GPIODATA", LinkKeyReason::BadOption,
              LinkError{LinkProblem::DataLineNotANumber, std::string(data)});
    return false;
  }
  gpio.Data = std::move(*lines);
  return keys.Flag("GPIOREADBACK", gpio.ReadBack);
}

// The key whose value the validator's finding is about.
const char* KeyOf(const LinkSettings& settings, const LinkError& problem) {
  // ReadI2c has already refused an empty bus, a wrong address and an unknown pin map, so what the
  // validator still finds is put down to the second enable line.
  if (settings.Kind == LinkKind::I2c) {
    return "I2CENABLE2";
  }
  if (problem.What == LinkProblem::LineNotANumber) {
    const GpioLinkSettings& gpio = settings.Gpio;
    const std::pair<const char*, int> single[] = {
        {"GPIORS", gpio.Rs}, {"GPIOE", gpio.E}, {"GPIOE2", gpio.SecondEnable}, {"GPIORW", gpio.Rw}};
    for (const auto& [key, line] : single) {
      // The finding carries the line as text, so it is matched against each number's decimal form.
      // With E at -5 and a Text of "-5" the answer is GPIOE; if two keys hold the same number, the
      // earlier in the list is named. Without a match the fault is put on GPIODATA.
      if (std::to_string(line) == problem.Text) {
        return key;
      }
    }
  }
  return "GPIODATA";
}

std::string OnOff(bool value) {
  return value ? "1" : "0";
}

}  // namespace

LinkSettingsRead LoadLinkSettings(const std::filesystem::path& file) {
  LinkSettingsRead read;
  // A file that is missing or cannot be read becomes an empty document. It has no LINK key, so the
  // default result is returned, the same as for "LPT".
  const IniDocument document(ReadWholeFile(file).value_or(std::string()));
  LinkKeys keys(document);
  const std::optional<std::string_view> kind = keys.Value("LINK");
  if (!kind || EqualNoCase(*kind, "LPT")) {
    return read;
  }
  // Filled apart from the result, so that read.Settings stays untouched when a key does not fit.
  LinkSettings settings;
  bool fits = false;
  if (EqualNoCase(*kind, "I2C")) {
    settings.Kind = LinkKind::I2c;
    fits = ReadI2c(keys, settings.I2c);
  } else if (EqualNoCase(*kind, "GPIO")) {
    settings.Kind = LinkKind::Gpio;
    fits = ReadGpio(keys, settings.Gpio);
  } else {
    keys.Fail("LINK", LinkKeyReason::UnknownKind);
  }
  if (fits) {
    if (const std::optional<LinkError> problem = LinkSettingsProblem(settings)) {
      keys.Fail(KeyOf(settings, *problem), LinkKeyReason::BadOption, *problem);
      fits = false;
    }
  }
  if (!fits) {
    // Every path that leaves fits false has called Fail before, so a problem is present here.
    read.Problem = keys.Bad();
    return read;
  }
  // Derived from the settings on each load; SaveLinkSettings writes no key for it.
  settings.Simulated = NamesSimulatedDevice(settings);
  read.Settings = settings;
  return read;
}

// Sets LINK and the keys of the chosen kind. Keys of the other kinds stay in the file, where
// loading ignores them until LINK names their kind again.
void SaveLinkSettings(const std::filesystem::path& file, const LinkSettings& settings) {
  RewriteSettingsFile(file, [&settings](IniDocument& document) {
    switch (settings.Kind) {
      case LinkKind::ParallelPort:
        document.Set(kCommon, "LINK", "LPT");
        break;
      case LinkKind::I2c: {
        const I2cLinkSettings& i2c = settings.I2c;
        document.Set(kCommon, "LINK", "I2C");
        document.Set(kCommon, "I2CBUS", i2c.Adapter);
        document.Set(kCommon, "I2CADDRESS", HexText(i2c.Address));
        document.Set(kCommon, "I2CPINMAP", std::string(i2c.Wiring.Map.Name));
        document.Set(kCommon, "I2CENABLE2", std::to_string(i2c.Wiring.SecondEnable));
        document.Set(kCommon, "I2CBACKLIGHT", OnOff(i2c.Wiring.BacklightOn));
        document.Set(kCommon, "I2CBACKLIGHTLOW", OnOff(i2c.Wiring.BacklightActiveLow));
        document.Set(kCommon, "I2CREADBACK", OnOff(i2c.ReadBack));
        break;
      }
      case LinkKind::Gpio: {
        const GpioLinkSettings& gpio = settings.Gpio;
        document.Set(kCommon, "LINK", "GPIO");
        document.Set(kCommon, "GPIOCHIP", gpio.Chip);
        // GPIORS, GPIOE and GPIODATA must all be written, defaults included, because ReadGpio
        // refuses a file that lacks one of them.
        document.Set(kCommon, "GPIORS", std::to_string(gpio.Rs));
        document.Set(kCommon, "GPIOE", std::to_string(gpio.E));
        document.Set(kCommon, "GPIOE2", std::to_string(gpio.SecondEnable));
        document.Set(kCommon, "GPIORW", std::to_string(gpio.Rw));
        document.Set(kCommon, "GPIODATA", FormatLineList(gpio.Data));
        document.Set(kCommon, "GPIOREADBACK", OnOff(gpio.ReadBack));
        break;
      }
    }
    return true;
  });
}

}  // namespace lcdbench
