// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/gpio/GpioLines.h"

#include <cerrno>

#include "bus/gpio/GpioSystem.h"

namespace lcdbench {

// Drives the module's RS, R/W, E and data pins as single GPIO lines, turning byte accesses into
// level changes and E pulses. Open must succeed first; WriteByte, WriteNibble and ReadByte set up
// the data lines and RS, then Pulse strobes the chosen controller. The steps share open_,
// dataInput_ and the timing kept in times_, which is consulted before a change and told after it.
// A failing kernel call ends in Fail, which keeps the errno and closes the chip, so later accesses
// stop at open_.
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

GpioLines::GpioLines(GpioSystem& system, GpioLinkSettings settings, Clock& clock)
    : system_(&system), settings_(std::move(settings)), times_(clock) {}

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
    // Requested low, E starts idle and R/W, where wired, starts on write; dataInput_ is set to
    // match below.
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

// A stored cause outlives Close, so it can still be read after the chip was dropped; with none
// stored the answer is NotOpened.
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

// An unwired line counts as set while the chip is open, so callers need no special case for it;
// once the chip is closed the answer is false.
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

bool GpioLines::SetAddressLine(int line, bool level) {
  if (line == kNoPin) {
    return open_;
  }
  times_.BeforeAddressChange();
  const bool set = Set(line, level);
  times_.AddressChanged();
  return set;
}

bool GpioLines::DriveData(std::uint8_t bits) {
  // On a 4-bit wiring the lines carry bits 4-7: for 0x38, D4 and D5 go high, D6 and D7 low.
  const int first = EightBit() ? 0 : 4;
  times_.BeforeDataChange();
  if (dataInput_) {
    if (!SetAddressLine(settings_.Rw, false)) {
      return false;
    }
    times_.BeforeDataChange();
    for (std::size_t i = 0; i < settings_.Data.size(); ++i) {
      const bool level = ((bits >> (first + i)) & 1u) != 0;
      // Direction and level go in one call, so a line does not first drive an old level.
      if (const int result = system_->SetDirection(settings_.Data[i], true, level ? 1 : 0);
          result < 0) {
        Fail("set_direction_output", -result);
        return false;
      }
    }
    dataInput_ = false;
    times_.DataChanged();
    return true;
  }
  for (std::size_t i = 0; i < settings_.Data.size(); ++i) {
    if (!Set(settings_.Data[i], ((bits >> (first + i)) & 1u) != 0)) {
      return false;
    }
  }
  times_.DataChanged();
  return true;
}

std::uint8_t GpioLines::Pulse(std::uint8_t ctrl, bool read) {
  const int enable = EnableLine(ctrl);
  std::uint8_t value = 0;
  times_.BeforeRise(ctrl);
  if (!Set(enable, true)) {
    return 0;
  }
  times_.Rose(ctrl);
  if (read) {
    times_.BeforeRead(ctrl);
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
  times_.BeforeFall(ctrl, !read);
  // A failure here is not returned: Fail has closed the chip, and the next check of open_ stops
  // the access.
  Set(enable, false);
  times_.Fell(ctrl);
  return value;
}

void GpioLines::WriteByte(bool dataRegister, std::uint8_t value, std::uint8_t ctrl) {
  const int enable = EnableLine(ctrl);
  if (enable == kNoPin || !open_) {
    return;
  }
  if (!DriveData(value) || !SetAddressLine(settings_.Rs, dataRegister)) {
    return;
  }
  Pulse(ctrl, false);
  // The low nibble follows with its own pulse: 0x38 goes out as 3 and then, shifted to 0x80, as 8.
  // RS keeps its level from the first half.
  if (!EightBit() && DriveData(static_cast<std::uint8_t>(value << 4))) {
    Pulse(ctrl, false);
  }
}

// Gives a single pulse with RS low. On a 4-bit wiring only the upper half of value reaches the
// module, so 0x30 puts 3 on D4-D7.
void GpioLines::WriteNibble(std::uint8_t value, std::uint8_t ctrl) {
  const int enable = EnableLine(ctrl);
  if (enable == kNoPin || !open_) {
    return;
  }
  if (DriveData(value) && SetAddressLine(settings_.Rs, false)) {
    Pulse(ctrl, false);
  }
}

std::uint8_t GpioLines::ReadByte(bool dataRegister, std::uint8_t ctrl) {
  const int enable = EnableLine(ctrl);
  if (enable == kNoPin || !open_ || !HasReadWrite()) {
    return 0x00;
  }
  if (!dataInput_) {
    // Release the data lines before R/W lets the controller drive them.
    times_.BeforeDataChange();
    for (int line : settings_.Data) {
      if (const int result = system_->SetDirection(line, false, 0); result < 0) {
        Fail("set_direction_input", -result);
        return 0x00;
      }
    }
    // Stays true between reads, so the next one skips the turn; DriveData turns the lines back at
    // the next write.
    dataInput_ = true;
    times_.DataChanged();
  }
  if (!SetAddressLine(settings_.Rs, dataRegister) || !SetAddressLine(settings_.Rw, true)) {
    return 0x00;
  }
  std::uint8_t value = Pulse(ctrl, true);
  // The busy flag comes with the first read (the high nibble on D4-D7).
  flagSample_ = times_.LastReadWindow();
  // Each pulse returns its nibble in bits 4-7, so 0x80 and then 0x50 combine to 0x85.
  if (!EightBit()) {
    value = static_cast<std::uint8_t>(value | (Pulse(ctrl, true) >> 4));
  }
  return open_ ? value : 0x00;
}

}  // namespace lcdbench
