// SPDX-License-Identifier: GPL-3.0-or-later
// --port auto after the start fell back to the simulated module: a new
// address chosen under "Druckerschnittstelle" tries the real port again
// through the ppdev backend (here on a fake kernel), and the program, the
// glass and the trace follow when it can be claimed.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "bus/lpt/PpdevPortIo.h"
#include "link/LinkInUse.h"
#include "link/TraceFile.h"
#include "sim/SimulatedModule.h"
#include "tests/bus/lpt/FakePpdevSystem.h"
#include "tests/fixtures/FakeClock.h"
#include "ui/MainWindow.h"
#include "ui/PortDialog.h"
#include "ui/WaitCursorClock.h"

namespace lcdbench {
namespace {

struct Message {
  QMessageBox::Icon icon;
  QString text;
};

class AutoPortSwitchTest : public ::testing::Test {
 protected:
  AutoPortSwitchTest() {
    // The machine's one port is at 0x278; the settings name none, so the
    // start asks for 0x378.
    kernel.Entries["parport0"] = "632\t1656\n";
  }

  LinkSystems Systems() {
    LinkSystems backends;
    backends.OpenPpdev = [this](std::uint16_t base) -> std::unique_ptr<PortIo> {
      auto port = std::make_unique<PpdevPortIo>(std::make_unique<FakePpdevSystem>(kernel));
      port->Open(base);
      return port;
    };
    backends.OpenDirect = [](std::uint16_t) -> std::unique_ptr<PortIo> {
      ADD_FAILURE() << "direct I/O opened";
      return nullptr;
    };
    return backends;
  }

  void Start(std::optional<std::filesystem::path> trace = std::nullopt) {
    std::unique_ptr<TraceFile> file;
    if (trace) {
      std::error_code error;
      file = TraceFile::Open(*trace, clock, error);
      ASSERT_NE(file, nullptr) << error.message();
    }
    link = std::make_unique<LinkInUse>(LinkStart{{}, PortOption::Auto, 0x378}, Systems(), clock,
                                       std::move(file));
    module = link->Module();
    ASSERT_NE(module, nullptr) << "no port at 0x378: the simulated module";
    form = std::make_unique<TForm1>(settings, *link, clock);
    form->ShowMessage = [this](QMessageBox::Icon icon, const QString& text,
                               QMessageBox::StandardButtons) {
      messages.push_back({icon, text});
      return QMessageBox::Ok;
    };
    dialog = new TForm3(form.get());
    form->SetDialogs(nullptr, dialog);
  }

  void ChoosePort(int entry) {
    form->RunPortDialog = [entry](TForm3& shown) {
      shown.ComboBox1->setCurrentIndex(entry);
      return true;
    };
    form->Druckerschnittstelle1->trigger();
  }

  bool KernelSaw(const std::string& call) const {
    return std::find(kernel.Log.begin(), kernel.Log.end(), call) != kernel.Log.end();
  }

  QTemporaryDir dir;
  std::filesystem::path settings = dir.filePath(QStringLiteral("lcdbench.INI")).toStdString();
  FakeKernel kernel;
  FakeClock fakeClock;
  WaitCursorClock clock{fakeClock};
  std::unique_ptr<LinkInUse> link;
  std::shared_ptr<SimulatedModule> module;  // the one the start fell back to
  std::unique_ptr<TForm1> form;
  TForm3* dialog = nullptr;
  std::vector<Message> messages;
};

TEST_F(AutoPortSwitchTest, TheAddressOfAnExistingPortSwitchesToItAndClosesTheGlass) {
  Start();
  ASSERT_NE(form->SimulatedDisplay, nullptr);
  kernel.Log.clear();

  ChoosePort(1);  // LPT 2: (278h)

  EXPECT_TRUE(KernelSaw("open /dev/parport0"));
  EXPECT_TRUE(KernelSaw("PPCLAIM"));
  EXPECT_EQ(form->SimulatedDisplay, nullptr) << "the glass is closed";
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, QMessageBox::Information);
  EXPECT_TRUE(messages[0].text.contains(QStringLiteral("0x278"))) << messages[0].text.toStdString();
  EXPECT_TRUE(messages[0].text.contains(QString::fromUtf8("„Simulierte Anzeige“")));

  // The next command reaches the real port, not the simulated module.
  kernel.Log.clear();
  form->CheckBox1Click();
  EXPECT_TRUE(KernelSaw("PPWDATA 0C"));
  EXPECT_FALSE(module->Controller(0).DisplayOn());

  // Said once: another OK neither reopens nor speaks.
  kernel.Log.clear();
  ChoosePort(1);
  EXPECT_FALSE(KernelSaw("open /dev/parport0"));
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(AutoPortSwitchTest, AnAddressWithoutAPortStaysOnTheSimulatedModule) {
  Start();
  kernel.Log.clear();

  ChoosePort(2);  // "andere", still $0378 in the field: no port there
  ChoosePort(0);  // LPT 1, the same

  EXPECT_FALSE(KernelSaw("PPCLAIM"));
  EXPECT_NE(form->SimulatedDisplay, nullptr);
  EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
  form->CheckBox1Click();
  EXPECT_TRUE(module->Controller(0).DisplayOn()) << "the module still gets the bytes";

  // A port that appears later is still found.
  ChoosePort(1);
  EXPECT_TRUE(KernelSaw("PPCLAIM"));
  EXPECT_EQ(form->SimulatedDisplay, nullptr);
}

TEST_F(AutoPortSwitchTest, ThePortThatCannotBeClaimedLeavesAllAsItWas) {
  kernel.IoctlErrors[PPCLAIM] = EBUSY;  // the printer driver holds it
  Start();
  ChoosePort(1);
  EXPECT_NE(form->SimulatedDisplay, nullptr);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(module->BaseAddress(), 0x278) << "the module follows the address";
  form->CheckBox1Click();
  EXPECT_TRUE(module->Controller(0).DisplayOn());
}

TEST_F(AutoPortSwitchTest, TheTraceFollowsTheSwitch) {
  const std::filesystem::path trace = dir.filePath(QStringLiteral("spur.txt")).toStdString();
  Start(trace);
  form->CheckBox1Click();  // to the simulated module at 0x378
  ChoosePort(1);
  form->CheckBox1Click();  // to the real port at 0x278
  form.reset();
  link.reset();  // the trace is written out
  std::ifstream in(trace);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line.substr(line.find(' ') + 1));
  }
  const auto first = std::find(lines.begin(), lines.end(), "W 037A 0B");
  const auto after = std::find(lines.begin(), lines.end(), "W 027A 0B");
  ASSERT_NE(first, lines.end());
  ASSERT_NE(after, lines.end());
  EXPECT_LT(first, after);
  EXPECT_TRUE(KernelSaw("PPWDATA 0C")) << "the traced bytes reach the port";
}

}  // namespace
}  // namespace lcdbench
