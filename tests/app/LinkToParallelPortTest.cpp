// SPDX-License-Identifier: GPL-3.0-or-later
// A program started on an I2C link switching to the parallel port in the
// link dialog: the port access is made at once, as the start makes it for
// --port auto - the ppdev port when it can be claimed (here on a fake
// kernel), otherwise the simulated module with the start's warning.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/LinkAccess.h"
#include "app/PortAccess.h"
#include "bus/lpt/PpdevPortIo.h"
#include "sim/SimulatedModule.h"
#include "tests/bus/lpt/FakePpdevSystem.h"
#include "tests/fixtures/FakeClock.h"
#include "ui/LinkDialog.h"
#include "ui/MainWindow.h"

namespace lcdbench {
namespace {

struct Message {
  QMessageBox::Icon icon;
  QString text;
};

class LinkToParallelPortTest : public ::testing::Test {
 protected:
  PortBackends Backends() {
    PortBackends backends;
    backends.OpenPpdev = [this](std::uint16_t base) -> std::unique_ptr<PortIo> {
      ++ppdevOpened;
      auto opened = std::make_unique<PpdevPortIo>(std::make_unique<FakePpdevSystem>(kernel));
      opened->Open(base);
      return opened;
    };
    backends.OpenDirect = [](std::uint16_t) -> std::unique_ptr<PortIo> {
      ADD_FAILURE() << "direct I/O opened";
      return nullptr;
    };
    return backends;
  }

  // The program on --port sim:i2c, with the port access left for later.
  void Start() {
    link = std::make_unique<LinkAccess>(SimulatedI2cLink(), clock, LinkSystems{});
    PortConnection connection = link->Connection();
    connection.OpenParallelPort =
        OpenParallelPortLater(port, PortOption::Auto, clock, Backends(), std::nullopt);
    form = std::make_unique<TForm1>(settings, connection, clock);
    form->ShowMessage = [this](QMessageBox::Icon icon, const QString& text,
                               QMessageBox::StandardButtons) {
      messages.push_back({icon, text});
      return QMessageBox::Ok;
    };
    ASSERT_NE(form->SimulatedDisplay, nullptr) << "the glass of the module behind the expander";
  }

  void ChooseParallelPort() {
    form->RunLinkDialog = [](TLinkDialog& dialog) {
      dialog.Fill(LinkSettings{});
      return true;
    };
    form->Verbindung1->trigger();
  }

  bool KernelSaw(const std::string& call) const {
    return std::find(kernel.Log.begin(), kernel.Log.end(), call) != kernel.Log.end();
  }

  QTemporaryDir dir;
  std::filesystem::path settings = dir.filePath(QStringLiteral("lcdbench.INI")).toStdString();
  FakeKernel kernel;
  FakeClock clock;
  int ppdevOpened = 0;
  std::unique_ptr<PortAccess> port;
  std::unique_ptr<LinkAccess> link;
  std::unique_ptr<TForm1> form;
  std::vector<Message> messages;
};

TEST_F(LinkToParallelPortTest, AClaimablePortIsUsedAtOnce) {
  kernel.Entries["parport0"] = "888\t1912\n";  // at 0x378, where the settings point
  Start();
  ChooseParallelPort();
  EXPECT_TRUE(KernelSaw("PPCLAIM"));
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->Module(), nullptr);
  EXPECT_EQ(form->SimulatedDisplay, nullptr) << "the expander's glass is closed";
  EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();

  kernel.Log.clear();
  form->CheckBox1Click();
  EXPECT_TRUE(KernelSaw("PPWDATA 0C")) << "the next command reaches the port";
  EXPECT_FALSE(link->Module()->Controller(0).DisplayOn()) << "and not the expander";

  // Made once: another switch to the port opens nothing more.
  ChooseParallelPort();
  EXPECT_EQ(ppdevOpened, 1);
}

TEST_F(LinkToParallelPortTest, WithoutAPortTheSimulatedModuleStandsInAndItIsSaid) {
  Start();  // the fake kernel has no port
  SimulatedDisplayWindow* expanderGlass = form->SimulatedDisplay;
  ChooseParallelPort();
  ASSERT_NE(port, nullptr);
  ASSERT_NE(port->Module(), nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
  EXPECT_TRUE(messages[0].text.startsWith(port->Warning())) << messages[0].text.toStdString();
  EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8("nur mit der simulierten Anzeige")));
  EXPECT_FALSE(messages[0].text.contains(QString::fromUtf8("nächsten Start")));
  ASSERT_NE(form->SimulatedDisplay, nullptr);
  EXPECT_NE(form->SimulatedDisplay, expanderGlass) << "the glass of the port's module";

  form->CheckBox1Click();
  EXPECT_TRUE(port->Module()->Controller(0).DisplayOn());
  EXPECT_FALSE(link->Module()->Controller(0).DisplayOn());

  // The port that appears later is found as after the start's fallback.
  kernel.Entries["parport0"] = "632\t1656\n";
  EXPECT_NE(port->TryRealPort(0x278), nullptr);
}

}  // namespace
}  // namespace lcdbench
