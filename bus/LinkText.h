// SPDX-License-Identifier: GPL-3.0-or-later
// The text of a link, as the --port option takes it and the report names it:
//   i2c:ADAPTER:ADDRESS[:map=NAME][:e2=PIN|none][:backlight=on|off]
//       [:polarity=high|low][:readback=on|off]
//   gpio:CHIP:rs=N:e=N[:e2=N][:rw=N]:d=N,N,N,N[,N,N,N,N][:readback=on|off]
//   sim:i2c[:option...], sim:gpio4, sim:gpio8
// Numbers are decimal or hexadecimal after 0x. The settings it gives are
// checked by LinkSettingsProblem, as those of the dialog and the file are.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bus/LinkSettings.h"

namespace lcdbench {

// A --port value naming a link (it holds a colon), or why it does not.
struct LinkParse {
  std::optional<LinkSettings> Settings;
  LinkError Error;  // when there are no settings
};
LinkParse ParseLinkText(std::string_view text);
// One "key=value" option of the link's kind (as after the fixed fields of
// the text) applied to `settings`; false, with `error` set, when it does not
// fit.
bool ApplyLinkOption(std::string_view option, LinkSettings& settings, LinkError& error);
// The text ParseLinkText reads back to the same settings.
std::string FormatLinkText(const LinkSettings& settings);

// A number as the text writes it: decimal, or hexadecimal after 0x.
std::optional<long> ParseLinkNumber(std::string_view text);
// Line numbers separated by commas ("23,17,18,22"); none when one is not a
// number.
std::optional<std::vector<int>> ParseLineList(std::string_view text);
// "23,17,18,22".
std::string FormatLineList(const std::vector<int>& lines);

}  // namespace lcdbench
