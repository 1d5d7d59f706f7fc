// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/maintenance/proxy_value.h"
#include "core/storage/global_settings.h"

namespace pw {

// What the proxy controls hold, as texts and check states: the same six
// controls in the preferences dialog and in the setup wizard.
struct ProxyForm {
    bool ProxyActive = false;
    bool ProxyAuthentication = false;
    std::string ProxyServer;
    std::string ProxyPort;
    std::string ProxyUsername;
    std::string ProxyPassword;
    bool operator==(const ProxyForm&) const = default;
};

// Fills the proxy controls from the settings.
ProxyForm FillProxyForm(const GlobalSettings& settings);
// Stores the proxy controls into the settings. Nothing is refused: a port
// that is not a whole number stores 0, the texts are stored as they are.
void AcceptProxyForm(const ProxyForm& form, GlobalSettings& settings);

// Get Proxy's fill from a split proxy setting: ticks ProxyActive and takes
// the server, and the port only when the value names one. True when a
// control changed.
bool ApplyProxyValue(ProxyForm& form, const ProxyValue& value);

}  // namespace pw
