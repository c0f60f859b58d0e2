// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/gpio/GpioLines.h"

#include <cerrno>

#include "bus/gpio/GpioSystem.h"

namespace lcdbench {

LinkPins GpioPins(const GpioLinkSettings& settings) {
  const auto line = [](int number) {
    return number == kNoPin ? SignalPin{} : SignalPin{PinPlace::GpioLine, number, -1};
  };
  LinkPins pins;
  pins.Rs = line(settings.Rs);
  pins.ReadWrite = line(settings.Rw);
  pins.Enable[0] = line(settings.E);
  pins.Enable[1] = line(settings.SecondEnable);
  const std::size_t first = settings.Data.size() == 8 ? 0 : 4;
  for (std::size_t i = 0; i < settings.Data.size() && first + i < pins.Data.size(); ++i) {
    pins.Data[first + i] = line(settings.Data[i]);
  }
  return pins;
}

GpioLines::GpioLines(GpioSystem& system, GpioLinkSettings settings)
    : system_(&system), settings_(std::move(settings)) {}

GpioLines::~GpioLines() {
  Close();
}

bool GpioLines::Open() {
  Close();
  failure_.reset();
  const std::string& chip = settings_.Chip;
  if (const int result = system_->OpenChip(chip); result < 0) {
    failure_ = Failed(AccessFailure::Step::Open, -result);
    return false;
  }
  open_ = true;
  std::vector<int> lines = settings_.Data;
  lines.insert(lines.end(), {settings_.Rs, settings_.E, settings_.SecondEnable, settings_.Rw});
  for (int line : lines) {
    if (line == kNoPin) {
      continue;
    }
    if (const int result = system_->RequestOutput(line, 0); result < 0) {
      failure_ = Failed(AccessFailure::Step::RequestLine, -result);
      failure_->Line = line;
      Close();
      return false;
    }
  }
  dataInput_ = false;
  return true;
}

void GpioLines::Close() {
  if (open_) {
    system_->CloseChip();
    open_ = false;
  }
}

std::optional<AccessFailure> GpioLines::Failure() const {
  if (Started()) {
    return std::nullopt;
  }
  return failure_ ? failure_ : Failed(AccessFailure::Step::NotOpened);
}

AccessFailure GpioLines::Failed(AccessFailure::Step step, int error, const char* call) const {
  return AccessFailure::Make(AccessBackend::Gpio, step, error, settings_.Chip, 0, call);
}

void GpioLines::Fail(const char* call, int error) {
  failure_ = Failed(AccessFailure::Step::Access, error, call);
  Close();
}

int GpioLines::EnableLine(std::uint8_t ctrl) const {
  if (ctrl == 0) {
    return settings_.E;
  }
  return ctrl == 1 ? settings_.SecondEnable : kNoPin;
}

bool GpioLines::Set(int line, bool level) {
  if (!open_ || line == kNoPin) {
    return open_;
  }
  if (const int result = system_->SetValue(line, level ? 1 : 0); result < 0) {
    Fail("set_value", -result);
    return false;
  }
  return true;
}

bool GpioLines::DriveData(std::uint8_t bits) {
  const int first = EightBit() ? 0 : 4;
  if (dataInput_) {
    if (!Set(settings_.Rw, false)) {
      return false;
    }
    for (std::size_t i = 0; i < settings_.Data.size(); ++i) {
      const bool level = ((bits >> (first + i)) & 1u) != 0;
      if (const int result = system_->SetDirection(settings_.Data[i], true, level ? 1 : 0);
          result < 0) {
        Fail("set_direction_output", -result);
        return false;
      }
    }
    dataInput_ = false;
    return true;
  }
  for (std::size_t i = 0; i < settings_.Data.size(); ++i) {
    if (!Set(settings_.Data[i], ((bits >> (first + i)) & 1u) != 0)) {
      return false;
    }
  }
  return true;
}

std::uint8_t GpioLines::Pulse(int enable, bool read) {
  std::uint8_t value = 0;
  if (!Set(enable, true)) {
    return 0;
  }
  if (read) {
    const int first = EightBit() ? 0 : 4;
    for (std::size_t i = 0; i < settings_.Data.size(); ++i) {
      const int level = system_->GetValue(settings_.Data[i]);
      if (level < 0) {
        Fail("get_value", -level);
        return 0;
      }
      if (level != 0) {
        value |= static_cast<std::uint8_t>(1u << (first + i));
      }
    }
  }
  Set(enable, false);
  return value;
}

void GpioLines::WriteByte(bool dataRegister, std::uint8_t value, std::uint8_t ctrl) {
  const int enable = EnableLine(ctrl);
  if (enable == kNoPin || !open_) {
    return;
  }
  if (!DriveData(value) || !Set(settings_.Rs, dataRegister)) {
    return;
  }
  Pulse(enable, false);
  if (!EightBit() && DriveData(static_cast<std::uint8_t>(value << 4))) {
    Pulse(enable, false);
  }
}

void GpioLines::WriteNibble(std::uint8_t value, std::uint8_t ctrl) {
  const int enable = EnableLine(ctrl);
  if (enable == kNoPin || !open_) {
    return;
  }
  if (DriveData(value) && Set(settings_.Rs, false)) {
    Pulse(enable, false);
  }
}

std::uint8_t GpioLines::ReadByte(bool dataRegister, std::uint8_t ctrl) {
  const int enable = EnableLine(ctrl);
  if (enable == kNoPin || !open_ || !HasReadWrite()) {
    return 0x00;
  }
  if (!dataInput_) {
    // Release the data lines before R/W lets the controller drive them.
    for (int line : settings_.Data) {
      if (const int result = system_->SetDirection(line, false, 0); result < 0) {
        Fail("set_direction_input", -result);
        return 0x00;
      }
    }
    dataInput_ = true;
  }
  if (!Set(settings_.Rs, dataRegister) || !Set(settings_.Rw, true)) {
    return 0x00;
  }
  std::uint8_t value = Pulse(enable, true);
  if (!EightBit()) {
    value = static_cast<std::uint8_t>(value | (Pulse(enable, true) >> 4));
  }
  return open_ ? value : 0x00;
}

}  // namespace lcdbench
