// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/storage/global_settings.h"
#include "core/storage/secret_box.h"

namespace pw {

class TDM;

// Reads every setting from General into dm.Settings(), a missing or malformed
// value giving the default. `placement` holds the window's current values on
// entry (the defaults) and the stored ones on return. A protected proxy
// password that cannot be opened reads as empty and is logged.
void LoadSettings(TDM& dm, WindowPlacement& placement, const SecretBox& box = SecretBox());

// Writes every setting of dm.Settings() and the placement in one transaction,
// the proxy password in protected form. A placement that is none (see
// HasPlacement) keeps the stored placement keys as they are.
void SaveSettings(TDM& dm, const WindowPlacement& placement, const SecretBox& box = SecretBox());

}  // namespace pw
