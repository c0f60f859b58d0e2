// SPDX-License-Identifier: GPL-3.0-or-later
// libgpiod 1.x (Debian 12): the C API of chips and lines. Built only where
// pkg-config finds libgpiod; elsewhere there is no GPIO link.
#include "bus/gpio/GpioSystem.h"

#if defined(LCDBENCH_HAVE_LIBGPIOD)

#include <gpiod.h>

#include <cerrno>
#include <map>

namespace lcdbench {
namespace {

// Carries out the GPIO seam on libgpiod, or supplies no system at all where the library was not
// built in. OpenChip comes first; RequestOutput then files each line handle under its number, and
// the later calls on a line look it up there. Failures come back as negative errno values.
constexpr const char* kConsumer = "lcdbench";

class LibgpiodSystem final : public GpioSystem {
 public:
  ~LibgpiodSystem() override { CloseChip(); }

  int OpenChip(const std::string& name) override {
    CloseChip();
    // Cleared so that a failure which sets no errno reports ENODEV instead of a leftover value.
    errno = 0;
    chip_ = gpiod_chip_open_by_name(name.c_str());
    if (chip_ == nullptr) {
      // A path ("/dev/gpiochip0") or a number ("0") as well.
      chip_ = gpiod_chip_open_lookup(name.c_str());
    }
    return chip_ != nullptr ? 0 : -(errno != 0 ? errno : ENODEV);
  }

  int RequestOutput(int line, int value) override {
    if (chip_ == nullptr) {
      return -ENODEV;
    }
    gpiod_line* handle = gpiod_chip_get_line(chip_, static_cast<unsigned>(line));
    if (handle == nullptr) {
      return -(errno != 0 ? errno : EINVAL);
    }
    if (gpiod_line_request_output(handle, kConsumer, value) < 0) {
      return -errno;
    }
    // Filed only after the request succeeded, so a refused line answers -EINVAL in later calls.
    lines_[line] = handle;
    return 0;
  }

  int SetDirection(int line, bool output, int value) override {
    gpiod_line* handle = Find(line);
    if (handle == nullptr) {
      return -EINVAL;
    }
    const int result = output ? gpiod_line_set_direction_output(handle, value)
                              : gpiod_line_set_direction_input(handle);
    return result < 0 ? -errno : 0;
  }

  int SetValue(int line, int value) override {
    gpiod_line* handle = Find(line);
    if (handle == nullptr) {
      return -EINVAL;
    }
    return gpiod_line_set_value(handle, value) < 0 ? -errno : 0;
  }

  int GetValue(int line) override {
    gpiod_line* handle = Find(line);
    if (handle == nullptr) {
      return -EINVAL;
    }
    const int value = gpiod_line_get_value(handle);
    return value < 0 ? -errno : value;
  }

  // Lines are released before the chip, because closing it frees their handles. Emptying the map
  // and the pointer lets a second call do nothing, as when the destructor follows an explicit
  // close.
  void CloseChip() override {
    for (auto& [number, handle] : lines_) {
      gpiod_line_release(handle);
    }
    lines_.clear();
    if (chip_ != nullptr) {
      gpiod_chip_close(chip_);
      chip_ = nullptr;
    }
  }

 private:
  gpiod_line* Find(int line) const {
    const auto found = lines_.find(line);
    return found == lines_.end() ? nullptr : found->second;
  }

  gpiod_chip* chip_ = nullptr;
  std::map<int, gpiod_line*> lines_;
};

}  // namespace

std::unique_ptr<GpioSystem> MakeLibgpiodSystem() {
  return std::make_unique<LibgpiodSystem>();
}

}  // namespace lcdbench

#else

namespace lcdbench {

// Null is the normal answer in this build, so the caller has to test for it.
std::unique_ptr<GpioSystem> MakeLibgpiodSystem() {
  return nullptr;
}

}  // namespace lcdbench

#endif
