// SPDX-License-Identifier: GPL-3.0-or-later
// What the window says after a command that did not reach the module as it
// should: a controller stuck busy behind an I2C backpack, a port that fails
// on the way, a port another program holds, a port that reads back its own
// latch. The status line claims an answer only where one was read.
#include <QMessageBox>
#include <cerrno>
#include <chrono>
#include <memory>

#include "bus/lpt/PpdevPortIo.h"
#include "sim/SimulatedModule.h"
#include "tests/bus/lpt/FakePpdevSystem.h"
#include "tests/ui_mainwindow/MainWindowFixture.h"
#include "ui/ElidedLabel.h"
#include "ui/StatusLine.h"

namespace lcdbench {
namespace {

using namespace std::chrono_literals;

class CommandReachTest : public MainWindowTest {
 protected:
  QString CommandText() const { return form->StatusBar1->CommandLabel()->FullText(); }
  bool Said(const char* part) const {
    for (const ShownMessage& message : messages) {
      if (message.text.contains(QString::fromUtf8(part))) {
        return true;
      }
    }
    return false;
  }
};

TEST_F(CommandReachTest, ControllerStuckBehindAnExpanderIsNamedAfterTheText) {
  clock.Step = 1ms;
  CreateOn(StartOn(SimulatedI2cLink()), NoHardware());
  ASSERT_TRUE(link->Describe().CanReadBack);
  Module().StallController(0);

  form->BitBtn2Click();
  EXPECT_TRUE(Said("Controller 1 antwortet nicht")) << "a stuck controller loses every byte";
  EXPECT_TRUE(CommandText().startsWith(QStringLiteral("Controller 1 antwortet nicht - ")))
      << CommandText().toStdString();
}

// Ready on every read, until the device fails: as a port whose card is
// pulled during a transfer.
class PortFailingAfter final : public PortIo {
 public:
  explicit PortFailingAfter(int accesses) : left_(accesses) {}
  void PortWriteByte(std::uint16_t, std::uint8_t) override { Count(); }
  std::uint8_t PortReadByte(std::uint16_t) override {
    Count();
    return 0x00;
  }
  bool PortDriverStarted() const override { return left_ > 0; }
  std::optional<AccessFailure> Failure() const override {
    if (left_ > 0) {
      return std::nullopt;
    }
    return AccessFailure::Make(AccessBackend::Ppdev, AccessFailure::Step::Access, EIO,
                               "/dev/parport0", 0x378, "PPWDATA");
  }

 private:
  void Count() { left_ = left_ > 0 ? left_ - 1 : 0; }
  int left_;
};

TEST_F(CommandReachTest, PortFailingDuringATextIsNoAnswer) {
  PortFailingAfter failing(400);
  CreateOn(PpdevStart(), SystemsOnPort(failing));
  form->Bus.Apply({.LptAddress = 0x378, .LptBidir = true});
  form->BitBtn2Click();
  EXPECT_FALSE(CommandText().contains(QStringLiteral("antworten"))) << CommandText().toStdString();
  EXPECT_TRUE(CommandText().startsWith(QStringLiteral("Display nicht erreicht - ")))
      << CommandText().toStdString();
  EXPECT_TRUE(Said("Ein-/Ausgabefehler")) << "the loss is said once";
}

class PpdevCommandTest : public CommandReachTest {
 protected:
  void OpenPort(bool bidirectional) {
    kernel.Entries = {{"parport0", "888\t1912\n"}};
    LinkSystems systems;
    // ppdev as the program opens it, on the fake kernel.
    systems.OpenPpdev = [this](std::uint16_t base) -> std::unique_ptr<PortIo> {
      auto ppdev = std::make_unique<PpdevPortIo>(std::make_unique<FakePpdevSystem>(kernel));
      ppdev->Open(base);
      return ppdev;
    };
    CreateOn(PpdevStart(), std::move(systems));
    ASSERT_TRUE(link->Reaches());
    form->Bus.Apply({.LptAddress = 0x378, .LptBidir = bidirectional});
    form->Bus.SetLoopsPerMs(1);
    clock.Step = 1ms;
  }

  // The window and the link give the port back into the fake kernel, so
  // they go before it does.
  void TearDown() override {
    form.reset();
    link.reset();
  }

  FakeKernel kernel;
};

TEST_F(PpdevCommandTest, PortHeldByAnotherProgramSaysSoAndTheNextCommandTriesAgain) {
  OpenPort(false);
  kernel.IoctlErrors[PPCLAIM] = ETIMEDOUT;
  const auto before = clock.Current;
  form->BitBtn2Click();
  EXPECT_LT(clock.Current - before, 5s) << "no byte waited for";
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(Said("Die Druckerschnittstelle ist belegt"));
  EXPECT_TRUE(Said("Dieser Befehl hat das Display nicht erreicht."));
  EXPECT_TRUE(CommandText().startsWith(QStringLiteral("Display nicht erreicht - ")))
      << CommandText().toStdString();

  kernel.IoctlErrors.erase(PPCLAIM);
  kernel.Log.clear();
  form->BitBtn2Click();
  EXPECT_EQ(messages.size(), 1u) << "the port was free again";
  ASSERT_FALSE(kernel.Log.empty());
  EXPECT_EQ(kernel.Log.front(), "PPCLAIM");
  EXPECT_EQ(kernel.Log.back(), "PPRELEASE") << "given back at the command's end";
}

TEST_F(PpdevCommandTest, PortReadingItsOwnLatchIsSaidOnceAndCostsNoTimeouts) {
  kernel.ReadsLatch = true;
  OpenPort(true);
  const auto before = clock.Current;
  form->BitBtn1Click();
  form->BitBtn2Click();
  EXPECT_LT(clock.Current - before, 5s) << "no busy flag waited for";
  ASSERT_EQ(messages.size(), 1u) << "no controller blamed";
  EXPECT_TRUE(Said("Die Schnittstelle kann nicht zurücklesen"));
  EXPECT_FALSE(CommandText().contains(QStringLiteral("antwortet"))) << CommandText().toStdString();
}

}  // namespace
}  // namespace lcdbench
