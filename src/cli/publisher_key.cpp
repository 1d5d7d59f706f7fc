// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/publisher_key.h"

namespace pw::cli {

std::string_view CliPublisherKey() {
    return PAGEWREN_CLI_PUBLISHER_KEY;
}

}  // namespace pw::cli
