// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pw {

// A proxy setting of the session split into what the proxy controls take.
struct ProxyValue {
    std::string server;
    // Absent when the setting names no port: the port control keeps its text.
    std::optional<std::string> port;
    bool operator==(const ProxyValue&) const = default;
};

// Splits a proxy setting such as "http://user:secret@proxy:3128/": the
// scheme, the user:password part and the path are dropped first, then the
// rest is split at its first colon after an IPv6 address in brackets
// ("[::1]:8080" gives "[::1]" and "8080"). Nothing for an empty setting.
std::optional<ProxyValue> SplitProxyValue(std::string_view setting);

// Reads one environment variable; nothing when it is not set.
using EnvGetter = std::function<std::optional<std::string>(const std::string& name)>;
// The process environment.
std::optional<std::string> ProcessEnv(const std::string& name);

// The session's proxy setting: the first non-empty of https_proxy,
// HTTPS_PROXY, http_proxy, HTTP_PROXY; empty when none is set.
std::string PlatformProxySetting(const EnvGetter& env = ProcessEnv);

}  // namespace pw
