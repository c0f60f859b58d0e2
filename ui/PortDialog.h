// The port settings dialog: LPT1, LPT2 or any address, and whether the port
// reads back (busy-flag wait). The main window fills it, shows it modally
// and, after OK, applies it.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <optional>

namespace lcdbench {

class TForm3 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm3(QWidget* parent = nullptr);

  // Selection, address text, field state and check box from the settings.
  void Fill(std::uint16_t LptAddress, bool LptBidir);
  // After OK: LptBidir first, then the address. Returns the message for the
  // user when the typed address does not convert; LptAddress is then kept.
  std::optional<QString> Apply(std::uint16_t& LptAddress, bool& LptBidir) const;
};

}  // namespace lcdbench
