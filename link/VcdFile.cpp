// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/VcdFile.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <string>

namespace lcdbench {
namespace {

// Which link the lines are of, for the file's comments.
std::string LinkName(const LinkWiringEvent& wiring) {
  char text[64];
  switch (wiring.Kind) {
    case LinkKind::ParallelPort:
      std::snprintf(text, sizeof text, "Druckerschnittstelle an 0x%03X", wiring.PortBase);
      return text;
    case LinkKind::I2c:
      std::snprintf(text, sizeof text, "I2C-Expander an 0x%02X", wiring.I2cAddress);
      return text;
    case LinkKind::Gpio:
      break;
  }
  // Reached for GPIO, whose name carries no address.
  return "GPIO-Leitungen";
}

std::string Key(const LineLevels& levels) {
  const std::uint32_t bits = levels.Packed();
  // Four characters with the highest byte first, zero bytes included, so that equal levels give
  // equal keys; FromKey() reverses it.
  return std::string{static_cast<char>(bits >> 24), static_cast<char>(bits >> 16),
                     static_cast<char>(bits >> 8), static_cast<char>(bits)};
}

LineLevels FromKey(const std::string& key) {
  std::uint32_t bits = 0;
  for (char c : key) {
    // The cast keeps a byte from 0x80 up from being sign-extended over the bits already gathered.
    bits = bits << 8 | static_cast<unsigned char>(c);
  }
  return LineLevels::FromPacked(bits);
}

std::uint32_t LineMask(ModuleLine line) {
  // Packed levels take two bits a line: line number 3 has bits 7-6, mask 0xC0.
  return 3u << (2u * static_cast<unsigned>(line));
}

}  // namespace

std::unique_ptr<VcdFile> VcdFile::Open(const std::filesystem::path& file, Clock& clock,
                                       Clock::Duration start, std::error_code& error) {
  std::unique_ptr<TraceOutput> out = TraceOutput::Open(file, error);
  if (out == nullptr) {
    return nullptr;
  }
  return std::unique_ptr<VcdFile>(new VcdFile(std::move(out), clock, start));
}

VcdFile::~VcdFile() {
  Flush();
  // Only after the flush is it certain that no link has written a header. The one made here needs
  // the second flush, as TraceOutput's destructor writes nothing.
  EnsureHeader();
  out_->Flush();
}

bool VcdFile::Flush() {
  const Clock::Duration now = clock_->Now();
  // The decoder goes first, because the samples it delivers pass through `groups_` before they
  // become text. `now` is read once, so the decoder and the closing time agree.
  decoder_.Flush(now);
  groups_.Flush();
  // The last change lasts until now: a reader that samples the file (the
  // parallel decoder of sigrok-cli) sees the last enable fall.
  if (out_->Writing()) {
    text_.Until(out_->Pending(), now - start_);
  }
  return out_->Flush();
}

void VcdFile::EnsureHeader() {
  if (!text_.HeaderWritten()) {
    text_.Header(out_->Pending(), {}, "lcdbench: die Leitungen des Displays (keine Verbindung)");
  }
}

void VcdFile::Wiring(const LinkWiringEvent& wiring) {
  // What the link before left is written before the new link's lines.
  groups_.Flush();
  std::string& out = out_->Pending();
  const std::vector<ModuleLine> wired = WiredLines(wiring.Pins);
  if (!text_.HeaderWritten()) {
    text_.Header(out, wired, "lcdbench: die Leitungen des Displays, " + LinkName(wiring));
  } else {
    // The header can be written only once, so a later link gets a comment that also names the
    // wired lines it does not declare.
    std::string comment = "andere Verbindung ab hier: " + LinkName(wiring);
    std::string missing;
    for (ModuleLine line : wired) {
      if (!text_.Declared(line)) {
        missing += missing.empty() ? "" : ", ";
        missing += ModuleLineName(line);
      }
    }
    if (!missing.empty()) {
      comment += "; nicht in dieser Datei: " + missing;
    }
    VcdText::Comment(out, comment);
  }
  released_ = {};
  releasedMask_ = 0;
  for (ModuleLine line : AllModuleLines()) {
    if (!PinOf(wiring.Pins, line).Wired()) {
      released_.Set(line, LineLevel::Released);
      releasedMask_ |= LineMask(line);
    }
  }
  out_->WriteFullBlock();
}

void VcdFile::Sample(const LineSample& sample) {
  groups_.Take(TraceEntry{sample.At, Key(sample.Levels), sample.Read});
}

void VcdFile::Write(const TraceEntry& entry) {
  if (!out_->Writing()) {
    return;
  }
  // The mask clears both bits of each line the link does not wire, and the OR puts Released there.
  // This needs the lines not set in `released_` to pack as zero bits, or they would alter the
  // wired ones.
  const LineLevels levels =
      LineLevels::FromPacked((FromKey(entry.Key).Packed() & ~releasedMask_) | released_.Packed());
  text_.Changes(out_->Pending(), entry.At - start_, levels);
  out_->WriteFullBlock();
}

void VcdFile::Omitted(long groups, Clock::Duration span) {
  if (!out_->Writing()) {
    return;
  }
  char text[96];
  // snprintf cuts a text that is too long, and Comment() takes it up to its terminating zero.
  std::snprintf(text, sizeof text, "%ld weitere gleiche Abfragen in %" PRId64 " us ausgelassen",
                groups,
                static_cast<std::int64_t>(
                    std::chrono::duration_cast<std::chrono::microseconds>(span).count()));
  VcdText::Comment(out_->Pending(), text);
}

}  // namespace lcdbench
