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

#include "bus/lpt/PpdevPortIo.h"
#include "link/LinkInUse.h"
#include "sim/SimulatedModule.h"
#include "tests/bus/lpt/FakePpdevSystem.h"
#include "tests/fixtures/FakeClock.h"
#include "ui/LinkDialog.h"
#include "ui/MainWindow.h"
#include "ui/WaitCursorClock.h"

namespace lcdbench {
namespace {

struct Message {
  QMessageBox::Icon icon;
  QString text;
};

class LinkToParallelPortTest : public ::testing::Test {
 protected:
  LinkSystems Systems() {
    LinkSystems backends;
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

  // The program on --port sim:i2c (and --port auto for the parallel port).
  void Start() {
    link = std::make_unique<LinkInUse>(LinkStart{SimulatedI2cLink(), PortOption::Auto, 0x378},
                                       Systems(), clock);
    expanderModule = link->Module();
    form = std::make_unique<TForm1>(settings, *link, clock);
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
  FakeClock fakeClock;
  WaitCursorClock clock{fakeClock};
  int ppdevOpened = 0;
  std::unique_ptr<LinkInUse> link;
  std::shared_ptr<SimulatedModule> expanderModule;  // the module behind the expander
  std::unique_ptr<TForm1> form;
  std::vector<Message> messages;
};

TEST_F(LinkToParallelPortTest, AClaimablePortIsUsedAtOnce) {
  kernel.Entries["parport0"] = "888\t1912\n";  // at 0x378, where the settings point
  Start();
  ChooseParallelPort();
  EXPECT_TRUE(KernelSaw("PPCLAIM"));
  EXPECT_EQ(link->Module(), nullptr);
  EXPECT_EQ(form->SimulatedDisplay, nullptr) << "the expander's glass is closed";
  EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();

  kernel.Log.clear();
  form->CheckBox1Click();
  EXPECT_TRUE(KernelSaw("PPWDATA 0C")) << "the next command reaches the port";
  EXPECT_FALSE(expanderModule->Controller(0).DisplayOn()) << "and not the expander";

  // Made once: another switch to the port opens nothing more.
  ChooseParallelPort();
  EXPECT_EQ(ppdevOpened, 1);
}

TEST_F(LinkToParallelPortTest, WithoutAPortTheSimulatedModuleStandsInAndItIsSaid) {
  Start();  // the fake kernel has no port
  SimulatedDisplayWindow* expanderGlass = form->SimulatedDisplay;
  ChooseParallelPort();
  const std::shared_ptr<SimulatedModule> portModule = link->Module();
  ASSERT_NE(portModule, nullptr);
  ASSERT_NE(portModule, expanderModule);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
  EXPECT_TRUE(
      messages[0].text.startsWith(QString::fromUtf8("Kein Zugriff auf die Druckerschnittstelle.")))
      << messages[0].text.toStdString();
  EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8("nur mit der simulierten Anzeige")));
  EXPECT_FALSE(messages[0].text.contains(QString::fromUtf8("nächsten Start")));
  ASSERT_NE(form->SimulatedDisplay, nullptr);
  EXPECT_NE(form->SimulatedDisplay, expanderGlass) << "the glass of the port's module";

  form->CheckBox1Click();
  EXPECT_TRUE(portModule->Controller(0).DisplayOn());
  EXPECT_FALSE(expanderModule->Controller(0).DisplayOn());

  // The port that appears later is found as after the start's fallback.
  kernel.Entries["parport0"] = "632\t1656\n";
  link->ApplyPortSettings({0x278, false});
  EXPECT_TRUE(link->RetryRealPort());
}

}  // namespace
}  // namespace lcdbench
