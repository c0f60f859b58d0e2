// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/WireDecoder.h"

#include <algorithm>

#include "bus/ParallelPortWiring.h"

namespace lcdbench {
namespace {

// Replays bus events as levels of the module's lines and hands samples to the sink. A wiring event
// selects the link and its pins; the access events then update what the program drives, and reads
// lay the module's answer over it. Emit merges both into a sample. An I2C transfer is held until
// the next event or Flush gives the time over which its bytes are spread, so every Take releases a
// held transfer first.
bool IsData(ModuleLine line) {
  return line >= ModuleLine::D0 && line < ModuleLine::Backlight;
}

// Relies on the data lines being consecutive enumerators, and has meaning only where IsData holds.
int DataBit(ModuleLine line) {
  return static_cast<int>(line) - static_cast<int>(ModuleLine::D0);
}

}  // namespace

void WireDecoder::Take(const LinkWiringEvent& event) {
  // Goes out before the wiring is replaced, since its bytes have to be decoded with the old pins.
  if (held_) {
    EndTransfer(event.At);
  }
  // A repeated announcement of the same wiring keeps the levels, and the sink is not told again.
  if (wiring_ && wiring_->SameWiring(event)) {
    return;
  }
  wiring_ = event;
  driven_ = {};
  shown_ = {};
  answerMask_ = 0;
  latch_.reset();
  dataInput_ = false;
  pins_.clear();
  for (ModuleLine line : WiredLines(event.Pins)) {
    pins_.emplace_back(PinOf(event.Pins, line).Number, line);
  }
  sink_->Wiring(event);
}

void WireDecoder::Take(const PortAccessEvent& event) {
  if (held_) {
    EndTransfer(event.At);
  }
  if (!On(LinkKind::ParallelPort)) {
    return;
  }
  const std::uint16_t base = wiring_->PortBase;
  if (event.Port == lpt::RegisterAddress(base, lpt::kControlOffset) && !event.Read) {
    ParallelControl(event.Value);
  } else if (event.Port == lpt::RegisterAddress(base, lpt::kDataOffset)) {
    if (event.Read) {
      // With the lines as outputs the module gives no answer, yet the access still goes out as a
      // read.
      if (dataInput_) {
        ModuleAnswers(0xFF, event.Value);
      }
    } else {
      latch_ = event.Value;
      ParallelDataLines();
    }
  } else {
    return;  // the extended control register moves no line
  }
  Emit(event.At, event.Read);
}

void WireDecoder::ParallelControl(std::uint8_t control) {
  Drive(ModuleLine::Rs, LevelOf((control & lpt::kInstructionBit) == 0));
  Drive(ModuleLine::ReadWrite, LevelOf((control & lpt::kReadBit) != 0));
  Drive(ModuleLine::Enable1, LevelOf(lpt::EnableHigh(control, 0)));
  Drive(ModuleLine::Enable2, LevelOf(lpt::EnableHigh(control, 1)));
  // Set before the data lines are worked out: the direction decides between released lines and the
  // latched byte.
  dataInput_ = (control & lpt::kInputDirectionBit) != 0;
  ParallelDataLines();
}

void WireDecoder::ParallelDataLines() {
  for (int bit = 0; bit < 8; ++bit) {
    LineLevel level = LineLevel::Released;
    if (!dataInput_) {
      level = latch_ ? LevelOf((*latch_ >> bit) & 1) : LineLevel::Unknown;
    }
    driven_.Set(DataLine(bit), level);
  }
}

void WireDecoder::Take(const I2cTransferEvent& event) {
  if (held_) {
    EndTransfer(event.At);
  }
  // Even an event dropped here has ended the held transfer above.
  if (!On(LinkKind::I2c) || event.Address != wiring_->I2cAddress || event.Error != 0 ||
      event.Bytes.empty()) {
    return;
  }
  held_ = HeldTransfer{event.At, event.Read, {event.Bytes.begin(), event.Bytes.end()}};
}

void WireDecoder::Flush(Clock::Duration now) {
  if (held_) {
    EndTransfer(now);
  }
}

void WireDecoder::EndTransfer(Clock::Duration next) {
  const HeldTransfer transfer = std::move(*held_);
  held_.reset();
  // The address byte first, then each byte in its own slot.
  const auto slots = static_cast<Clock::Duration::rep>(transfer.Bytes.size() + 1);
  // Two bytes make three slots. If the next event comes 150 us later, they land at 50 and 100 us;
  // if 600 us later, the slot is cut from 200 to 90 us. The lower limit keeps times from running
  // backwards.
  const Clock::Duration slot =
      std::clamp((next - transfer.At) / slots, Clock::Duration{}, kI2cByteTime);
  Clock::Duration at = transfer.At;
  for (std::uint8_t pins : transfer.Bytes) {
    at += slot;
    if (transfer.Read) {
      ExpanderRead(pins);
    } else {
      ExpanderWrite(pins);
    }
    Emit(at, transfer.Read);
  }
}

void WireDecoder::ExpanderWrite(std::uint8_t pins) {
  for (const auto& [pin, line] : pins_) {
    Drive(line, LevelOf(((pins >> pin) & 1) != 0));
  }
}

void WireDecoder::ExpanderRead(std::uint8_t pins) {
  std::uint8_t mask = 0;
  std::uint8_t bits = 0;
  for (const auto& [pin, line] : pins_) {
    // Bits move from pin to data position: with D4 on pin 0, a read of 0x01 gives mask and bits
    // 0x10.
    if (IsData(line)) {
      mask |= static_cast<std::uint8_t>(1u << DataBit(line));
      bits |= static_cast<std::uint8_t>(((pins >> pin) & 1) << DataBit(line));
    }
  }
  ModuleAnswers(mask, bits);
}

void WireDecoder::Take(const GpioChangeEvent& event) {
  if (held_) {
    EndTransfer(event.At);
  }
  if (!On(LinkKind::Gpio)) {
    return;
  }
  // A listener attached after the lines were requested learns the levels
  // of the others from the first change it sees.
  for (const auto& [number, line] : pins_) {
    // Only unknown lines are filled in, so levels already followed are not overwritten.
    if (driven_.Get(line) != LineLevel::Unknown) {
      continue;
    }
    for (const GpioLineLevel& requested : event.Lines) {
      if (requested.Line == number) {
        driven_.Set(line, requested.Output ? LevelOf(requested.Level) : LineLevel::Released);
      }
    }
  }
  for (const auto& [number, line] : pins_) {
    if (number == event.Changed.Line) {
      const GpioLineLevel& now = event.Changed;
      Drive(line, now.Output ? LevelOf(now.Level) : LineLevel::Released);
      // Without this, Emit would lay the module's old answer over the level the program now
      // drives.
      if (IsData(line) && now.Output) {
        answerMask_ &= static_cast<std::uint8_t>(~(1u << DataBit(line)));
      }
      Emit(event.At, false);
    }
  }
}

void WireDecoder::Take(const GpioReadEvent& event) {
  if (held_) {
    EndTransfer(event.At);
  }
  if (!On(LinkKind::Gpio)) {
    return;
  }
  for (const auto& [number, line] : pins_) {
    if (number == event.Line) {
      if (IsData(line)) {
        // One bit per read; the bits read earlier while the enable is high stay in the answer.
        const auto bit = static_cast<std::uint8_t>(1u << DataBit(line));
        ModuleAnswers(bit, event.Level ? bit : 0);
      }
      Emit(event.At, true);
    }
  }
}

void WireDecoder::Drive(ModuleLine line, LineLevel level) {
  const bool enable = line == ModuleLine::Enable1 || line == ModuleLine::Enable2;
  // Compares with the old level, so it has to run before the new one is stored.
  if (enable && driven_.High(line) && level != LineLevel::High) {
    answerMask_ = 0;
  }
  driven_.Set(line, level);
}

void WireDecoder::ModuleAnswers(std::uint8_t mask, std::uint8_t bits) {
  const bool enabled = driven_.High(ModuleLine::Enable1) || driven_.High(ModuleLine::Enable2);
  if (!enabled || !driven_.High(ModuleLine::ReadWrite)) {
    return;
  }
  answerMask_ |= mask;
  // Bits outside the mask survive: 0x30 held, with mask 0x10 and bits 0, becomes 0x20.
  answerBits_ = static_cast<std::uint8_t>((answerBits_ & ~mask) | (bits & mask));
}

void WireDecoder::Emit(Clock::Duration at, bool read) {
  // Works on a copy, so that the lines fall back to the program's levels once the answer ends.
  LineLevels levels = driven_;
  for (int bit = 0; bit < 8; ++bit) {
    if ((answerMask_ >> bit) & 1) {
      levels.Set(DataLine(bit), LevelOf(((answerBits_ >> bit) & 1) != 0));
    }
  }
  // A read is handed on even when no line moved, because the access itself counts.
  if (levels == shown_ && !read) {
    return;
  }
  shown_ = levels;
  sink_->Sample(LineSample{at, levels, read});
}

}  // namespace lcdbench
