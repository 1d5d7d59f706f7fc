// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/maintenance/proxy_value.h"

#include <cstdlib>

#include "core/base/text.h"

namespace pw {

std::optional<ProxyValue> SplitProxyValue(std::string_view setting) {
    const std::string trimmed = Trim(setting);
    std::string_view rest = trimmed;
    if (const size_t scheme = rest.find("://"); scheme != std::string_view::npos) {
        rest.remove_prefix(scheme + 3);
    }
    // Whatever follows the authority ("/" or a path) is not part of it.
    if (const size_t slash = rest.find('/'); slash != std::string_view::npos) {
        rest = rest.substr(0, slash);
    }
    // The credentials end at the last "@", as a password may hold one.
    if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    if (rest.empty()) return std::nullopt;

    size_t searchFrom = 0;
    if (rest.front() == '[') {
        const size_t close = rest.find(']');
        if (close != std::string_view::npos) searchFrom = close + 1;
    }
    ProxyValue value;
    const size_t colon = rest.find(':', searchFrom);
    if (colon == std::string_view::npos) {
        value.server = std::string(rest);
    } else {
        value.server = std::string(rest.substr(0, colon));
        value.port = std::string(rest.substr(colon + 1));
    }
    return value;
}

std::optional<std::string> ProcessEnv(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

std::string PlatformProxySetting(const EnvGetter& env) {
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"}) {
        const std::optional<std::string> value = env(name);
        if (value && !Trim(*value).empty()) return *value;
    }
    return {};
}

}  // namespace pw
