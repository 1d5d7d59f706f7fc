// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/storage/global_settings.h"

#include "core/app/defaults_key.h"
#include "core/base/paths.h"

namespace pw {

// Works out the default feature server and brings path and server settings into their stored form.
// An address from the defaults file wins over the build setting. Both go through
// ServerSettingValue, so a lone "/" there counts as no address.
std::string InstalledFeatureServer(const std::string& defaultsFile) {
    const RegKey key = RegKey::Open(defaultsFile);
    return ServerSettingValue(ReadRegString(&key, "FeatureServer", ""));
}

std::string BuiltInFeatureServer() {
    // Read once: the defaults file does not change while the program runs.
    static const std::string server = [] {
        const std::string installed = InstalledFeatureServer(kDefaultsFile);
        return installed.empty() ? ServerSettingValue(PAGEWREN_SERVER_URL) : installed;
    }();
    return server;
}

std::string PathSettingValue(const std::string& text) {
    std::string path = SlashPath(text);
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string ServerSettingValue(const std::string& text) {
    std::string address = text;
    if (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

GlobalSettings& TheSettings() {
    // Built on the first call, which runs the member defaults, BuiltInFeatureServer among them.
    static GlobalSettings settings;
    return settings;
}

}  // namespace pw
