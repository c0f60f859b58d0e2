// SPDX-License-Identifier: GPL-3.0-or-later
#include "bus/lpt/PpdevPortIo.h"

#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <string_view>

#include "bus/ParallelPortWiring.h"
#include "bus/lpt/NoPortAccess.h"
#include "bus/lpt/PpdevSystem.h"

namespace lcdbench {
namespace {

using lpt::kControlOffset;
using lpt::kDataOffset;
using lpt::kExtendedControlOffset;
using lpt::kRegisterOffsets;

// What the kernel programs into the extended control register of an ECP
// port: byte mode.
constexpr std::uint8_t kKernelEcr = 0x34;
static_assert(lpt::EcrMode(kKernelEcr) == lpt::kEcrByteMode);
// An address that is no register of an open port.
constexpr std::uint8_t kOpenBus = 0xFF;

// "parport<digits>" gives its number, anything else (such as "default") -1.
long EntryNumber(std::string_view entry) {
  constexpr std::string_view kPrefix = "parport";
  // One to six characters must follow the prefix, which keeps the sum below far from overflowing a
  // long: "parport12" gives 12, a bare "parport" gives -1.
  if (entry.size() <= kPrefix.size() || entry.substr(0, kPrefix.size()) != kPrefix ||
      entry.size() > kPrefix.size() + 6) {
    return -1;
  }
  long number = 0;
  for (char c : entry.substr(kPrefix.size())) {
    if (c < '0' || c > '9') {
      return -1;
    }
    number = number * 10 + (c - '0');
  }
  return number;
}

// base-addr holds the base in decimal, then the upper base: "888\t1912".
bool ParseBaseAddr(std::string_view text, std::uint16_t& base) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
    ++i;
  }
  unsigned long value = 0;
  std::size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    value = value * 10 + static_cast<unsigned long>(text[i] - '0');
    // Tested after each digit, so a long run of digits is rejected before value can overflow;
    // 65535 passes, 65536 does not.
    if (value > 0xFFFF) {
      return false;
    }
  }
  // The number must end at a blank, a newline or the end of the text: "888\t1912" gives 888
  // (0x378), while "888x" is rejected and leaves base untouched.
  if (digits == 0 || (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\n')) {
    return false;
  }
  base = static_cast<std::uint16_t>(value);
  return true;
}

}  // namespace

PpdevPortIo::PpdevPortIo() : PpdevPortIo(MakeLinuxPpdevSystem()) {}

PpdevPortIo::PpdevPortIo(std::unique_ptr<PpdevSystem> system)
    : system_(std::move(system)), ecr_(kKernelEcr) {}

PpdevPortIo::~PpdevPortIo() {
  CloseDevice();
}

// Rebuilds devices_ from the system's current entries, leaving out those with no port number or no
// readable base.
void PpdevPortIo::ScanDevices() {
  std::vector<std::pair<long, Device>> found;
  for (const std::string& entry : system_->ListParportEntries()) {
    const long number = EntryNumber(entry);
    if (number < 0) {
      continue;
    }
    const std::optional<std::string> text = system_->ReadBaseAddr(entry);
    std::uint16_t base = 0;
    if (text && ParseBaseAddr(*text, base)) {
      found.push_back({number, Device{entry, base}});
    }
  }
  // Sorted by number, not by name, because as text "parport10" would come before "parport2".
  // FindDevice takes the first match, so of two entries with the same base the lower number wins.
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  devices_.clear();
  for (auto& [number, device] : found) {
    devices_.push_back(std::move(device));
  }
}

// The pointer leads into devices_ and holds only until the next ScanDevices.
const PpdevPortIo::Device* PpdevPortIo::FindDevice(std::uint16_t base) const {
  for (const Device& device : devices_) {
    if (device.base == base) {
      return &device;
    }
  }
  return nullptr;
}

// Finds the device of the base, opens it, claims it and sets the control lines to idle, in that
// order. A failed step records its reason in failure_ and leaves no descriptor open. base_ is kept
// even then, so Route still recognises the registers.
bool PpdevPortIo::Open(std::uint16_t base) {
  // The old claim must go before the state is reset, since fd_ will be overwritten by the new
  // descriptor.
  CloseDevice();
  hasBase_ = true;
  base_ = base;
  path_.clear();
  failure_.reset();
  ecr_ = kKernelEcr;
  ScanDevices();

  const Device* device = FindDevice(base);
  if (device == nullptr) {
    failure_ = Failed(AccessFailure::Step::NotFound);
    // The ports that do exist go into the report, so that it can name the bases to choose from.
    for (const Device& known : devices_) {
      failure_->Found.push_back({known.entry, known.base});
    }
    return false;
  }
  path_ = "/dev/" + device->entry;

  const int fd = system_->Open(path_);
  if (fd < 0) {
    failure_ = Failed(AccessFailure::Step::Open, -fd);
    return false;
  }
  fd_ = fd;

  if (const int result = system_->Ioctl(fd_, PPCLAIM, nullptr); result < 0) {
    failure_ = Failed(AccessFailure::Step::Claim, -result);
    CloseDevice();
    return false;
  }
  claimed_ = true;
  input_ = false;  // the claim restores the forward direction

  // Both enables low: the kernel leaves 0x0C behind after a claim,
  // which raises E of controller 0.
  unsigned char idle = lpt::kInstructionIdle;
  if (const int result = system_->Ioctl(fd_, PPWCONTROL, &idle); result < 0) {
    failure_ = Failed(AccessFailure::Step::SetControlLines, -result);
    CloseDevice();
    return false;
  }
  return true;
}

AccessFailure PpdevPortIo::Failed(AccessFailure::Step step, int error, const char* call) const {
  return AccessFailure::Make(AccessBackend::Ppdev, step, error, path_, base_, call);
}

// Releases the claim before closing the descriptor it belongs to. Calling it again does nothing,
// and path_, base_ and failure_ survive for Describe and Failure.
void PpdevPortIo::CloseDevice() {
  if (fd_ < 0) {
    return;
  }
  if (claimed_) {
    system_->Ioctl(fd_, PPRELEASE, nullptr);
    claimed_ = false;
  }
  system_->Close(fd_);
  fd_ = -1;
}

// Works on the 16-bit distance from the base, so addresses that wrap past 0xFFFF still match: with
// base 0x378, port 0x37A gives offset 2. On a false result offset may already hold a value that is
// no register.
bool PpdevPortIo::Route(std::uint16_t port, std::uint16_t& offset) const {
  if (!hasBase_) {
    return false;
  }
  offset = static_cast<std::uint16_t>(port - base_);
  return std::ranges::find(kRegisterOffsets, offset) != kRegisterOffsets.end();
}

// A single failed ioctl gives up the device: the reason is stored, the descriptor closed, and
// PortDriverStarted turns false. Callers must stop at false, because fd_ is then no longer valid;
// UseBase opens the port anew.
bool PpdevPortIo::Control(unsigned long request, void* argument, const char* name) {
  const int result = system_->Ioctl(fd_, request, argument);
  if (result >= 0) {
    return true;
  }
  failure_ = Failed(AccessFailure::Step::Access, -result, name);
  CloseDevice();
  return false;
}

void PpdevPortIo::WriteControl(std::uint8_t value) {
  // The direction bit is split off because ppdev sets the direction through a request of its own,
  // PPDATADIR, and not with the control lines.
  unsigned char lines = value & lpt::kControlLineBits;
  const bool input = (value & lpt::kInputDirectionBit) != 0;
  int direction = input ? 1 : 0;
  // Two calls where the port has one register: the order keeps PC and
  // display from driving the data lines at the same time. Release the lines
  // before R/W may select reading; select writing before driving them again.
  if (input && !input_) {
    if (!Control(PPDATADIR, &direction, "PPDATADIR")) {
      return;
    }
    // Changed only after the call has succeeded, so input_ follows the port's real direction and
    // an unchanged direction costs no further ioctl.
    input_ = true;
  }
  if (!Control(PPWCONTROL, &lines, "PPWCONTROL")) {
    return;
  }
  if (!input && input_) {
    if (!Control(PPDATADIR, &direction, "PPDATADIR")) {
      return;
    }
    input_ = false;
  }
}

void PpdevPortIo::PortWriteByte(std::uint16_t port, std::uint8_t value) {
  std::uint16_t offset = 0;
  if (!Route(port, offset)) {
    return;
  }
  // Extended control never reaches the device: the value is only remembered, so that a
  // read-modify-write such as DisplayBus::UseByteMode gets back what it wrote. This comes before
  // the descriptor test and so works on a closed port too.
  if (offset == kExtendedControlOffset) {
    ecr_ = value;
    return;
  }
  if (fd_ < 0) {
    return;
  }
  if (offset == kDataOffset) {
    unsigned char data = value;
    Control(PPWDATA, &data, "PPWDATA");
  } else {
    WriteControl(value);
  }
}

std::uint8_t PpdevPortIo::PortReadByte(std::uint16_t port) {
  std::uint16_t offset = 0;
  const bool routed = Route(port, offset);
  // Tested before the routing result, so that without access even an unknown address reads as
  // ready and not as an open bus.
  if (!PortDriverStarted()) {
    return kNoAccessRead;
  }
  if (!routed) {
    return kOpenBus;
  }
  if (offset == kExtendedControlOffset) {
    return ecr_;
  }
  if (offset == kControlOffset) {
    return kOpenBus;  // write only
  }
  unsigned char data = 0;
  // A read that fails here has just closed the device, so it gives the same answer as the reads
  // that follow it.
  if (!Control(PPRDATA, &data, "PPRDATA")) {
    return kNoAccessRead;
  }
  return data;
}

void PpdevPortIo::UseBase(std::uint16_t base) {
  // The same base is opened again when access was lost or refused, which makes this call the way
  // to retry; with a working claim it does nothing.
  if (!hasBase_ || base != base_ || !PortDriverStarted()) {
    Open(base);
  }
}

bool PpdevPortIo::PortDriverStarted() const {
  return fd_ >= 0 && claimed_;
}

AccessPoint PpdevPortIo::Describe() const {
  return {AccessBackend::Ppdev, path_, 0};
}

std::optional<AccessFailure> PpdevPortIo::Failure() const {
  if (PortDriverStarted()) {
    return std::nullopt;
  }
  // The reason stored by Open or Control comes first; without one, no open has been tried yet.
  return failure_ ? failure_ : Failed(AccessFailure::Step::NotOpened);
}

}  // namespace lcdbench
