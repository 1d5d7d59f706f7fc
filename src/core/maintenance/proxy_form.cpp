// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/maintenance/proxy_form.h"

#include "core/base/text.h"

namespace pw {

ProxyForm FillProxyForm(const GlobalSettings& s) {
    ProxyForm f;
    f.ProxyActive = s.ProxyActive;
    f.ProxyAuthentication = s.ProxyAuthentication;
    f.ProxyServer = s.ProxyServer;
    f.ProxyPort = std::to_string(s.ProxyPort);
    f.ProxyUsername = s.ProxyUsername;
    f.ProxyPassword = s.ProxyPassword;
    return f;
}

void AcceptProxyForm(const ProxyForm& f, GlobalSettings& s) {
    s.ProxyActive = f.ProxyActive;
    s.ProxyAuthentication = f.ProxyAuthentication;
    s.ProxyServer = f.ProxyServer;
    s.ProxyPort = ParseInt(f.ProxyPort, 0);
    s.ProxyUsername = f.ProxyUsername;
    s.ProxyPassword = f.ProxyPassword;
}

bool ApplyProxyValue(ProxyForm& f, const ProxyValue& value) {
    const ProxyForm before = f;
    f.ProxyActive = true;
    f.ProxyServer = value.server;
    if (value.port) f.ProxyPort = *value.port;
    return f != before;
}

}  // namespace pw
