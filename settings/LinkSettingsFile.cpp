// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/LinkSettingsFile.h"

#include <optional>
#include <string_view>

#include "bus/HexText.h"
#include "bus/i2c/Pcf8574Lines.h"
#include "settings/DisplayTypeName.h"
#include "settings/FileAccess.h"
#include "settings/IniDocument.h"
#include "settings/IntegerConversion.h"
#include "settings/SettingsFile.h"

namespace lcdbench {
namespace {

constexpr std::string_view kCommon = kCommonSection;

class LinkKeys {
 public:
  explicit LinkKeys(const IniDocument& document) : document_(document) {}

  std::optional<std::string_view> Value(std::string_view key) const {
    return document_.Value(kCommon, key);
  }

  // The option text `option=value` applied for `key`, when the key is there.
  bool Apply(std::string_view key, std::string_view option, LinkSettings& settings) {
    const std::optional<std::string_view> value = Value(key);
    if (!value) {
      return true;
    }
    LinkError error;
    if (!ApplyLinkOption(std::string(option) + "=" + std::string(*value), settings, error)) {
      bad_ = LinkKeyProblem{std::string(key), std::string(*value), LinkKeyReason::BadOption, error};
      return false;
    }
    return true;
  }

  // A boolean key: an integer, non-zero for true.
  bool Flag(std::string_view key, bool& target) {
    const std::optional<std::string_view> value = Value(key);
    if (!value) {
      return true;
    }
    const std::optional<std::int32_t> number = ConvertInteger(*value);
    if (!number) {
      Fail(std::string(key), std::string(*value), LinkKeyReason::NotABoolean);
      return false;
    }
    target = *number != 0;
    return true;
  }

  // A line or pin number key, -1 standing for none.
  bool Number(std::string_view key, std::string_view option, LinkSettings& settings) {
    const std::optional<std::string_view> value = Value(key);
    if (value && ConvertInteger(*value) == -1) {
      LinkError error;
      ApplyLinkOption(std::string(option) + "=none", settings, error);
      return true;
    }
    return Apply(key, option, settings);
  }

  void Fail(std::string key, std::string value, LinkKeyReason why, LinkError option = {}) {
    bad_ = LinkKeyProblem{std::move(key), std::move(value), why, std::move(option)};
  }
  const std::optional<LinkKeyProblem>& Bad() const { return bad_; }

 private:
  const IniDocument& document_;
  std::optional<LinkKeyProblem> bad_;
};

bool ReadI2c(LinkKeys& keys, LinkSettings& settings) {
  if (const std::optional<std::string_view> bus = keys.Value("I2CBUS")) {
    if (bus->empty()) {
      keys.Fail("I2CBUS", "", LinkKeyReason::NoDevice);
      return false;
    }
    settings.I2c.Adapter = std::string(*bus);
  }
  if (const std::optional<std::string_view> address = keys.Value("I2CADDRESS")) {
    const std::optional<std::int32_t> number = ConvertInteger(*address);
    if (!number || !IsPcf8574Address(*number)) {
      keys.Fail("I2CADDRESS", std::string(*address), LinkKeyReason::NotAnExpanderAddress);
      return false;
    }
    settings.I2c.Address = static_cast<std::uint16_t>(*number);
  }
  return keys.Apply("I2CPINMAP", "map", settings) && keys.Number("I2CENABLE2", "e2", settings) &&
         keys.Flag("I2CBACKLIGHT", settings.I2c.Wiring.BacklightOn) &&
         keys.Flag("I2CBACKLIGHTLOW", settings.I2c.Wiring.BacklightActiveLow) &&
         keys.Flag("I2CREADBACK", settings.I2c.ReadBack);
}

bool ReadGpio(LinkKeys& keys, LinkSettings& settings) {
  if (const std::optional<std::string_view> chip = keys.Value("GPIOCHIP")) {
    if (chip->empty()) {
      keys.Fail("GPIOCHIP", "", LinkKeyReason::NoChip);
      return false;
    }
    settings.Gpio.Chip = std::string(*chip);
  }
  // Without their lines the module cannot be reached: no defaults.
  for (const char* required : {"GPIORS", "GPIOE", "GPIODATA"}) {
    if (!keys.Value(required)) {
      keys.Fail(required, "", LinkKeyReason::Missing);
      return false;
    }
  }
  return keys.Apply("GPIORS", "rs", settings) && keys.Apply("GPIOE", "e", settings) &&
         keys.Number("GPIOE2", "e2", settings) && keys.Number("GPIORW", "rw", settings) &&
         keys.Apply("GPIODATA", "d", settings) && keys.Flag("GPIOREADBACK", settings.Gpio.ReadBack);
}

std::string OnOff(bool value) {
  return value ? "1" : "0";
}

}  // namespace

LinkSettingsRead LoadLinkSettings(const std::filesystem::path& file) {
  LinkSettingsRead read;
  const IniDocument document(ReadWholeFile(file).value_or(std::string()));
  LinkKeys keys(document);
  const std::optional<std::string_view> kind = keys.Value("LINK");
  if (!kind || EqualNoCase(*kind, "LPT")) {
    return read;
  }
  LinkSettings settings;
  bool fits = false;
  if (EqualNoCase(*kind, "I2C")) {
    settings.Kind = LinkKind::I2c;
    fits = ReadI2c(keys, settings);
  } else if (EqualNoCase(*kind, "GPIO")) {
    settings.Kind = LinkKind::Gpio;
    fits = ReadGpio(keys, settings);
  } else {
    keys.Fail("LINK", std::string(*kind), LinkKeyReason::UnknownKind);
  }
  if (fits) {
    if (const std::optional<LinkProblem> problem = LinkSettingsProblem(settings)) {
      const char* key = settings.Kind == LinkKind::I2c ? "I2CENABLE2" : "GPIODATA";
      keys.Fail(key, std::string(keys.Value(key).value_or("")), LinkKeyReason::BadOption,
                LinkError{*problem, {}});
      fits = false;
    }
  }
  if (!fits) {
    read.Problem = keys.Bad();
    return read;
  }
  read.Settings = settings;
  return read;
}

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
        document.Set(kCommon, "GPIORS", std::to_string(gpio.Rs));
        document.Set(kCommon, "GPIOE", std::to_string(gpio.E));
        document.Set(kCommon, "GPIOE2", std::to_string(gpio.SecondEnable));
        document.Set(kCommon, "GPIORW", std::to_string(gpio.Rw));
        std::string data;
        for (int line : gpio.Data) {
          data += (data.empty() ? "" : ",") + std::to_string(line);
        }
        document.Set(kCommon, "GPIODATA", data);
        document.Set(kCommon, "GPIOREADBACK", OnOff(gpio.ReadBack));
        break;
      }
    }
    return true;
  });
}

}  // namespace lcdbench
