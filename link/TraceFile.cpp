// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/TraceFile.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace lcdbench {
namespace {

// The first byte of an entry's key says what it is; the rest is its data.
constexpr char kPortWrite = 'w';
constexpr char kPortRead = 'r';
constexpr char kI2cWrite = 'i';
constexpr char kI2cRead = 'j';
constexpr char kGpioChange = 'g';
constexpr char kGpioRead = 'h';

void AddByte(std::string& key, unsigned value) {
  // Only the low 8 bits are kept; AddWord() relies on this for its second byte.
  key.push_back(static_cast<char>(value & 0xFF));
}

void AddWord(std::string& key, unsigned value) {
  AddByte(key, value >> 8);
  AddByte(key, value);
}

unsigned Byte(const std::string& key, std::size_t at) {
  // Through `unsigned char`, since a plain `char` may be signed and 0x80 would turn into a huge
  // number.
  return static_cast<unsigned char>(key[at]);
}

unsigned Word(const std::string& key, std::size_t at) {
  return Byte(key, at) << 8 | Byte(key, at + 1);
}

void Append(std::string& out, const char* format, auto... values) {
  char text[64];
  // snprintf returns the length of the whole text even where it cut it, so what is formatted here
  // must stay within 63 characters.
  const int length = std::snprintf(text, sizeof text, format, values...);
  out.append(text, static_cast<std::size_t>(length));
}

// "EREMOTEIO", or the number where the C library has no name for it.
std::string ErrorName(int error) {
  if (const char* name = ::strerrorname_np(error)) {
    return name;
  }
  return std::to_string(error);
}

// Lines as "<line>=<level>", level 0, 1, or z for an input.
void AppendLines(std::string& out, const std::string& key) {
  // After the first byte come groups of three: the line number in two bytes, then its level as a
  // character.
  for (std::size_t at = 1; at + 3 <= key.size(); at += 3) {
    Append(out, " %u=%c", Word(key, at), key[at + 2]);
  }
}

}  // namespace

std::unique_ptr<TraceFile> TraceFile::Open(const std::filesystem::path& file, Clock& clock,
                                           std::error_code& error) {
  std::unique_ptr<TraceOutput> out = TraceOutput::Open(file, error);
  if (out == nullptr) {
    return nullptr;
  }
  // The constructor is private, so make_unique cannot be used.
  return std::unique_ptr<TraceFile>(new TraceFile(std::move(out), clock.Now()));
}

TraceFile::~TraceFile() {
  Flush();
}

void TraceFile::Add(TraceEntry entry) {
  // Reads still being gathered are older than this entry and must go out first to keep the file in
  // order.
  EndReads();
  groups_.Take(std::move(entry));
}

void TraceFile::EndReads() {
  if (reads_) {
    TraceEntry reads = std::move(*reads_);
    // A moved-from optional still counts as filled; without the reset the next GPIO read would be
    // added to the emptied entry.
    reads_.reset();
    groups_.Take(std::move(reads));
  }
}

void TraceFile::Take(const PortAccessEvent& event) {
  // The time stays out of the key, so the same access made later has an equal key. Layout: kind,
  // port in bytes 1-2, value in byte 3; 0x0B written to 0x037A gives 'w' 03 7A 0B.
  TraceEntry entry{event.At, {}, event.Read};
  entry.Key.push_back(event.Read ? kPortRead : kPortWrite);
  AddWord(entry.Key, event.Port);
  AddByte(entry.Key, event.Value);
  Add(std::move(entry));
}

void TraceFile::Take(const I2cTransferEvent& event) {
  TraceEntry entry{event.At, {}, event.Read};
  entry.Key.push_back(event.Read ? kI2cRead : kI2cWrite);
  AddWord(entry.Key, event.Address);
  // The error is part of the key, so a failed transfer differs from a good one with the same
  // bytes. Address in bytes 1-2, error in 3-4, data from byte 5 on, as Write() expects.
  AddWord(entry.Key, static_cast<unsigned>(event.Error));
  for (std::uint8_t byte : event.Bytes) {
    AddByte(entry.Key, byte);
  }
  Add(std::move(entry));
}

void TraceFile::Take(const GpioChangeEvent& event) {
  TraceEntry entry{event.At, {}, false};
  entry.Key.push_back(kGpioChange);
  const GpioLineLevel& line = event.Changed;
  AddWord(entry.Key, static_cast<unsigned>(line.Line));
  entry.Key.push_back(!line.Output ? 'z' : line.Level ? '1' : '0');
  Add(std::move(entry));
}

void TraceFile::Take(const GpioReadEvent& event) {
  // The first read opens the entry and gives it its time; later ones only lengthen the key, until
  // another recorded event or a flush ends it.
  if (!reads_) {
    reads_ = TraceEntry{event.At, std::string(1, kGpioRead), true};
  }
  AddWord(reads_->Key, static_cast<unsigned>(event.Line));
  reads_->Key.push_back(event.Level ? '1' : '0');
}

void TraceFile::Write(const TraceEntry& entry) {
  // Once the file is closed, nothing more is gathered in Pending().
  if (!out_->Writing()) {
    return;
  }
  std::string& out = out_->Pending();
  const auto us = static_cast<std::int64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(entry.At - start_).count());
  const std::string& key = entry.Key;
  switch (key[0]) {
    case kPortWrite:
    case kPortRead:
      Append(out, "%" PRId64 " %c %04X %02X\n", us, key[0] == kPortRead ? 'R' : 'W', Word(key, 1),
             Byte(key, 3));
      break;
    case kI2cWrite:
    case kI2cRead: {
      Append(out, "%" PRId64 " I2C %c %02X", us, key[0] == kI2cRead ? 'R' : 'W', Word(key, 1));
      for (std::size_t at = 5; at < key.size(); ++at) {
        Append(out, " %02X", Byte(key, at));
      }
      // Error 0 is a transfer that succeeded and gets no suffix.
      if (const unsigned error = Word(key, 3); error != 0) {
        out += " (" + ErrorName(static_cast<int>(error)) + ")";
      }
      out += '\n';
      break;
    }
    case kGpioChange:
    case kGpioRead:
      Append(out, "%" PRId64 " GPIO %c", us, key[0] == kGpioRead ? 'R' : 'W');
      AppendLines(out, key);
      out += '\n';
      break;
    default:
      break;
  }
  out_->WriteFullBlock();
}

void TraceFile::Omitted(long groups, Clock::Duration span) {
  if (!out_->Writing()) {
    return;
  }
  Append(out_->Pending(), "# %ld weitere gleiche Abfragen in %" PRId64 " us\n", groups,
         static_cast<std::int64_t>(
             std::chrono::duration_cast<std::chrono::microseconds>(span).count()));
}

bool TraceFile::Flush() {
  // Each step feeds the next: the gathered reads go to `groups_`, which hands what it holds to
  // Write() and Omitted(), and only then does the pending text go to the system. In another order,
  // something would stay behind at the command's end.
  EndReads();
  groups_.Flush();
  return out_->Flush();
}

}  // namespace lcdbench
