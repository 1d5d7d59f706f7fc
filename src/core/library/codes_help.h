// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace pw {

// The list of substitution codes shown by the wizard's "Codes" buttons:
// 41 lines, each ended by CR LF.
std::string_view CodesHelpText();

}  // namespace pw
