// SPDX-License-Identifier: GPL-3.0-or-later
// German wording of the errno values a port backend meets, for the reason
// texts the user reads.
#pragma once

#include <string>

namespace lcdbench {

std::string SystemErrorText(int error);

}  // namespace lcdbench
